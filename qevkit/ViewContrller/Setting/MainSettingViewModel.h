#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The settings screen's view model. It holds the sample name and number
// the screen shows, and turns the screen's taps into steps: the pencils
// and the passcode arrow ask for the verify-now-or-later sheet, the dim
// view removes it, the close button asks before the module ends, the
// language button asks for the language screen. The identification arrow
// feeds a relay that nothing reads yet.
class MainSettingViewModel final : public ServicesViewModel<SettingServices>,
                                   public flow::Stepper,
                                   public WithThemeBackground,
                                   public WithCloseButton,
                                   public WithButtons,
                                   public WithRelayTitle,
                                   public std::enable_shared_from_this<MainSettingViewModel> {
public:
    MainSettingViewModel();
    ~MainSettingViewModel() override;

    // Nothing feeds or reads it.
    const ::rx::PublishRelay<std::monostate>& tapped() const { return tapped_; }
    // "김큐이" and "010 9999 8888", shown as they are.
    const ::rx::BehaviorRelay<std::optional<std::string>>& name() const { return name_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& phoneNumber() const { return phoneNumber_; }
    const ::rx::PublishRelay<std::monostate>& tappedMyInfo() const { return tappedMyInfo_; }
    const ::rx::PublishRelay<std::monostate>& tappedChangePasscode() const { return tappedChangePasscode_; }
    const ::rx::PublishRelay<std::monostate>& tappedChangeIdentification() const { return tappedChangeIdentification_; }
    const ::rx::PublishRelay<std::monostate>& tappedBackgroundDimView() const { return tappedBackgroundDimView_; }
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }

protected:
    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() override;

private:
    void showCloseConfirmation();

    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> name_{std::optional<std::string>("김큐이")};
    ::rx::BehaviorRelay<std::optional<std::string>> phoneNumber_{std::optional<std::string>("010 9999 8888")};
    ::rx::PublishRelay<std::monostate> tappedMyInfo_;
    ::rx::PublishRelay<std::monostate> tappedChangePasscode_;
    ::rx::PublishRelay<std::monostate> tappedChangeIdentification_;
    ::rx::PublishRelay<std::monostate> tappedBackgroundDimView_;
    ::rx::PublishRelay<std::string> changedLanguage_;
};

}  // namespace qev
