#include "ViewContrller/BankAuth/InputBankAuthNumberViewModel.h"

#include <utility>

#include "foundation/Text.h"

namespace qev {

InputBankAuthNumberViewModel::InputBankAuthNumberViewModel(K::Bank bank, std::string accountNumber)
    : BankNumberInputViewModel(
          bank, 0.75f, "Account Verification", "인증하기",
          [](const std::optional<std::string>& code) { return code && foundation::Text::characterCount(*code) > 2; }),
      accountNumber_(std::move(accountNumber)) {}

void InputBankAuthNumberViewModel::wire() {
    // Next is consumed here and goes no further: nothing checks the code.
    tappedNextButton().asObservable().subscribe([](const std::monostate&) {}).disposed(disposeBag());
}

}  // namespace qev
