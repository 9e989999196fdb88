/*
 * Declares a code-entry controller assembled from mixins: a base class handles the keyboard,
 * ViewModelBased ties in the view model, and each protocol template takes the class itself as its
 * argument. The controller owns the views, while the entered code and the rule that opens Next
 * live in InputAuthNumberViewModel. The two sides meet through that model's relays.
 */
#pragma once

#include <memory>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"
#include "Component/Views/TextField/LineInputTextField.h"
#include "ViewContrller/PhoneAuth/InputAuthNumberViewModel.h"
#include "kits/CountdownLabel.h"
#include "ui/Constraint.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// The SMS code screen: a six-digit code field (digits only, typed or
// pasted) with a three-minute countdown beside it (the field is switched
// off when it ends), the error label and the resend link below, and Next
// from six digits on.
class InputAuthNumberViewController final
    : public AutomaticallyKeyboardDissmissViewController,
      public ViewModelBased<InputAuthNumberViewController, InputAuthNumberViewModel>,
      public ViewControllerBased,
      public ThemeBackgroundProtocol<InputAuthNumberViewController>,
      public NavigationButtonsProtocol<InputAuthNumberViewController>,
      public TopProgressProtocol<InputAuthNumberViewController>,
      public LeftTitleProtocol<InputAuthNumberViewController>,
      public CustomerServiceCenterButtonProtocol<InputAuthNumberViewController>,
      public BottomNextButtonProtocol<InputAuthNumberViewController> {
public:
    InputAuthNumberViewController();
    ~InputAuthNumberViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    // The view model works out isAvailableToNext from its inputAuthNumber relay, so the typed code
    // has to reach that relay before Next can open.
    void bindData() override;
    // The model's re-request signal is a PublishRelay, which keeps nothing for late subscribers:
    // whoever reacts to it must be subscribed before the popup's button is pressed.
    void bindAction() override;
    // Counts 180 s down and switches the field off at the end.
    void startTimer();

    // The view model tests the code against its own literal 6, so a new length has to be changed
    // in both places.
    static constexpr std::size_t codeLimit = 6;
    static constexpr double countdownSeconds = 180;

    // These accessors return references to the controller's own pointers: callers can change the
    // view but not replace it, and must copy the pointer to keep it beyond the controller's life.
    const std::shared_ptr<ui::View>& authNumberField() const { return authNumberField_; }
    const std::shared_ptr<ui::Constraint>& topConstraintOfResendLabel() const { return _topConstraintOfResendLabel; }
    const std::shared_ptr<ui::Label>& authTitle() const { return authTitle_; }
    const std::shared_ptr<LineInputTextField>& authNumberTextField() const { return authNumberTextField_; }
    const std::shared_ptr<kits::CountdownLabel>& timerLabel() const { return _timerLabel; }
    const std::shared_ptr<ui::Label>& resendLabel() const { return _resendLabel; }
    const std::shared_ptr<ui::Label>& errorLabel() const { return _errorLabel; }

    std::string className() const override { return "InputAuthNumberViewController"; }

private:
    std::shared_ptr<ui::View> authNumberField_;
    // Null until a constraint is stored here, so check it before changing its constant.
    std::shared_ptr<ui::Constraint> _topConstraintOfResendLabel;
    std::shared_ptr<ui::Label> authTitle_;
    std::shared_ptr<LineInputTextField> authNumberTextField_;
    std::shared_ptr<kits::CountdownLabel> _timerLabel;
    std::shared_ptr<ui::Label> _resendLabel;
    std::shared_ptr<ui::Label> _errorLabel;
};

}  // namespace qev
