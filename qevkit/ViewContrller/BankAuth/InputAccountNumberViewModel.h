#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "Define/KBank.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The account-number screen's state, for the bank picked on the grid. Once
// its services are set: Next is enabled while the number is not empty, and
// its tap sends inputBankAuthNumber with the bank and the number (digits
// only, as the screen keeps them). The close button's taps reach
// `tappedToClose`, which nothing reads. Main thread only.
class InputAccountNumberViewModel final : public ServicesViewModel<BankAuthServices>,
                                          public flow::Stepper,
                                          public ThemeBackground,
                                          public CloseButtonProtocol,
                                          public ButtonsProtocol,
                                          public ProgressProtocol,
                                          public RelayTitleProtocol,
                                          public CustomerServiceCenterProtocol,
                                          public NextButtonProtocol,
                                          public std::enable_shared_from_this<InputAccountNumberViewModel> {
public:
    explicit InputAccountNumberViewModel(K::Bank bank) : bank_(bank) {}

    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const ::rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }
    const std::vector<BarButtonItemData>& buttonDatas() override;
    const ::rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const ::rx::PublishRelay<std::monostate>& tapped() const override { return tapped_; }
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    const K::Bank& bank() const { return bank_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& inputAccountNumber() const { return inputAccountNumber_; }
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return nextButtonTitle_; }
    const ::rx::PublishRelay<std::monostate>& tappedNextButton() const override { return tappedNextButton_; }
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }

protected:
    void servicesDidSet() override;

private:
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
    ::rx::PublishRelay<std::monostate> tappedToClose_;
    std::optional<std::vector<BarButtonItemData>> buttonDatas_;
    ::rx::BehaviorRelay<float> progress_{0.5f};
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_{std::string("Please enter your account number")};
    K::Bank bank_;
    ::rx::BehaviorRelay<std::optional<std::string>> inputAccountNumber_{std::nullopt};
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_{std::string("Simple next")};
    ::rx::PublishRelay<std::monostate> tappedNextButton_;
    ::rx::PublishRelay<std::string> changedLanguage_;
};

}  // namespace qev
