/*
 * Shows an alert or action sheet as a dimmed view with a card of labels and buttons, and runs an
 * action's handler when its button is tapped. The controller keeps title, message and actions as
 * its own data; loadView builds the view from them, and later changes are pushed to the card only
 * if it exists. Changing the actions or the preferred one replaces the buttons as a whole. A tap
 * on a presented alert dismisses it with a fade first and calls the handler afterwards.
 */
#include "ui/AlertController.h"

#include <algorithm>
#include <stdexcept>

#include "gfx/Font.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TransitionContext.h"
#include "ui/Transitioning.h"
#include "ui/ViewAnimation.h"

namespace ui {

// ---- AlertAction

AlertAction::AlertAction(std::optional<std::string> title, AlertActionStyle style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

void AlertAction::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // An action not yet added has no alert to tell; rebuildButtons reads the flag when it makes
    // the button.
    if (auto alert = alert_.lock()) alert->refreshButton(*this);
}

// ---- the transition: a fade of the whole alert view (dimming included)

namespace {

// An animator serves one direction: presenting fades the incoming view from 0 to 1, dismissing
// fades the outgoing one to 0.
class AlertFadeAnimator : public AnimatedTransitioning {
public:
    explicit AlertFadeAnimator(bool presenting) : presenting_(presenting) {}
    double transitionDuration(const std::shared_ptr<TransitionContext>&) const override {
        return AlertController::fadeDuration;
    }
    void animateTransition(const std::shared_ptr<TransitionContext>& context) override {
        auto view = context->view(presenting_ ? TransitionContextKey::to : TransitionContextKey::from);
        if (presenting_ && view && context->containerView()) {
            // The incoming view gets its frame, its place in the container and alpha 0 before the
            // animation starts; a dismissal skips this and fades from the current alpha.
            view->setFrame(context->finalFrame(context->viewController(TransitionContextKey::to)));
            context->containerView()->addSubview(view);
            view->setAlpha(0);
        }
        // Copied so that the closure holds a bool instead of `this` and does not depend on the
        // animator's lifetime.
        const bool presenting = presenting_;
        View::animate(
            AlertController::fadeDuration, 0, AnimationOptions::curveEaseInOut,
            [view, presenting] {
                if (view) view->setAlpha(presenting ? 1 : 0);
            },
            [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
    }

private:
    bool presenting_;
};

// The actions' blue. On the white card of the light style the default tint
// (#007AFF) reads at 4.0:1, under the 4.5:1 a 17-point regular title needs;
// the platform's higher-contrast system blue (#0040DD, 7.6:1) reads. The dark
// style keeps the default tint, which reads at 5.7:1 on the black card.
gfx::Color alertActionTint() {
    static const gfx::Color tint = gfx::Color::dynamic(gfx::Color(0x00 / 255.0, 0x40 / 255.0, 0xDD / 255.0),
                                                       gfx::Color::systemBlue().resolved(gfx::Style::dark));
    return tint;
}

}  // namespace

// The overload with three controllers serves presentation, the one with a single controller
// dismissal.
class AlertController::Transitions : public ViewControllerTransitioningDelegate {
public:
    std::shared_ptr<AnimatedTransitioning> animationController(const std::shared_ptr<ViewController>&,
                                                               const std::shared_ptr<ViewController>&,
                                                               const std::shared_ptr<ViewController>&) override {
        return std::make_shared<AlertFadeAnimator>(true);
    }
    std::shared_ptr<AnimatedTransitioning> animationController(const std::shared_ptr<ViewController>&) override {
        return std::make_shared<AlertFadeAnimator>(false);
    }
};

// ---- the view: a dimmed full-screen view holding the card

class AlertController::CardView : public View {
public:
    CardView(AlertControllerStyle style, const gfx::Rect& frame) : View(frame), style_(style) {
        setBackgroundColor(gfx::Color::fromWhite(0, 0.4));
    }

    // Creates the card and labels. They are null until this has run, so it must come before
    // setButtons, layout and any text.
    void build() {
        card_ = View::make();
        card_->setBackgroundColor(gfx::Color::systemBackground());
        card_->layer()->setCornerRadius(14);
        // Button rows reach the card's edges, so clipping keeps them inside the rounded corners.
        card_->setClipsToBounds(true);
        card_->setTintColor(alertActionTint());
        card_->setAccessibilityIdentifier("AlertCard");
        addSubview(card_);
        title_ = Label::make();
        title_->setFont(gfx::Font::systemFont(17, gfx::Font::Weight::semibold));
        message_ = Label::make();
        message_->setFont(gfx::Font::systemFont(13));
        for (const auto& l : {title_, message_}) {
            l->setNumberOfLines(0);
            l->setTextAlignment(gfx::TextAlignment::center);
            card_->addSubview(l);
        }
    }

