/*
 * Maps the sheet's two taps to flow steps, with the title fixed by the mode at construction. The
 * bindings exist only while a service bundle is set.
 */
#include "ViewContrller/Setting/AskToLaterOrPhoneAuthViewModel.h"

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "rx/Map.h"
#include "rx/Merge.h"

namespace qev {

AskToLaterOrPhoneAuthViewModel::AskToLaterOrPhoneAuthViewModel(AskToLaterOrPhoneAuthMode mode)
    : WithTitle(qev::title(mode)), mode_(mode) {}

AskToLaterOrPhoneAuthViewModel::~AskToLaterOrPhoneAuthViewModel() = default;

void AskToLaterOrPhoneAuthViewModel::servicesDidSet() {
    // Clearing the old bindings first keeps a second bundle from sending each step twice; a null
    // bundle leaves the taps without effect.
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    disposeBag_.insert(bindThemeBackground(services()->themeService(), backgroundColor()));
    auto later = tappedLater_.asObservable() |
                 ::rx::map([](const std::monostate&) { return flow::Step(SettingStep::parentScreen()); });
    auto auth = tappedAuth_.asObservable() |
                ::rx::map([](const std::monostate&) { return flow::Step(SettingStep::isRequiredPhoneAuth()); });
    disposeBag_.insert(::rx::merge(later, auth).bind(steps()));
}

}  // namespace qev
