#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"
#include "Component/Views/TextField/LineInputTextField.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/CDD/CddAddrDetailViewModel.h"
#include "kits/TooltipView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// The detail-address screen: the chosen address as its road-name and
// parcel-number forms, each behind a small badge ("도로명", "지번"), a free
// field for the rest ("예) 102동 1101호, 11층") and "입력 완료", which does
// nothing. A tooltip points at the field once, at the first appearance,
// until the keyboard moves or the screen is tapped. An address text that
// runs long is cut short before its badge.
//
// Identifiers: qev.addr.detail, qev.addr.tip.
class CddAddrDetailViewController final : public AutomaticallyKeyboardDissmissViewController,
                                          public ViewModelBased<CddAddrDetailViewController, CddAddrDetailViewModel>,
                                          public ViewControllerBased,
                                          public ThemeBackgroundProtocol<CddAddrDetailViewController>,
                                          public NavigationButtonsProtocol<CddAddrDetailViewController>,
                                          public BackgroundScrollViewProtocol,
                                          public TopProgressProtocol<CddAddrDetailViewController>,
                                          public LeftTitleProtocol<CddAddrDetailViewController>,
                                          public CustomerServiceCenterButtonProtocol<CddAddrDetailViewController>,
                                          public BottomLogoProtocol,
                                          public BottomNextButtonProtocol<CddAddrDetailViewController> {
public:
    static constexpr const char* tipText = "터치하여 입력 후\n[입력완료] 버튼을 눌러주세요";

    CddAddrDetailViewController();
    ~CddAddrDetailViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindAction() override;

    // Made on first use.
    const std::shared_ptr<kits::TooltipView>& tipView();
    const std::shared_ptr<ui::View>& containerBox1() const { return containerBox1_; }
    const std::shared_ptr<ui::View>& containerBox2() const { return containerBox2_; }
    const std::shared_ptr<ui::Label>& roadAddrDoc() const { return roadAddrDoc_; }
    const std::shared_ptr<ui::Label>& grndAddrDoc() const { return grndAddrDoc_; }
    const std::shared_ptr<ui::Label>& roadAddrBtn() const { return roadAddrBtn_; }
    const std::shared_ptr<ui::Label>& grndAddrBtn() const { return grndAddrBtn_; }
    const std::shared_ptr<LineInputTextField>& addrDetailField() const { return addrDetailField_; }

    std::string className() const override { return "CddAddrDetailViewController"; }

    // A new screen holding a new view model, made in this screen's own source
    // so that the flow placing it does not compile the view model again.
    static FlowScreen makeScreen(std::optional<CddAddress> address, CDDServices services);

private:
    std::shared_ptr<kits::TooltipView> tipView_;
    std::shared_ptr<ui::View> containerBox1_;
    std::shared_ptr<ui::View> containerBox2_;
    std::shared_ptr<ui::Label> roadAddrDoc_;
    std::shared_ptr<ui::Label> grndAddrDoc_;
    std::shared_ptr<ui::Label> roadAddrBtn_;
    std::shared_ptr<ui::Label> grndAddrBtn_;
    std::shared_ptr<LineInputTextField> addrDetailField_;
};

}  // namespace qev
