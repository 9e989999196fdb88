/*
 * Declares the ARS introduction screen with the same base and parts as AuthViaCallViewController,
 * paired here with RecieveCallViewModel. The plain labels exist from construction on, so their
 * accessors are const; the two card accessors are not, because the first call to each builds its
 * card. The setup overrides build on one another: the views placed by addSubviews are the ones
 * that makeConstraints positions and the bind steps fill.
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
#include "ViewContrller/ARSAuth/RecieveCallViewModel.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// The ARS introduction: what will happen, the number to key in during the
// call, and the name and phone number of the person being verified.
class RecieveCallViewController final : public AutomaticallyKeyboardDissmissViewController,
                                        public ViewModelBased<RecieveCallViewController, RecieveCallViewModel>,
                                        public ViewControllerBased,
                                        public ThemeBackgroundProtocol<RecieveCallViewController>,
                                        public NavigationButtonsProtocol<RecieveCallViewController>,
                                        public TopProgressProtocol<RecieveCallViewController>,
                                        public LeftTitleProtocol<RecieveCallViewController>,
                                        public CustomerServiceCenterButtonProtocol<RecieveCallViewController>,
                                        public BottomNextButtonProtocol<RecieveCallViewController>,
                                        public BottomLogoProtocol {
public:
    RecieveCallViewController();
    ~RecieveCallViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    // Copies the name and phone number once and follows the number to key in.
    void bindData() override;
    void bindAction() override;

    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    // The first call needs the view model to be set, since it subscribes the caption to language
    // changes.
    const std::shared_ptr<ui::View>& authNumberView();
    const std::shared_ptr<ui::Label>& authNumberLabel() const { return authNumberLabel_; }
    // Has the same need for the view model on its first call. It adds the two captions itself;
    // addSubviews adds the values.
    const std::shared_ptr<ui::View>& authExplainView();
    const std::shared_ptr<ui::Label>& ownerLabel() const { return ownerLabel_; }
    const std::shared_ptr<ui::Label>& phoneNumberLabel() const { return phoneNumberLabel_; }

    std::string className() const override { return "RecieveCallViewController"; }

private:
    // Runs when the screen first becomes visible and after each language change.
    void refreshTexts();

    std::shared_ptr<ui::Label> descriptionLabel_;
    // Null until authNumberView() has run, so the other methods go through the accessor and not
    // the member.
    std::shared_ptr<ui::View> authNumberView_;
    std::shared_ptr<ui::Label> numberCaption_;
    std::shared_ptr<ui::Label> authNumberLabel_;
    std::shared_ptr<ui::View> authExplainView_;
    // Both captions are made together with authExplainView_ and are null before that.
    std::shared_ptr<ui::Label> nameCaption_;
    std::shared_ptr<ui::Label> phoneCaption_;
    std::shared_ptr<ui::Label> ownerLabel_;
    std::shared_ptr<ui::Label> phoneNumberLabel_;
};

}  // namespace qev
