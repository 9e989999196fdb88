#pragma once

#include <memory>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "ViewContrller/Transfer/Guide/TransferGuidePageViewController.h"
#include "ViewContrller/Transfer/Guide/TransferGuideViewModel.h"
#include "ui/Label.h"

namespace qev {

// The remittance guide: the back button and a language button in the bar,
// a large title, a one-line subtitle and, under it down to the screen's
// bottom edge, the three-tab pager.
class TransferGuideViewController final : public AutomaticallyKeyboardDissmissViewController,
                                          public ViewModelBased<TransferGuideViewController, TransferGuideViewModel>,
                                          public ViewControllerBased,
                                          public ThemeBackgroundProtocol<TransferGuideViewController>,
                                          public NavigationButtonsProtocol<TransferGuideViewController>,
                                          public LeftTitleProtocol<TransferGuideViewController> {
public:
    TransferGuideViewController();
    ~TransferGuideViewController() override;

    void viewDidLoad() override;
    void addSubviews() override;
    void makeConstraints() override;
    void bindAction() override;

    const std::shared_ptr<ui::Label>& subtitleLabel() const { return subtitleLabel_; }
    // Built on first read (when the view loads), then kept.
    const std::shared_ptr<TransferGuidePageViewController>& transferGuidePageViewController();

    std::string className() const override { return "TransferGuideViewController"; }

private:
    std::shared_ptr<ui::Label> subtitleLabel_;
    std::shared_ptr<TransferGuidePageViewController> transferGuidePageViewController_;
};

}  // namespace qev
