#pragma once

#include <optional>
#include <string>

#include "ViewContrller/BankAuth/BankNumberInputViewModel.h"

namespace qev {

// The deposit-code screen's state: the bank and the account number it was
// opened for, the fixed sample statement row (depositor "큐이브이", amount
// "1"), and the typed code. Next is enabled from three characters; its tap
// leads nowhere, since checking the code needs a server this journey does
// not talk to. Main thread only.
class InputBankAuthNumberViewModel final : public BankNumberInputViewModel {
public:
    InputBankAuthNumberViewModel(K::Bank bank, std::string accountNumber);

    const std::string& accountNumber() const { return accountNumber_; }
    const std::string& owner() const { return owner_; }
    const std::string& amount() const { return amount_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& authString() const { return digits(); }

private:
    void wire() override;

    const std::string accountNumber_;
    const std::string owner_ = "큐이브이";
    const std::string amount_ = "1";
};

}  // namespace qev
