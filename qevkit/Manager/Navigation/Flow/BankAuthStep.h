#pragma once

#include <optional>
#include <string>

#include "Define/KBank.h"

namespace qev {

// The steps of bank-account verification. Its stepper starts with
// `selectBank`. It has no customer-service and no terminate case. Values
// have no equality.
class BankAuthStep {
public:
    enum class Kind {
        inputAccountNumber,
        inputBankAuthNumber,
        previousScreen,
        selectBank,
        parentScreen,
        selectLanguage,
        dismiss
    };

    static BankAuthStep inputAccountNumber(K::Bank bank) {
        BankAuthStep s(Kind::inputAccountNumber);
        s.bank_ = bank;
        return s;
    }
    static BankAuthStep inputBankAuthNumber(K::Bank bank, std::string accountNumber) {
        BankAuthStep s(Kind::inputBankAuthNumber);
        s.bank_ = bank;
        s.accountNumber_ = std::move(accountNumber);
        return s;
    }
    static BankAuthStep previousScreen(std::optional<int> step = 1) {
        BankAuthStep s(Kind::previousScreen);
        s.step_ = step;
        return s;
    }
    static BankAuthStep selectBank() { return BankAuthStep(Kind::selectBank); }
    static BankAuthStep parentScreen() { return BankAuthStep(Kind::parentScreen); }
    static BankAuthStep selectLanguage() { return BankAuthStep(Kind::selectLanguage); }
    static BankAuthStep dismiss() { return BankAuthStep(Kind::dismiss); }

    Kind kind() const { return kind_; }
    // The bank of inputAccountNumber and inputBankAuthNumber.
    const std::optional<K::Bank>& bank() const { return bank_; }
    // The account number of inputBankAuthNumber.
    const std::string& accountNumber() const { return accountNumber_; }
    // The count of previousScreen.
    std::optional<int> step() const { return step_; }
    // The case name only; the account number is never printed.
    std::string caseName() const;

private:
    explicit BankAuthStep(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::optional<K::Bank> bank_;
    std::string accountNumber_;
    std::optional<int> step_;
};

}  // namespace qev
