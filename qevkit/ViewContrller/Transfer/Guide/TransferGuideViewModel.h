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
                                     public ThemeBackground,
                                     public ButtonsProtocol,
                                     public RelayTitleProtocol,
                                     public std::enable_shared_from_this<TransferGuideViewModel> {
public:
    TransferGuideViewModel();
    ~TransferGuideViewModel() override;

    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const std::vector<BarButtonItemData>& buttonDatas() override;
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    // Nothing feeds or reads it.
    const ::rx::PublishRelay<std::monostate>& tapped() const { return tapped_; }
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }

protected:
    void servicesDidSet() override;

private:
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
    std::optional<std::vector<BarButtonItemData>> buttonDatas_;
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_{std::optional<std::string>("한국 송금 이용 안내")};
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
