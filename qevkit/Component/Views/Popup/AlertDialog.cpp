/*
 * Shows a view controller's content as a card with buttons, a custom transition and optional
 * dismissal by tap or pan. The make functions construct the dialog and then run setUp, which
 * builds the view tree and the gestures. Buttons gather in buttons_ and enter the card at the
 * first viewWillAppear, so they have to be added before it. Notification observers live from
 * appearing to disappearing; their handlers record the keyboard's state, which centerPopup turns
 * into a vertical shift. The completion given to make runs when the dialog is destroyed, not when
 * its dismissal ends.
 */
#include "Component/Views/Popup/AlertDialog.h"

#include <exception>
#include <string>

#include "Component/Views/Popup/AlertDialogDefaultViewController.h"
#include "Component/Views/Popup/UIView+Popup.h"
#include "Component/Views/Popup/UIViewController+Visibility.h"
#include "foundation/Logger.h"
#include "ui/Application.h"
#include "ui/ConstraintMaker.h"
#include "ui/Keyboard.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewAnimation.h"

namespace qev {

// Only stores its arguments: weak_from_this is still empty during construction, so the wiring that
// needs it waits for setUp.
AlertDialog::AlertDialog(std::shared_ptr<ui::ViewController> viewController, bool hideStatusBar, double preferredWidth,
                         Completion completion)
    : hideStatusBar_(hideStatusBar),
      preferredWidth_(preferredWidth),
      completion_(std::move(completion)),
      viewController_(std::move(viewController)) {}

AlertDialog::~AlertDialog() {
    removeObservers();
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (!completion) return;
    // An exception that leaves a destructor ends the program, so whatever the callback throws is
    // logged and stops here.
    try {
        completion();
    } catch (const std::exception& error) {
        foundation::Logger::shared().warning(std::string("AlertDialog: completion failed: ") + error.what());
    } catch (...) {
        foundation::Logger::shared().warning("AlertDialog: completion failed");
    }
}

std::shared_ptr<AlertDialog> AlertDialog::make(std::shared_ptr<ui::ViewController> viewController,
                                               ui::LayoutAxis buttonAlignment,
                                               AlertDialogTransitionStyle transitionStyle, double preferredWidth,
                                               bool tapGestureDismissal, bool panGestureDismissal, bool hideStatusBar,
                                               Completion completion) {
    auto popup =
        std::make_shared<AlertDialog>(std::move(viewController), hideStatusBar, preferredWidth, std::move(completion));
    // Has to follow make_shared, because setUp calls shared_from_this.
    popup->setUp(buttonAlignment, transitionStyle, tapGestureDismissal, panGestureDismissal);
    return popup;
}

// Wraps the texts and the image in the default content controller and hands it to the other
// overload, so both kinds of dialog go through the same set-up.
std::shared_ptr<AlertDialog> AlertDialog::make(std::optional<std::string> title, std::optional<std::string> message,
                                               std::optional<gfx::Image> image, ui::LayoutAxis buttonAlignment,
                                               AlertDialogTransitionStyle transitionStyle, double preferredWidth,
                                               bool tapGestureDismissal, bool panGestureDismissal, bool hideStatusBar,
                                               Completion completion) {
    auto content = std::make_shared<AlertDialogDefaultViewController>();
    content->setTitleText(std::move(title));
    content->setMessageText(std::move(message));
    content->setImage(std::move(image));
    return make(content, buttonAlignment, transitionStyle, preferredWidth, tapGestureDismissal, panGestureDismissal,
                hideStatusBar, std::move(completion));
}

void AlertDialog::setUp(ui::LayoutAxis buttonAlignment, AlertDialogTransitionStyle transitionStyle,
                        bool tapGestureDismissal, bool panGestureDismissal) {
    // The manager and the pan gesture below receive the same interactor, which is how a drag can
    // drive the transition that the manager presents.
    presentationManager_ = std::make_shared<PresentationManager>(transitionStyle, interactor());
    interactor()->setViewController(weak_from_this());
    setTransitioningDelegate(presentationManager_);
    setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    setModalPresentationCapturesStatusBarAppearance(true);
    // Containment has a fixed order: addChild comes before the child's view is inserted, and
    // didMove after it.
    addChild(viewController_);

    auto container = popupContainerView();
    const auto& content = viewController_->view();
    // Index 0 puts the content ahead of what the stack already holds, such as the button row.
    container->stackView()->insertArrangedSubview(content, 0);
    // The content spans the card, so its texts wrap inside the card's
    // margins instead of sizing the card by their one-line width.
    content->makeConstraints([&](ui::ConstraintMaker& make) { make.width.equalTo(container->stackView()->width()); });
    container->buttonStackView()->setAxis(buttonAlignment);
    viewController_->didMove(shared_from_this());

    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    if (tapGestureDismissal) {
        auto tap = ui::TapGestureRecognizer::make();
        tap->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer& sender) {
            if (auto self = std::static_pointer_cast<AlertDialog>(weakSelf.lock())) self->handleTap(sender);
        });
        // Touches still reach the views under the recogniser, so controls in the card keep
        // working.
        tap->setCancelsTouchesInView(false);
        container->addGestureRecognizer(tap);
    }
    if (panGestureDismissal) {
        auto pan = ui::PanGestureRecognizer::make();
        std::weak_ptr<InteractiveTransition> weakInteractor = interactor();
        pan->addTarget(interactor(), [weakInteractor](ui::GestureRecognizer& sender) {
            if (auto interactor = weakInteractor.lock()) interactor->handlePan(sender);
        });
        pan->setCancelsTouchesInView(false);
        // The pan belongs to the card alone, while the tap sits on the whole container because it
        // has to notice touches outside the card.
        container->stackView()->addGestureRecognizer(pan);
    }
}

