/*
 * Holds the behaviour common to both ARS models. The constructor seeds the number and the Next
 * state; the bindings wait for servicesDidSet, because they need the theme and notification
 * services. They are collected in disposeBag_, so they end with the model.
 */
#include "ViewContrller/ARSAuth/CallScreenViewModel.h"

#include <utility>

#include "ViewContrller/ARSAuth/ARSAuthBindings.h"
#include "ViewContrller/PhoneAuth/LanguageButton.h"

namespace qev {

CallScreenViewModel::CallScreenViewModel(float progress, std::string titleKey, std::string nextTitleKey,
                                         std::optional<std::string> authNumber, bool isAvailableToNext)
    : WithProgress(progress),
      WithRelayTitle(std::move(titleKey)),
      WithNextButton(std::move(nextTitleKey)),
      authNumber_(std::move(authNumber)),
      isAvailableToNext_(isAvailableToNext) {}

std::vector<BarButtonItemData> CallScreenViewModel::makeButtonDatas() {
    return languageButtonDatas(steps());
}

void CallScreenViewModel::servicesDidSet() {
    const auto& services = requireServices();
    ThemeMananger& theme = services.themeService();
    // The number and the steps are passed as relays, not as values read at this moment.
    bindCallNext(theme, backgroundColor(), changedLanguage_, tappedNextButton(), authNumber_, steps(), disposeBag_);
    bindCallClose(services.notiService(), tappedToClose(), steps(), disposeBag_);
}

}  // namespace qev
