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
                                 public ThemeBackground,
                                 public CloseButtonProtocol,
                                 public ButtonsProtocol,
                                 public ProgressProtocol,
                                 public RelayTitleProtocol,
                                 public CustomerServiceCenterProtocol,
                                 public NextButtonProtocol,
                                 public std::enable_shared_from_this<InputAuthNumberViewModel> {
public:
    using Void = std::monostate;

    InputAuthNumberViewModel(std::string name, std::string rrnNumber, std::string sexNumber, std::string phoneNumber,
                             K::Carrier carrier);
    ~InputAuthNumberViewModel() override;

    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const ::rx::PublishRelay<Void>& tappedToClose() const override { return tappedToClose_; }
    const ::rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const ::rx::PublishRelay<Void>& tapped() const override { return tapped_; }
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }

    const std::string& name() const { return name_; }
    const std::string& rrnNumber() const { return rrnNumber_; }
    const std::string& sexNumber() const { return sexNumber_; }
    const std::string& phoneNumber() const { return phoneNumber_; }
    const K::Carrier& carrier() const { return carrier_; }

    const ::rx::BehaviorRelay<std::optional<std::string>>& errorText() const { return errorText_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& inputAuthNumber() const { return inputAuthNumber_; }
    const ::rx::PublishRelay<Void>& rquireToNewAuthNumber() const { return rquireToNewAuthNumber_; }
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return nextButtonTitle_; }
    const ::rx::PublishRelay<Void>& tappedNextButton() const override { return tappedNextButton_; }
    const ::rx::PublishRelay<std::optional<std::string>>& changedLanguage() const { return changedLanguage_; }

    // One item: the language button ("Layer_1_2"), which asks for the
    // language screen. Built on first read and kept.
    const std::vector<BarButtonItemData>& buttonDatas() override;

protected:
    void servicesDidSet() override;

private:
    void wire();

    std::optional<std::vector<BarButtonItemData>> buttonDatas_;

    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
    ::rx::PublishRelay<Void> tappedToClose_;
    ::rx::BehaviorRelay<float> progress_{1.0f / 6.0f};
    ::rx::PublishRelay<Void> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_{
        std::string("Please enter the 6-digit verification code")};
    std::string name_;
    std::string rrnNumber_;
    std::string sexNumber_;
    std::string phoneNumber_;
    K::Carrier carrier_;
    ::rx::BehaviorRelay<std::optional<std::string>> errorText_{std::nullopt};
    ::rx::BehaviorRelay<std::optional<std::string>> inputAuthNumber_{std::nullopt};
    ::rx::PublishRelay<Void> rquireToNewAuthNumber_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_{std::string("인증하기")};
    ::rx::PublishRelay<Void> tappedNextButton_;
    ::rx::PublishRelay<std::optional<std::string>> changedLanguage_;
};

}  // namespace qev
