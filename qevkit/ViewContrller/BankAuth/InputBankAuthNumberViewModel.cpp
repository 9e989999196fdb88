#include "ViewContrller/BankAuth/InputBankAuthNumberViewModel.h"

#include "Manager/ThemeMananger.h"
#include "ViewContrller/BankAuth/BankAuthViewModelWiring.h"
#include "foundation/Text.h"
#include "rx/Map.h"

namespace qev {

const std::vector<BarButtonItemData>& InputBankAuthNumberViewModel::buttonDatas() {
    if (!buttonDatas_) buttonDatas_ = BankAuthViewModelWiring::languageButton(steps());
    return *buttonDatas_;
}

void InputBankAuthNumberViewModel::servicesDidSet() {
    if (!services()) return;
    BankAuthViewModelWiring::bindTheme(services()->themeService(), backgroundColor_, changedLanguage_, disposeBag_);

    (authString_.asObservable() | ::rx::map([](const std::optional<std::string>& code) {
         return code && foundation::Text::characterCount(*code) > 2;
     }))
        .bind(isAvailableToNext_)
        .disposed(disposeBag_);
    // Next is consumed here and goes no further: nothing checks the code.
    tappedNextButton_.asObservable().subscribe([](const std::monostate&) {}).disposed(disposeBag_);
}

}  // namespace qev