    void setButtons(std::vector<std::shared_ptr<Button>> buttons, bool sideBySide) {
        // The old buttons leave the card before the list is replaced; afterwards nothing here
        // would refer to them and they would stay beside the new ones.
        for (const auto& b : buttons_) b->removeFromSuperview();
        buttons_ = std::move(buttons);
        sideBySide_ = sideBySide;
        for (const auto& b : buttons_) card_->addSubview(b);
        setNeedsLayout();
    }

    // Stacks labels and buttons from the top with a running y, then sizes the card to where y
    // ended. An alert with only a title 20 points high and two buttons side by side: 20 + 20 + 4 +
    // 16 = 60, plus one row of 44, makes a card of 270 by 104.
    void layoutSubviews() override {
        View::layoutSubviews();
        const gfx::Rect b = bounds();
        const double width = style_ == AlertControllerStyle::alert ? 270 : std::max(0.0, b.size.width - 16);
        const double inner = width - 32;
        double y = 20;
        for (const auto& l : {title_, message_}) {
            // A label without text takes neither height nor gap.
            if (!l->text() || l->text()->empty()) {
                l->setHidden(true);
                continue;
            }
            l->setHidden(false);
            gfx::Size s = l->sizeThatFits({inner, 0});
            l->setFrame({16, y, inner, s.height});
            y += s.height + 4;
        }
        y += 16;
        const double rowHeight = 44;
        if (sideBySide_ && !buttons_.empty()) {
            const double w = width / static_cast<double>(buttons_.size());
            for (std::size_t i = 0; i < buttons_.size(); ++i) {
                buttons_[i]->setFrame({w * static_cast<double>(i), y, w, rowHeight});
            }
            y += rowHeight;
        } else {
            for (const auto& button : buttons_) {
                button->setFrame({0, y, width, rowHeight});
                y += rowHeight;
            }
        }
        const double height = y;
        if (style_ == AlertControllerStyle::alert) {
            card_->setFrame({(b.size.width - width) / 2, (b.size.height - height) / 2, width, height});
        } else {
            // Sits 8 points above the safe area: with a view 800 high, a bottom inset of 34 and a
            // card of 148, y is 610.
            card_->setFrame({8, b.size.height - safeAreaInsets().bottom - 8 - height, width, height});
        }
    }

    std::string className() const override { return "AlertView"; }

