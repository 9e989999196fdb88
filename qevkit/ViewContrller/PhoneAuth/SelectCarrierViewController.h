#pragma once

#include <memory>

#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopTitleProtocol.h"
#include "ViewContrller/PhoneAuth/SelectCarrierViewModel.h"
#include "ui/TableView.h"

namespace qev {

// The carrier sheet: a centred title, a close button and six carrier rows.
// The view model's bindings end when the sheet is taken off its screen (a
// pending close step included), not when it merely disappears under a
// pushed screen, so a sheet left attached below stays alive.
class SelectCarrierViewController final : public BottomSheetWithDragBarViewController,
                                          public ViewModelBased<SelectCarrierViewController, SelectCarrierViewModel>,
                                          public ViewControllerBased,
                                          public ThemeBackgroundProtocol<SelectCarrierViewController>,
                                          public TopTitleProtocol<SelectCarrierViewController>,
                                          public NavigationCloseButtonProtocol<SelectCarrierViewController> {
public:
    SelectCarrierViewController();
    ~SelectCarrierViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;

    const std::shared_ptr<ui::TableView>& tableView() const { return _tableView; }

    std::string className() const override { return "SelectCarrierViewController"; }

private:
    std::shared_ptr<ui::TableView> _tableView;
};

}  // namespace qev
