#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Define/K.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The SMS code screen's model: the six-digit code, Next from six ASCII
// digits on, and the re-request popup that Next opens. It keeps the
// personal data the form handed over (for the request that a real
// verification would make) and never prints it.
//
// The error text starts empty: there is no error until one is reported.
class InputAuthNumberViewModel : public ServicesViewModel<PhoneAuthServices>,
                                 public flow::Stepper,
                                 public WithThemeBackground,
                                 public WithCloseButton,
                                 public WithButtons,
                                 public WithProgress,
                                 public WithRelayTitle,
                                 public WithCustomerServiceCenter,
                                 public WithNextButton,
                                 public std::enable_shared_from_this<InputAuthNumberViewModel> {
public:
    using Void = std::monostate;

    InputAuthNumberViewModel(std::string name, std::string rrnNumber, std::string sexNumber, std::string phoneNumber,
                             K::Carrier carrier);
    ~InputAuthNumberViewModel() override;

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }

    const std::string& name() const { return name_; }
    const std::string& rrnNumber() const { return rrnNumber_; }
    const std::string& sexNumber() const { return sexNumber_; }
    const std::string& phoneNumber() const { return phoneNumber_; }
    const K::Carrier& carrier() const { return carrier_; }

    const ::rx::BehaviorRelay<std::optional<std::string>>& errorText() const { return errorText_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& inputAuthNumber() const { return inputAuthNumber_; }
    const ::rx::PublishRelay<Void>& rquireToNewAuthNumber() const { return rquireToNewAuthNumber_; }
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }
    const ::rx::PublishRelay<std::optional<std::string>>& changedLanguage() const { return changedLanguage_; }

protected:
    // One item: the language button ("Layer_1_2"), which asks for the language
    // screen.
    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() override;

private:
    void wire();

    ::rx::DisposeBag disposeBag_;
    std::string name_;
    std::string rrnNumber_;
    std::string sexNumber_;
    std::string phoneNumber_;
    K::Carrier carrier_;
    ::rx::BehaviorRelay<std::optional<std::string>> errorText_{std::nullopt};
    ::rx::BehaviorRelay<std::optional<std::string>> inputAuthNumber_{std::nullopt};
    ::rx::PublishRelay<Void> rquireToNewAuthNumber_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
    ::rx::PublishRelay<std::optional<std::string>> changedLanguage_;
};

}  // namespace qev
