#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "ViewContrller/BankAuth/IconTextBank.h"
#include "flow/Stepper.h"
#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The bank grid's state. Inert until its services are set; then:
// - every settled keyword (`searchKeyword`) builds a new list of items; the
//   grid gets it as its one section, and every item ever built is watched:
//   the one whose highlight turns on sends inputAccountNumber with its bank
//   and clears the highlight of every other item, so at most one bank is
//   picked;
// - the close button asks, in an alert, whether to end the journey; its
//   "Close" sends BankAuthStep.dismiss;
// - the language button sends QEVStep.selectLanguage.
// The keyword reaches it on the main queue, so everything here runs there.
class SelectBankViewModel final : public ServicesViewModel<BankAuthServices>,
                                  public flow::Stepper,
                                  public WithThemeBackground,
                                  public WithCloseButton,
                                  public WithButtons,
                                  public WithProgress,
                                  public WithRelayTitle,
                                  public WithCustomerServiceCenter,
                                  public std::enable_shared_from_this<SelectBankViewModel> {
public:
    SelectBankViewModel() : WithProgress(0.25f), WithRelayTitle("Please select the Bank name") {}

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& searchKeyword() const { return searchKeyword_; }
    const ::rx::BehaviorRelay<std::vector<SelectedBankSectionData>>& sections() const { return sections_; }
    // Nothing reads or writes it: the grid has no Next button.
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }

    // Switches off every highlight (writing only where one is on): the grid
    // shows again after the screen above it went, and the bank can be
    // picked anew.
    void clearSelection();

protected:
    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() override;

private:
    void watch(const std::vector<IconTextBank>& items);
    void picked(std::size_t index);
    void showCloseAlert();

    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> searchKeyword_{std::nullopt};
    ::rx::BehaviorRelay<std::vector<SelectedBankSectionData>> sections_{{}};
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
    ::rx::PublishRelay<std::string> changedLanguage_;

    // Every item built, in the order built; each keeps being watched.
    std::vector<IconTextBank> watched_;
};

}  // namespace qev
