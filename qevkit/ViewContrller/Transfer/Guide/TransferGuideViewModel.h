#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The remittance guide screen's view model: the title key, the theme, the
// language changes, and the language button's step (its only step).
class TransferGuideViewModel final : public ServicesViewModel<TransferServices>,
                                     public flow::Stepper,
                                     public WithThemeBackground,
                                     public WithButtons,
                                     public WithRelayTitle,
                                     public std::enable_shared_from_this<TransferGuideViewModel> {
public:
    TransferGuideViewModel();
    ~TransferGuideViewModel() override;

    // Nothing feeds or reads it.
    const ::rx::PublishRelay<std::monostate>& tapped() const { return tapped_; }
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }

protected:
    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() override;

private:
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::PublishRelay<std::string> changedLanguage_;
};

// The pager's view model: the three tab-title keys, in page order, and the
// language changes that make the pager ask for them again.
class TransferGuidePageViewModel final : public ServicesViewModel<TransferServices> {
public:
    TransferGuidePageViewModel();
    ~TransferGuidePageViewModel() override;

    // "Transfer money from my account", "가상계좌로 송금", "FAQ".
    const std::vector<std::string>& menus() const { return menus_; }
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }

protected:
    void servicesDidSet() override;

private:
    std::vector<std::string> menus_{"Transfer money from my account", "가상계좌로 송금", "FAQ"};
    ::rx::DisposeBag disposeBag_;
    ::rx::PublishRelay<std::string> changedLanguage_;
};

// The two method pages' view models: they hold their bundle and nothing
// else (the pages carry no content yet).
class TransferGuideForMyAccountViewModel final : public ServicesViewModel<TransferServices> {};
class TransferGuideForVirtualAccountViewModel final : public ServicesViewModel<TransferServices> {};

}  // namespace qev