// Created on first use and then kept, so each caller gets the same object.
const std::shared_ptr<InteractiveTransition>& AlertDialog::interactor() {
    if (!interactor_) interactor_ = std::make_shared<InteractiveTransition>();
    return interactor_;
}

// The cast relies on loadView having installed an AlertDialogContainerView; a view of another type
// would make it undefined behaviour.
std::shared_ptr<AlertDialogContainerView> AlertDialog::popupContainerView() {
    return std::static_pointer_cast<AlertDialogContainerView>(view());
}

void AlertDialog::loadView() {
    setView(AlertDialogContainerView::make(ui::Screen::main().bounds(), preferredWidth_));
}

ui::LayoutAxis AlertDialog::buttonAlignment() {
    return popupContainerView()->buttonStackView()->axis();
}

void AlertDialog::setButtonAlignment(ui::LayoutAxis axis) {
    auto container = popupContainerView();
    container->buttonStackView()->setAxis(axis);
    UIView::popup_layoutIfNeededAnimated(container);
}

// ---- buttons

void AlertDialog::addButton(std::shared_ptr<AlertDialogButton> button) {
    // Null buttons are dropped here, so the code that walks buttons_ can dereference its entries
    // without a check.
    if (button) buttons_.push_back(std::move(button));
}

void AlertDialog::addButtons(const std::vector<std::shared_ptr<AlertDialogButton>>& buttons) {
    for (const auto& button : buttons) addButton(button);
}

void AlertDialog::appendButtons() {
    auto container = popupContainerView();
    const auto& stack = container->stackView();
    const auto& row = container->buttonStackView();
    // An empty row would otherwise still take part in the stack's arrangement.
    if (buttons_.empty()) stack->removeArrangedSubview(row);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const auto& button = buttons_[i];
        // In a horizontal row of three, the second and third buttons get a separator; in a
        // vertical one none does.
        button->setNeedsLeftSeparator(row->axis() == ui::LayoutAxis::horizontal && i > 0);
        row->addArrangedSubview(button);
        // The button holds this handler, so a strong capture would make the button keep itself
        // alive.
        std::weak_ptr<AlertDialogButton> weakButton = button;
        button->addTarget(
            weakSelf,
            [weakSelf, weakButton] {
                auto self = std::static_pointer_cast<AlertDialog>(weakSelf.lock());
                auto tapped = weakButton.lock();
                if (self && tapped) self->buttonTapped(*tapped);
            },
            ui::ControlEvent::touchUpInside);
    }
}

// For a button that dismisses, the action waits for the dismissal's completion, so it can present
// something else once the dialog is gone. Otherwise the action runs at once and the dialog stays.
// The action is copied first, so it does not depend on the button living that long.
void AlertDialog::buttonTapped(AlertDialogButton& button) {
    auto action = button.buttonAction();
    if (button.dismissOnTap()) {
        dismiss([action] {
            if (action) action();
        });
    } else if (action) {
        action();
    }
}

