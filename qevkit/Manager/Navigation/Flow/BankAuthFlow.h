#pragma once

#include <optional>
#include <string>

#include "Define/KBank.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "rx/DisposeBag.h"

namespace qev {

// Bank-account verification: the bank grid, the account number, the
// deposit code, each pushed over the last, and the language screen from
// any of them (customer service leads there too). The journey ends with
// `dismiss`, which the grid's close alert sends: a presented flow root is
// dismissed, one that stands in the host's window gives the window back.
// The flow knows no terminate and no sheet.
class BankAuthFlow final : public FeatureFlow {
public:
    explicit BankAuthFlow(BankAuthServices services);
    ~BankAuthFlow() override;

    const BankAuthServices& services() const { return services_; }

protected:
    std::optional<flow::Step> adaptRootStep(const QEVStep& step) const override;
    flow::FlowContributors navigateTo(const flow::Step& step) override;

private:
    flow::FlowContributors navigationToSelectBankScreen();
    flow::FlowContributors navigationToInputAccountNumberScreen(const K::Bank& bank);
    flow::FlowContributors navigationToInputBankAuthNumberScreen(const K::Bank& bank, const std::string& accountNumber);
    flow::FlowContributors navigationToSelectLanguageScreen();
    flow::FlowContributors navigationToDismiss();

    BankAuthServices services_;
};

// Starts the bank journey with `selectBank`; emits nothing else.
class BankAuthStepper final : public flow::Stepper {
public:
    explicit BankAuthStepper(BankAuthServices withServices) : authServices_(std::move(withServices)) {}

    flow::Step initialStep() const override;

private:
    BankAuthServices authServices_;
    ::rx::DisposeBag disposeBag_;
};

}  // namespace qev
