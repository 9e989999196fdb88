#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/Views/Popup/AlertDialogButton.h"
#include "Component/Views/Popup/AlertDialogContainerView.h"
#include "Component/Views/Popup/AlertDialogTransitionStyle.h"
#include "Component/Views/Popup/InteractiveTransition.h"
#include "Component/Views/Popup/PresentationManager.h"
#include "foundation/NotificationCenter.h"
#include "gfx/Image.h"
#include "ui/StackView.h"
#include "ui/ViewController.h"

namespace qev {

// The modal controller of every popup: a card holding a content
// controller's view (its child for the popup's whole life) above a row of
// popup buttons, over the blurred, dimmed overlay of its presentation.
//
// Buttons are placed when the popup first appears (added later, they stay
// in the list but never reach the screen); each but the first of a
// horizontal row shows its left separator. A tap on a button that
// dismisses on tap closes the popup first and runs the button's action once
// the dismissal has ended; other buttons run their action at once.
// Optionally a tap outside the card closes it, and a downward pan on the
// card drives the dismissal (InteractiveTransition).
//
// While a keyboard is up and the popup is the top controller, the card
// rises by half the keyboard's height (known from the last will-change-frame
// notification), and comes back when it hides; a rotation with the keyboard
// up centres it again. With `hideStatusBar` the status bar slides away once
// the popup has appeared.
//
// `completion` runs when the popup is destroyed (not when the dismissal
// ends); anything it throws is caught and logged, never thrown out of the
// destructor. Button actions and the completion must not hold the popup
// strongly. Make it with make(). Main thread only.
class AlertDialog : public ui::ViewController {
public:
    using Completion = std::function<void()>;

    AlertDialog(std::shared_ptr<ui::ViewController> viewController, bool hideStatusBar, double preferredWidth,
                Completion completion);
    ~AlertDialog() override;

    // The designated form.
    static std::shared_ptr<AlertDialog> make(std::shared_ptr<ui::ViewController> viewController,
                                             ui::LayoutAxis buttonAlignment, AlertDialogTransitionStyle transitionStyle,
                                             double preferredWidth, bool tapGestureDismissal, bool panGestureDismissal,
                                             bool hideStatusBar, Completion completion);
    // The standard popup: an AlertDialogDefaultViewController with the title,
    // the message and the image.
    static std::shared_ptr<AlertDialog> make(
        std::optional<std::string> title, std::optional<std::string> message, std::optional<gfx::Image> image,
        ui::LayoutAxis buttonAlignment,
        AlertDialogTransitionStyle transitionStyle = AlertDialogTransitionStyle::bounceUp, double preferredWidth = 340,
        bool tapGestureDismissal = false, bool panGestureDismissal = false, bool hideStatusBar = false,
        Completion completion = nullptr);

    // ---- buttons
    void addButton(std::shared_ptr<AlertDialogButton> button);
    void addButtons(const std::vector<std::shared_ptr<AlertDialogButton>>& buttons);
    const std::vector<std::shared_ptr<AlertDialogButton>>& buttons() const { return buttons_; }
    // Runs the action of the button at `index` without dismissing; an index
    // outside the list does nothing.
    void tapButtonWithIndex(int index);
    // What a placed button's touch-up-inside does.
    void buttonTapped(AlertDialogButton& button);

    // Dismisses the popup, animated; `completion` runs when it has ended.
    void dismiss(Completion completion = nullptr);
    void shake();

    // ---- parts and settings
    std::shared_ptr<AlertDialogContainerView> popupContainerView();
    const std::shared_ptr<ui::ViewController>& viewController() const { return viewController_; }
    ui::LayoutAxis buttonAlignment();
    // Sets the row's axis and lays the card out again, animated. The left
    // separators chosen when the buttons were placed stay.
    void setButtonAlignment(ui::LayoutAxis axis);
    AlertDialogTransitionStyle transitionStyle() const { return presentationManager_->transitionStyle(); }
    void setTransitionStyle(AlertDialogTransitionStyle style) { presentationManager_->setTransitionStyle(style); }
    const std::shared_ptr<PresentationManager>& presentationManager() const { return presentationManager_; }
    const std::shared_ptr<InteractiveTransition>& interactor();
    bool keyboardShiftsView() const { return keyboardShiftsView_; }
    void setKeyboardShiftsView(bool shifts) { keyboardShiftsView_ = shifts; }
    bool keyboardShown() const { return keyboardShown_; }
    std::optional<double> keyboardHeight() const { return keyboardHeight_; }
    bool hideStatusBar() const { return hideStatusBar_; }
    double preferredWidth() const { return preferredWidth_; }

    // ---- ui::ViewController
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return statusBarShouldBeHidden_; }
    ui::StatusBarAnimation preferredStatusBarUpdateAnimation() const override { return ui::StatusBarAnimation::slide; }

private:
    void setUp(ui::LayoutAxis buttonAlignment, AlertDialogTransitionStyle transitionStyle, bool tapGestureDismissal,
               bool panGestureDismissal);
    void appendButtons();
    void addObservers();
    void removeObservers();
    void centerPopup();
    void handleTap(ui::GestureRecognizer& sender);

    bool initialized_ = false;
    const bool hideStatusBar_;
    bool statusBarShouldBeHidden_ = false;
    const double preferredWidth_;
    Completion completion_;
    std::shared_ptr<PresentationManager> presentationManager_;
    std::shared_ptr<InteractiveTransition> interactor_;
    std::vector<std::shared_ptr<AlertDialogButton>> buttons_;
    bool keyboardShown_ = false;
    std::optional<double> keyboardHeight_;
    std::shared_ptr<ui::ViewController> viewController_;
    bool keyboardShiftsView_ = true;
    std::vector<foundation::NotificationCenter::Observer> observers_;
};

}  // namespace qev
