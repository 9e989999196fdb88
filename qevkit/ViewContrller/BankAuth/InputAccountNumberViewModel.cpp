#include "ViewContrller/BankAuth/InputAccountNumberViewModel.h"

#include "Manager/Navigation/Flow/BankAuthStep.h"
#include "Manager/ThemeMananger.h"
#include "ViewContrller/BankAuth/BankAuthViewModelWiring.h"
#include "rx/Map.h"

namespace qev {

const std::vector<BarButtonItemData>& InputAccountNumberViewModel::buttonDatas() {
    if (!buttonDatas_) buttonDatas_ = BankAuthViewModelWiring::languageButton(steps());
    return *buttonDatas_;
}

void InputAccountNumberViewModel::servicesDidSet() {
    if (!services()) return;
    BankAuthViewModelWiring::bindTheme(services()->themeService(), backgroundColor_, changedLanguage_, disposeBag_);

    (inputAccountNumber_.asObservable() |
     ::rx::map([](const std::optional<std::string>& number) { return number && !number->empty(); }))
        .bind(isAvailableToNext_)
        .disposed(disposeBag_);

    auto self = shared_from_this();
    tappedNextButton_.asObservable()
        .subscribe(self,
                   [](InputAccountNumberViewModel& model, const std::monostate&) {
                       const auto number = model.inputAccountNumber_.value();
                       if (!number || number->empty()) return;
                       model.steps().accept(BankAuthStep::inputBankAuthNumber(model.bank_, *number));
                   })
        .disposed(disposeBag_);
}

}  // namespace qev
