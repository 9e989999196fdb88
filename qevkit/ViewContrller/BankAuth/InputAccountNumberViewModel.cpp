/*
 * Turns a tap on Next into the step that carries the bank and the typed number, with the input
 * state itself kept by the base class.
 */
#include "ViewContrller/BankAuth/InputAccountNumberViewModel.h"

#include "Manager/Navigation/Flow/BankAuthStep.h"

namespace qev {

InputAccountNumberViewModel::InputAccountNumberViewModel(K::Bank bank)
    : BankNumberInputViewModel(bank, 0.5f, "Please enter your account number", "Simple next",
                               [](const std::optional<std::string>& number) { return number && !number->empty(); }) {}

void InputAccountNumberViewModel::wire() {
    auto self = shared_from_this();
    tappedNextButton()
        .asObservable()
        .subscribe(self,
                   [](InputAccountNumberViewModel& model, const std::monostate&) {
                       // The number is read when the tap arrives, and checked again here so that
                       // the step never carries an empty one.
                       const auto number = model.inputAccountNumber().value();
                       if (!number || number->empty()) return;
                       model.steps().accept(BankAuthStep::inputBankAuthNumber(model.bank(), *number));
                   })
        .disposed(disposeBag());
}

}  // namespace qev
