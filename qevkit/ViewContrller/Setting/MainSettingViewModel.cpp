/*
 * Turns taps and service events into flow steps and a relayed language change. servicesDidSet
 * makes the bindings anew for each bundle: the sheet requests and the dim view's tap go straight
 * to the steps, while closing passes through an alert first. Callbacks hold the model weakly, so
 * it must be owned by a shared_ptr before services are set.
 */
#include "ViewContrller/Setting/MainSettingViewModel.h"

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/Navigation/Flow/SettingStep.h"
#include "Manager/NotiManager.h"
#include "Manager/ThemeMananger.h"
#include "Util/Localize.h"
#include "ViewContrller/QEV/LanguageButton.h"
#include "rx/Map.h"
#include "rx/Merge.h"

namespace qev {

MainSettingViewModel::MainSettingViewModel() : WithRelayTitle("한국 송금 서비스 설정") {}
MainSettingViewModel::~MainSettingViewModel() = default;

std::vector<BarButtonItemData> MainSettingViewModel::makeButtonDatas() {
    return std::vector<BarButtonItemData>{languageButtonData(weak_from_this())};
}

void MainSettingViewModel::servicesDidSet() {
    // A second bundle replaces the bindings of the first.
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    auto& theme = services()->themeService();
    disposeBag_.insert(bindThemeBackground(theme, backgroundColor()));
    // Passes the theme service's language changes on to the screen, whose labels listen to
    // changedLanguage_ and look their texts up again.
    disposeBag_.insert(theme.rx().changedLaguage().bind(changedLanguage_));
    std::weak_ptr<MainSettingViewModel> weak = weak_from_this();
    disposeBag_.insert(tappedToClose().asObservable().subscribe([weak](const std::monostate&) {
        if (auto self = weak.lock()) self->showCloseConfirmation();
    }));

    // Makes an operator that replaces a tap with the sheet's step for one mode, so a passcode tap
    // becomes askToLaterOrPhoneAuth(passcode).
    auto mode = [](AskToLaterOrPhoneAuthMode m) {
        return ::rx::map([m](const std::monostate&) { return flow::Step(SettingStep::askToLaterOrPhoneAuth(m)); });
    };
    auto dim = tappedBackgroundDimView_.asObservable() |
               ::rx::map([](const std::monostate&) { return flow::Step(SettingStep::parentScreen()); });
    disposeBag_.insert(::rx::merge(tappedMyInfo_.asObservable() | mode(AskToLaterOrPhoneAuthMode::myInfo),
                                   tappedChangePasscode_.asObservable() | mode(AskToLaterOrPhoneAuthMode::passcode),
                                   dim)
                           .bind(steps()));
}

void MainSettingViewModel::showCloseConfirmation() {
    if (!services()) return;
    std::weak_ptr<MainSettingViewModel> weak = weak_from_this();
    // The terminate step is sent only from the alert's callback, and not at all if the model is
    // gone by then.
    services()->notiService().showAlert("", String::localized("Do you want to end the remittance?"),
                                        String::localized("Cancel"), String::localized("Close"), [weak] {
                                            if (auto self = weak.lock()) self->steps().accept(SettingStep::terminate());
                                        });
}

}  // namespace qev
