#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"
#include "Component/Views/Cell/AddrSearchRstCell.h"
#include "Component/Views/TextField/BorderTextField.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/CDD/CddAddrStep1ViewModel.h"
#include "kits/TooltipView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace qev {

// The address search: a bordered field with a green search button, the
// search tips, and, once the button is tapped, the ten sample results (the
// typed text is not used). A tap on a result row or on its "선택" button
// chooses that row; the detail screen follows 1 s later. A tooltip points
// at the field once, at the first appearance, until the keyboard moves or
// the screen is tapped: at the field's part right of the tips' heading, so
// that the bubble hanging below the field leaves the heading readable.
//
// Identifiers: qev.addr.query, qev.addr.search, qev.addr.select.1 …
// qev.addr.select.10, qev.addr.tip.
class CddAddrStep1ViewController final : public AutomaticallyKeyboardDissmissViewController,
                                         public ViewModelBased<CddAddrStep1ViewController, CddAddrStep1ViewModel>,
                                         public ViewControllerBased,
                                         public ThemeBackgroundProtocol<CddAddrStep1ViewController>,
                                         public NavigationButtonsProtocol<CddAddrStep1ViewController>,
                                         public TopProgressProtocol<CddAddrStep1ViewController>,
                                         public LeftTitleProtocol<CddAddrStep1ViewController>,
                                         public CustomerServiceCenterButtonProtocol<CddAddrStep1ViewController>,
                                         public BottomLogoProtocol,
                                         public ui::TableViewDelegate {
public:
    static constexpr const char* tipText = "터치하여 입력 후\n[돋보기]버튼을 눌러주세요";

    CddAddrStep1ViewController();
    ~CddAddrStep1ViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;

    // Made on first use.
    const std::shared_ptr<kits::TooltipView>& tipView();
    const std::shared_ptr<BorderTextField>& textField() const { return _textField; }
    const std::shared_ptr<ui::Button>& searchBtn() const { return searchBtn_; }
    const std::shared_ptr<ui::View>& searchField() const { return searchField_; }
    const std::shared_ptr<ui::View>& container1View() const { return _container1View; }
    const std::shared_ptr<ui::View>& container2View() const { return _container2View; }
    // Tips 1 to 9 at 0 to 8.
    const std::array<std::shared_ptr<ui::Label>, 9>& addrSearchTips() const { return addrSearchTips_; }
    const std::shared_ptr<ui::TableView>& searchRstTableView() const { return searchRstTableView_; }

    // ---- result table: a row is 80 points, or as tall as its lines need
    // in the chosen (bold) style when that is more.
    std::optional<double> heightForRowAt(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "CddAddrStep1ViewController"; }

    // A new screen holding a new view model, made in this screen's own source
    // so that the flow placing it does not compile the view model again.
    static FlowScreen makeScreen(CDDServices services);

private:
    std::shared_ptr<kits::TooltipView> tipView_;
    std::shared_ptr<BorderTextField> _textField;
    std::shared_ptr<ui::Button> searchBtn_;
    std::shared_ptr<ui::View> searchField_;
    // What the tooltip points at: the field, right of the heading below it.
    std::shared_ptr<ui::View> tipAnchor_;
    std::shared_ptr<ui::View> _container1View;
    std::array<std::shared_ptr<ui::Label>, 9> addrSearchTips_;
    std::shared_ptr<ui::View> _container2View;
    std::shared_ptr<ui::TableView> searchRstTableView_;
    // Measures a result's lines off screen for heightForRowAt.
    std::shared_ptr<AddrSearchRstCell> sizingRow_;
};

}  // namespace qev
