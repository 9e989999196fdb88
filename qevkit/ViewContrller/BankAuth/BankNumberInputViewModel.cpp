/*
 * Shared base of the bank screens that take a number. Each value of digits_ runs through
 * enablesNext_ into isAvailableToNext_, and servicesDidSet sets up that path.
 */
#include "ViewContrller/BankAuth/BankNumberInputViewModel.h"

#include <utility>

#include "Manager/ThemeMananger.h"
#include "ViewContrller/BankAuth/BankAuthViewModelWiring.h"
#include "rx/Map.h"

namespace qev {

// enablesNext is first called with nullopt, the starting value of digits_, so it has to accept an
// absent text.
BankNumberInputViewModel::BankNumberInputViewModel(K::Bank bank, float progress, std::string titleKey,
                                                   std::string nextTitleKey, EnablesNext enablesNext)
    : WithProgress(progress),
      WithRelayTitle(std::move(titleKey)),
      WithNextButton(std::move(nextTitleKey)),
      bank_(bank),
      enablesNext_(enablesNext) {}

std::vector<BarButtonItemData> BankNumberInputViewModel::makeButtonDatas() {
    return BankAuthViewModelWiring::languageButton(steps());
}

void BankNumberInputViewModel::servicesDidSet() {
    // Without services nothing is bound and wire() does not run.
    if (!services()) return;
    BankAuthViewModelWiring::bindTheme(services()->themeService(), backgroundColor(), changedLanguage_, disposeBag_);
    (digits_.asObservable() |
     ::rx::map([enablesNext = enablesNext_](const std::optional<std::string>& digits) { return enablesNext(digits); }))
        .bind(isAvailableToNext_)
        .disposed(disposeBag_);
    // Runs last, so the derived class adds its bindings to a model that already follows theme,
    // language and digits.
    wire();
}

}  // namespace qev
