#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The ARS calling screen's model: the number to key in, whether Next is
// available (the screen's countdown decides), and the call-again request.
// Next asks for another calling screen with the same number.
// Close asks before it ends the journey (bindCallClose).
class AuthViaCallViewModel : public ServicesViewModel<ARSAuthServices>,
                             public flow::Stepper,
                             public ThemeBackground,
                             public CloseButtonProtocol,
                             public ButtonsProtocol,
                             public ProgressProtocol,
                             public RelayTitleProtocol,
                             public CustomerServiceCenterProtocol,
                             public NextButtonProtocol,
                             public std::enable_shared_from_this<AuthViaCallViewModel> {
public:
    using Void = std::monostate;

    explicit AuthViaCallViewModel(std::string authNumber);
    ~AuthViaCallViewModel() override;

    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const ::rx::PublishRelay<Void>& tappedToClose() const override { return tappedToClose_; }
    const ::rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const ::rx::PublishRelay<Void>& tapped() const override { return tapped_; }
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& authNumber() const { return authNumber_; }
    const ::rx::PublishRelay<Void>& isRequiredCall() const { return isRequiredCall_; }
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }
    // A localisation key, looked up by the Next part in the current language.
    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return nextButtonTitle_; }
    const ::rx::PublishRelay<Void>& tappedNextButton() const override { return tappedNextButton_; }
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }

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
    ::rx::BehaviorRelay<float> progress_{2.0f / 3.0f};
    ::rx::PublishRelay<Void> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_{
        std::string("ARS authentication is not complete yet2.")};
    ::rx::BehaviorRelay<std::optional<std::string>> authNumber_{std::nullopt};
    ::rx::PublishRelay<Void> isRequiredCall_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_{std::string("ARS 인증 완료")};
    ::rx::PublishRelay<Void> tappedNextButton_;
    ::rx::PublishRelay<std::string> changedLanguage_;
};

}  // namespace qev
