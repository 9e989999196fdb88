#pragma once

#include <memory>

#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/RxViewController.h"
#include "ViewContrller/Transfer/Guide/TransferGuideForFAQViewModel.h"
#include "ViewContrller/Transfer/Guide/TransferGuideViewModel.h"
#include "ui/TableView.h"

namespace qev {

// The guide's questions page: a grouped table of dated, foldable
// sections, each a header (title and fold arrow) over one web-view row.
// A folded section keeps its header and gets a row of height 0. Folds are
// coalesced: the table reloads 300 ms after the last fold of any section
// (and once about 500 ms after the page is bound, so measured rows show).
// The page is the fixed white in both styles and has no localised text.
class TransferGuideForFAQViewController final
    : public RxViewController,
      public ViewModelBased<TransferGuideForFAQViewController, TransferGuideForFAQViewModel>,
      public ui::TableViewDelegate {
public:
    TransferGuideForFAQViewController();
    ~TransferGuideForFAQViewController() override;

    void viewDidLoad() override;
    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;

    // ---- table delegate
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, std::size_t section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, std::size_t section) override;
    std::optional<double> heightForRowAt(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return _tableView; }

    std::string className() const override { return "TransferGuideForFAQViewController"; }

private:
    std::shared_ptr<ui::TableView> _tableView;
};

// The guide's first two pages, one per way of paying for a remittance:
// empty pages of the screen's background until their content exists.
class TransferGuideForMyAccountViewController final
    : public RxViewController,
      public ViewModelBased<TransferGuideForMyAccountViewController, TransferGuideForMyAccountViewModel> {
public:
    void viewDidLoad() override;
    std::string className() const override { return "TransferGuideForMyAccountViewController"; }
};

class TransferGuideForVirtualAccountViewController final
    : public RxViewController,
      public ViewModelBased<TransferGuideForVirtualAccountViewController, TransferGuideForVirtualAccountViewModel> {
public:
    void viewDidLoad() override;
    std::string className() const override { return "TransferGuideForVirtualAccountViewController"; }
};

}  // namespace qev
