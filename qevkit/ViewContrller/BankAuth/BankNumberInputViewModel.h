#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Define/KBank.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// What the two bank screens that take a number (the account number, the
// deposit code) share in their view models: the bank picked on the grid,
// the digits typed (as the screen keeps them), whether Next is enabled,
// the language changes and the language button. Once the services are set
// the theme and language are followed and Next is enabled while
// `enablesNext` holds for the digits; then the screen's `wire()` runs.
// Main thread only.
class BankNumberInputViewModel : public ServicesViewModel<BankAuthServices>,
                                 public flow::Stepper,
                                 public WithThemeBackground,
                                 public WithCloseButton,
                                 public WithButtons,
                                 public WithProgress,
                                 public WithRelayTitle,
                                 public WithCustomerServiceCenter,
                                 public WithNextButton {
public:
    using EnablesNext = bool (*)(const std::optional<std::string>& digits);

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const K::Bank& bank() const { return bank_; }
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }

protected:
    BankNumberInputViewModel(K::Bank bank, float progress, std::string titleKey, std::string nextTitleKey,
                             EnablesNext enablesNext);

    const ::rx::BehaviorRelay<std::optional<std::string>>& digits() const { return digits_; }
    // The screen's own bindings, into `disposeBag()`.
    virtual void wire() = 0;

    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() final;

private:
    ::rx::DisposeBag disposeBag_;
    const K::Bank bank_;
    const EnablesNext enablesNext_;
    ::rx::BehaviorRelay<std::optional<std::string>> digits_{std::nullopt};
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
    ::rx::PublishRelay<std::string> changedLanguage_;
};

}  // namespace qev