// Runs the button's action directly and never dismisses, whatever dismissOnTap says. An index out
// of range is ignored: with two buttons, -1 and 2 do nothing.
void AlertDialog::tapButtonWithIndex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= buttons_.size()) return;
    if (auto action = buttons_[static_cast<std::size_t>(index)]->buttonAction()) action();
}

void AlertDialog::dismiss(Completion completion) {
    ui::ViewController::dismiss(true, std::move(completion));
}

void AlertDialog::shake() {
    UIView::popup_shake(*popupContainerView());
}

void AlertDialog::handleTap(ui::GestureRecognizer& sender) {
    const auto& card = popupContainerView()->stackView();
    // The point is taken in the card's own coordinates, to match the bounds it is tested against.
    const gfx::Point point = sender.location(card.get());
    if (card->bounds().contains(point)) return;
    dismiss();
}

// ---- appearance

void AlertDialog::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    addObservers();
    // A dialog can appear more than once; without the flag each appearance would add the buttons'
    // targets again.
    if (!initialized_) {
        appendButtons();
        initialized_ = true;
    }
}

void AlertDialog::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Set before the update is requested, so the update finds the new value; the request sits in
    // an animation block so that the change is eased over 0.15 s.
    statusBarShouldBeHidden_ = hideStatusBar_;
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    ui::View::animate(0.15, [weakSelf] {
        if (auto self = weakSelf.lock()) self->setNeedsStatusBarAppearanceUpdate();
    });
}

void AlertDialog::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    removeObservers();
}

// ---- keyboard and rotation

void AlertDialog::addObservers() {
    // A second appearance must not double the handlers.
    removeObservers();
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // Wraps a captureless handler so that the dialog is locked for the length of the call, and a
    // notification arriving after its end is dropped.
    auto on = [weakSelf](void (*handler)(AlertDialog&, const foundation::Notification&)) {
        return [weakSelf, handler](const foundation::Notification& notification) {
            if (auto self = std::static_pointer_cast<AlertDialog>(weakSelf.lock())) handler(*self, notification);
        };
    };
    observers_.push_back(center.addObserver(ui::Application::deviceOrientationDidChangeNotification,
                                            on([](AlertDialog& self, const foundation::Notification&) {
                                                // Without a keyboard the offset is 0 in any
                                                // orientation, so there is nothing to recompute.
                                                if (self.keyboardShown_) self.centerPopup();
                                            })));
    observers_.push_back(center.addObserver(ui::Keyboard::willShowNotification,
                                            on([](AlertDialog& self, const foundation::Notification&) {
                                                // When this check fails, the flag and the card's
                                                // position both stay as they are.
                                                if (!UIViewController::isTopAndVisible(self)) return;
                                                self.keyboardShown_ = true;
                                                self.centerPopup();
                                            })));
    observers_.push_back(center.addObserver(ui::Keyboard::willHideNotification,
                                            on([](AlertDialog& self, const foundation::Notification&) {
                                                if (!UIViewController::isTopAndVisible(self)) return;
                                                self.keyboardShown_ = false;
                                                self.centerPopup();
                                            })));
    observers_.push_back(center.addObserver(ui::Keyboard::willChangeFrameNotification,
                                            on([](AlertDialog& self, const foundation::Notification& notification) {
                                                if (auto frame = ui::Keyboard::rect(
                                                        notification.userInfo, ui::Keyboard::frameEndUserInfoKey)) {
                                                    // Only stored here; the show, hide and rotation
                                                    // handlers apply it through centerPopup.
                                                    self.keyboardHeight_ = frame->size.height;
                                                }
                                            })));
}

// Clearing the tokens makes a repeated call do nothing, which matters because disappearing, the
// destructor and addObservers all come through here.
void AlertDialog::removeObservers() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    for (const auto& observer : observers_) center.removeObserver(observer);
    observers_.clear();
}

void AlertDialog::centerPopup() {
    // Until a keyboard frame has been reported there is no height to work with, and the card stays
    // put.
    if (!keyboardShiftsView_ || !keyboardHeight_) return;
    // A keyboard of height 300 moves the centre of the free area up by 150, so the constant
    // becomes -150; once it hides, 0 brings the card back to the middle.
    const double offset = keyboardShown_ ? -(*keyboardHeight_ / 2) : 0;
    auto container = popupContainerView();
    if (const auto& centerY = container->shadowContainerCenterYConstraint()) centerY->setConstant(offset);
    UIView::popup_layoutIfNeededAnimated(container);
}

}  // namespace qev
