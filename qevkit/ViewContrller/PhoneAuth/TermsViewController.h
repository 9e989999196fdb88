#pragma once

#include <memory>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationTextProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "ViewContrller/PhoneAuth/TermsViewModel.h"
#include "ui/TableView.h"

namespace qev {

// The agreement documents: one section per dated version, its header
// showing the date with a fold arrow, its row rendering the HTML at the
// height the web view reports. The table is reloaded (cross-dissolve,
// 0.1 s) 300 ms after the last fold, and once about half a second after
// the screen binds, when the first heights are known.
class TermsViewController final : public AutomaticallyKeyboardDissmissViewController,
                                  public ViewModelBased<TermsViewController, TermsViewModel>,
                                  public ViewControllerBased,
                                  public ThemeBackgroundProtocol<TermsViewController>,
                                  public NavigationTextProtocol<TermsViewController> {
public:
    TermsViewController();
    ~TermsViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;

    static constexpr double headerHeight = 109;

    const std::shared_ptr<ui::TableView>& tableView() const { return _tableView; }

    std::string className() const override { return "TermsViewController"; }

private:
    class TableDelegate;

    std::shared_ptr<ui::TableView> _tableView;
    std::shared_ptr<TableDelegate> tableDelegate_;
};

}  // namespace qev
