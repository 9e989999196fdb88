#pragma once

#include <string>

#include "ViewContrller/ARSAuth/CallScreenViewModel.h"
#include "rx/PublishRelay.h"

namespace qev {

// The ARS calling screen's model: the number to key in, whether Next is
// available (the screen's countdown decides), and the call-again request.
// Next asks for another calling screen with the same number.
// Close asks before it ends the journey (bindCallClose).
class AuthViaCallViewModel : public CallScreenViewModel {
public:
    explicit AuthViaCallViewModel(std::string authNumber);
    ~AuthViaCallViewModel() override;

    const ::rx::PublishRelay<Void>& isRequiredCall() const { return isRequiredCall_; }

private:
    ::rx::PublishRelay<Void> isRequiredCall_;
};

}  // namespace qev
