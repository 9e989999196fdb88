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

// The deposit-code screen's state: the bank and the account number it was
// opened for, the fixed sample statement row (depositor "큐이브이", amount
// "1"), and the typed code. Next is enabled from three characters; its tap
// leads nowhere, since checking the code needs a server this journey does
// not talk to. Main thread only.
class InputBankAuthNumberViewModel final : public ServicesViewModel<BankAuthServices>,
                                           public flow::Stepper,
                                           public ThemeBackground,
                                           public CloseButtonProtocol,
                                           public ButtonsProtocol,
                                           public ProgressProtocol,
                                           public RelayTitleProtocol,
                                           public CustomerServiceCenterProtocol,
                                           public NextButtonProtocol,
                                           public std::enable_shared_from_this<InputBankAuthNumberViewModel> {
public:
    InputBankAuthNumberViewModel(K::Bank bank, std::string accountNumber)
        : bank_(bank), accountNumber_(std::move(accountNumber)) {}

    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const ::rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }
    const std::vector<BarButtonItemData>& buttonDatas() override;
    const ::rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const ::rx::PublishRelay<std::monostate>& tapped() const override { return tapped_; }
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    const K::Bank& bank() const { return bank_; }
    const std::string& accountNumber() const { return accountNumber_; }
    const std::string& owner() const { return owner_; }
    const std::string& amount() const { return amount_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& authString() const { return authString_; }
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
    ::rx::BehaviorRelay<float> progress_{0.75f};
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_{std::string("Account Verification")};
    const K::Bank bank_;
    const std::string accountNumber_;
    const std::string owner_ = "큐이브이";
    const std::string amount_ = "1";
    ::rx::BehaviorRelay<std::optional<std::string>> authString_{std::nullopt};
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_{std::string("인증하기")};
    ::rx::PublishRelay<std::monostate> tappedNextButton_;
    ::rx::PublishRelay<std::string> changedLanguage_;
};

}  // namespace qev
