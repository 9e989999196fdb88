/*
 * Declares a calling screen assembled from a keyboard-aware base controller and a row of parts,
 * most of which take the controller's own type as a template argument. ViewModelBased pairs it
 * with AuthViaCallViewModel, whose base class also serves the ARS introduction screen. Setup is
 * split over four overrides for the view tree, the layout, the data and the actions, and
 * startTimer stands apart from them so that the count can be run again. The controller shares
 * ownership of its views and lends them out through const accessors.
 */
#pragma once

#include <memory>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"
#include "ViewContrller/ARSAuth/AuthViaCallViewModel.h"
#include "kits/CountdownLabel.h"
#include "kits/TooltipView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// The ARS calling screen: the number to key in, a 15-second countdown that
// turns into the call-again link when it ends (Next is enabled from then
// until the link restarts the count), and a tooltip that explains a
// blocked caller.
class AuthViaCallViewController final : public AutomaticallyKeyboardDissmissViewController,
                                        public ViewModelBased<AuthViaCallViewController, AuthViaCallViewModel>,
                                        public ViewControllerBased,
                                        public ThemeBackgroundProtocol<AuthViaCallViewController>,
                                        public NavigationButtonsProtocol<AuthViaCallViewController>,
                                        public TopProgressProtocol<AuthViaCallViewController>,
                                        public LeftTitleProtocol<AuthViaCallViewController>,
                                        public CustomerServiceCenterButtonProtocol<AuthViaCallViewController>,
                                        public BottomNextButtonProtocol<AuthViaCallViewController>,
                                        public BottomLogoProtocol {
public:
    // Takes no view model: the model is tied in through the ViewModelBased part, not handed over
    // at construction.
    AuthViaCallViewController();
    ~AuthViaCallViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;
    // (Re)starts the countdown.
    void startTimer();

    // In seconds, like linkDelay. Together they put the link at 15 + 0.1 = 15.1 seconds after a
    // start.
    static constexpr double countdownSeconds = 15;
    // The link shows this long after the count reaches its end.
    static constexpr double linkDelay = 0.1;

    // The accessors return a const reference to the stored pointer: a caller can change the view
    // but cannot put another in its place, and the reference is valid only while the controller
    // lives.
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    // Const, so it builds nothing and returns whatever the member holds. The introduction screen's
    // authNumberView() differs: it makes its card on the first call.
    const std::shared_ptr<ui::View>& authNumberView() const { return authNumberView_; }
    const std::shared_ptr<ui::Label>& authNumberLabel() const { return authNumberLabel_; }
    const std::shared_ptr<ui::Label>& notCallLabel() const { return notCallLabel_; }
    const std::shared_ptr<ui::ImageView>& infoImageView() const { return infoImageView_; }
    const std::shared_ptr<kits::TooltipView>& tipView() const { return tipView_; }
    const std::shared_ptr<kits::CountdownLabel>& timerLabel() const { return _timerLabel; }
    const std::shared_ptr<ui::View>& timerUnderlineView() const { return _timerUnderlineView; }
    const std::shared_ptr<ui::Label>& callingDescriptionLabel() const { return callingDescriptionLabel_; }

    // A literal, so it does not follow a rename of the class.
    std::string className() const override { return "AuthViaCallViewController"; }

private:
    void refreshTexts();
    void showCallAgainLink();

    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<ui::View> authNumberView_;
    // The one view here without a public accessor, so code outside the class cannot reach it by
    // name.
    std::shared_ptr<ui::Label> numberCaption_;
    std::shared_ptr<ui::Label> authNumberLabel_;
    std::shared_ptr<ui::Label> notCallLabel_;
    std::shared_ptr<ui::ImageView> infoImageView_;
    std::shared_ptr<kits::TooltipView> tipView_;
    std::shared_ptr<kits::CountdownLabel> _timerLabel;
    std::shared_ptr<ui::View> _timerUnderlineView;
    std::shared_ptr<ui::Label> callingDescriptionLabel_;
};

}  // namespace qev
