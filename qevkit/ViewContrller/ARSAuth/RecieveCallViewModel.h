#pragma once

#include <string>

#include "ViewContrller/ARSAuth/CallScreenViewModel.h"

namespace qev {

// The ARS introduction: the number to key in during the call ("67") and
// the name and phone number of the person being verified. Next asks for
// the calling screen with that number.
// Close asks before it ends the journey (bindCallClose).
class RecieveCallViewModel : public CallScreenViewModel {
public:
    RecieveCallViewModel(std::string name, std::string phoneNumber);
    ~RecieveCallViewModel() override;

    const std::string& name() const { return name_; }
    const std::string& phoneNumber() const { return phoneNumber_; }

private:
    std::string name_;
    std::string phoneNumber_;
};

}  // namespace qev
