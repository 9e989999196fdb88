#pragma once

#include <optional>
#include <string>

#include "ViewContrller/BankAuth/BankNumberInputViewModel.h"

namespace qev {

// The account-number screen's state, for the bank picked on the grid. Once
// its services are set: Next is enabled while the number is not empty, and
// its tap sends inputBankAuthNumber with the bank and the number (digits
// only, as the screen keeps them). The close button's taps reach
// `tappedToClose`, which nothing reads. Main thread only.
class InputAccountNumberViewModel final : public BankNumberInputViewModel,
                                          public std::enable_shared_from_this<InputAccountNumberViewModel> {
public:
    explicit InputAccountNumberViewModel(K::Bank bank);

    const ::rx::BehaviorRelay<std::optional<std::string>>& inputAccountNumber() const { return digits(); }

private:
    void wire() override;
};

}  // namespace qev
