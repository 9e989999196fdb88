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

// The ARS introduction: the number to key in during the call ("67") and
// the name and phone number of the person being verified. Next asks for
// the calling screen with that number.
// Close asks before it ends the journey (bindCallClose).
class RecieveCallViewModel : public ServicesViewModel<ARSAuthServices>,
                             public flow::Stepper,
                             public ThemeBackground,
                             public CloseButtonProtocol,
                             public ButtonsProtocol,
                             public ProgressProtocol,
                             public RelayTitleProtocol,
                             public CustomerServiceCenterProtocol,
                             public NextButtonProtocol,
                             public std::enable_shared_from_this<RecieveCallViewModel> {
public:
    using Void = std::monostate;

    RecieveCallViewModel(std::string name, std::string phoneNumber);
    ~RecieveCallViewModel() override;

    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const ::rx::PublishRelay<Void>& tappedToClose() const override { return tappedToClose_; }
    const ::rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const ::rx::PublishRelay<Void>& tapped() const override { return tapped_; }
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const std::string& name() const { return name_; }
    const std::string& phoneNumber() const { return phoneNumber_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& authNumber() const { return authNumber_; }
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
    ::rx::BehaviorRelay<float> progress_{1.0f / 3.0f};
    ::rx::PublishRelay<Void> tapped_;
    ::rx::DisposeBag disposeBag_;
    std::string name_;
    std::string phoneNumber_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_{
        std::string("Please proceed with the ARS verification")};
    ::rx::BehaviorRelay<std::optional<std::string>> authNumber_{std::string("67")};
    ::rx::BehaviorRelay<bool> isAvailableToNext_{true};
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_{std::string("Proceed verification")};
    ::rx::PublishRelay<Void> tappedNextButton_;
    ::rx::PublishRelay<std::string> changedLanguage_;
};

}  // namespace qev