    AlertControllerStyle style_;
    std::shared_ptr<View> card_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> message_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool sideBySide_ = false;
};

// ---- AlertController

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle preferredStyle)
    : alertTitle_(std::move(title)),
      message_(std::move(message)),
      style_(preferredStyle),
      transitions_(std::make_shared<Transitions>()) {
    setModalPresentationStyle(ModalPresentationStyle::custom);
    setTransitioningDelegate(transitions_);
    if (alertTitle_) setTitle(*alertTitle_);
}

AlertController::~AlertController() = default;

void AlertController::loadView() {
    card_ = std::make_shared<CardView>(style_, Screen::main().bounds());
    setView(card_);
    // build() makes the labels that the next lines fill. Actions added before this point made no
    // buttons, so rebuildButtons catches up here.
    card_->build();
    card_->title_->setText(alertTitle_);
    card_->message_->setText(message_);
    rebuildButtons();
}

void AlertController::setAlertTitle(std::optional<std::string> title) {
    alertTitle_ = std::move(title);
    if (alertTitle_) setTitle(*alertTitle_);
    if (card_) {
        card_->title_->setText(alertTitle_);
        card_->setNeedsLayout();
    }
}

void AlertController::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    if (card_) {
        card_->message_->setText(message_);
        card_->setNeedsLayout();
    }
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    if (!action) throw std::invalid_argument("an alert cannot take a null action");
    // Adding the same action twice is ignored. The checks come before any change, so a refused
    // action leaves the alert as it was.
    if (std::find(actions_.begin(), actions_.end(), action) != actions_.end()) return;
    if (action->style() == AlertActionStyle::cancel) {
        for (const auto& a : actions_) {
            if (a->style() == AlertActionStyle::cancel) {
                throw std::invalid_argument("an alert can have only one cancel action");
            }
        }
    }
    // shared_from_this() needs the alert to be owned by a shared_ptr already, and throws
    // std::bad_weak_ptr otherwise.
    action->alert_ = std::static_pointer_cast<AlertController>(shared_from_this());
    actions_.push_back(action);
    rebuildButtons();
}

void AlertController::setPreferredAction(const std::shared_ptr<AlertAction>& action) {
    if (action && std::find(actions_.begin(), actions_.end(), action) == actions_.end()) {
        throw std::invalid_argument("the preferred action must be one of the alert's actions");
    }
    // Null is accepted and clears the preference, which gives the cancel action its bold title
    // back.
    preferred_ = action;
    rebuildButtons();
}

// Returns null for an action that is not in this alert. The button stays on the card until the
// next addAction or setPreferredAction, which puts new ones there.
std::shared_ptr<Button> AlertController::buttonForAction(const std::shared_ptr<AlertAction>& action) {
    loadViewIfNeeded();
    // Each button's tag is its action's index.
    for (const auto& b : card_->buttons_) {
        if (b->tag() >= 0 && static_cast<std::size_t>(b->tag()) < actions_.size() &&
            actions_[static_cast<std::size_t>(b->tag())] == action) {
            return b;
        }
    }
    return nullptr;
}

std::shared_ptr<Label> AlertController::titleLabel() {
    loadViewIfNeeded();
    return card_->title_;
}

std::shared_ptr<Label> AlertController::messageLabel() {
    loadViewIfNeeded();
    return card_->message_;
}

void AlertController::refreshButton(const AlertAction& action) {
    if (!card_) return;
    for (const auto& b : card_->buttons_) {
        // A negative tag turns into a huge unsigned value and fails the bound check.
        if (static_cast<std::size_t>(b->tag()) < actions_.size() &&
            actions_[static_cast<std::size_t>(b->tag())].get() == &action) {
            b->setEnabled(action.isEnabled());
        }
    }
}

void AlertController::rebuildButtons() {
    if (!card_) return;
    // Display order: the cancel action last when stacked, first when side
    // by side.
    std::vector<std::size_t> order;
    std::optional<std::size_t> cancel;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i]->style() == AlertActionStyle::cancel) {
            cancel = i;
        } else {
            order.push_back(i);
        }
    }
    // An alert given [Cancel, OK] shows 0, 1 side by side; given [A, Cancel, B] it stacks them as
    // 0, 2, 1.
    const bool sideBySide = style_ == AlertControllerStyle::alert && actions_.size() == 2;
    if (cancel) {
        if (sideBySide) {
            order.insert(order.begin(), *cancel);
        } else {
            order.push_back(*cancel);
        }
    }
    // The alert owns the card, the card its buttons, and they their closures; a strong pointer to
    // the alert in there would be a cycle that keeps it alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    std::vector<std::shared_ptr<Button>> buttons;
    for (std::size_t i : order) {
        const auto& action = actions_[i];
        auto button = Button::make(ButtonType::system);
        button->setTag(static_cast<int>(i));
        if (action->title()) button->setTitle(*action->title(), ControlState::normal);
        const bool bold = action == preferred_ || (action->style() == AlertActionStyle::cancel && !preferred_);
        button->titleLabel()->setFont(bold ? gfx::Font::systemFont(17, gfx::Font::Weight::semibold)
                                           : gfx::Font::systemFont(17));
        if (action->style() == AlertActionStyle::destructive) {
            button->setTitleColor(gfx::Color::systemRed(), ControlState::normal);
        }
        button->setEnabled(action->isEnabled());
        std::weak_ptr<AlertAction> weakAction = action;
        button->addAction(
            [weak, weakAction] {
                auto alert = std::static_pointer_cast<AlertController>(weak.lock());
                auto a = weakAction.lock();
                if (alert && a) alert->tapAction(a);
            },
            ControlEvent::touchUpInside);
        buttons.push_back(std::move(button));
    }
    card_->setButtons(std::move(buttons), sideBySide);
}

void AlertController::tapAction(const std::shared_ptr<AlertAction>& action) {
    // dismissing_ blocks further taps while the dismissal runs, so two quick taps run one handler
    // once.
    if (!action || !action->isEnabled() || dismissing_) return;
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) return;
    // Holds the action itself, so the handler can still run if the alert is gone by the time the
    // dismissal ends.
    auto run = [action] {
        if (action->handler()) action->handler()(*action);
    };
    // An alert that was not presented has nothing to dismiss, so the handler runs at once.
    if (!presentingViewController()) {
        run();
        return;
    }
    dismissing_ = true;
    std::weak_ptr<ViewController> weak = weak_from_this();
    dismiss(true, [weak, run] {
        // Cleared before the handler runs, so that a handler presenting this alert again gets one
        // that takes taps.
        if (auto alert = std::static_pointer_cast<AlertController>(weak.lock())) alert->dismissing_ = false;
        run();
    });
}

}  // namespace ui
