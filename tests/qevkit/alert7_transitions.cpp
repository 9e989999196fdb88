/*
 * Plays popup transitions on a virtual clock and checks how they move, how long they run and when
 * the popup is really gone. The tests present a popup on the root screen of the shared fixture,
 * advance the clock to a moment just before or just after an expected end, and compare what is
 * shown with what the view already holds. The later tests feed a downward pan to the popup's
 * interactor, by hand or by a simulated drag, and check the progress, the decision to finish and
 * the animator that the presentation manager then hands out. Tests that loop over cases reuse one
 * screen, so each popup has to be gone before the next is presented.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/Views/Popup/AlertDialog.h"
#include "Component/Views/Popup/AlertDialogButton.h"
#include "Component/Views/Popup/InteractiveTransition.h"
#include "Component/Views/Popup/PresentationManager.h"
#include "Component/Views/Popup/TransitionAnimator.h"
#include "alert7_support.h"
#include "ui/Layer.h"

namespace alert7_transitions_test {

using alert7test::PopupTest;
using qev::AlertDialog;
using qev::AlertDialogTransitionStyle;
using qev::AnimationDirection;
using qev::InteractiveTransition;

class PopupTransitionTest : public PopupTest {
protected:
    // The Close button is added because the cancelled-pan test dismisses the popup by tapping that
    // caption. Pan dismissal is off unless asked for, which leaves the card without a gesture
    // recognizer.
    std::shared_ptr<AlertDialog> makePopup(AlertDialogTransitionStyle style, bool panDismissal = false) {
        auto popup = AlertDialog::make(std::string("Title"), std::nullopt, std::nullopt, ui::LayoutAxis::horizontal,
                                       style, 340, false, panDismissal);
        popup->addButton(qev::DefaultButton::make("Close"));
        return popup;
    }
    // Reads the presentation layer, the values on screen in the middle of an animation. The view's
    // own bounds and alpha jump to their end values as soon as an animation starts, so they can't
    // show its progress.
    static gfx::Rect shownBounds(const ui::View& view) { return view.layer()->presentation()->bounds(); }
    static double shownAlpha(const ui::View& view) { return view.layer()->presentation()->opacity(); }
};

TEST_F(PopupTransitionTest, ReportedDurations) {
    for (auto style : {AlertDialogTransitionStyle::bounceUp, AlertDialogTransitionStyle::bounceDown,
                       AlertDialogTransitionStyle::zoom, AlertDialogTransitionStyle::fade}) {
        EXPECT_DOUBLE_EQ(qev::makeTransitionAnimator(style, AnimationDirection::in)->transitionDuration(nullptr), 0.22);
        EXPECT_DOUBLE_EQ(qev::makeTransitionAnimator(style, AnimationDirection::out)->transitionDuration(nullptr), 0.2);
    }
    EXPECT_DOUBLE_EQ(qev::DismissInteractiveTransition().transitionDuration(nullptr), 0.32);
}

TEST_F(PopupTransitionTest, RawTransitionStyles) {
    for (int raw = 0; raw <= 3; ++raw) {
        // The assertion has to stop the test before the optional is dereferenced, since reading an
        // empty one is undefined behaviour.
        auto style = qev::AlertDialogTransitionStyle_fromRawValue(raw);
        ASSERT_TRUE(style.has_value());
        EXPECT_EQ(qev::rawValue(*style), raw);
    }
    for (int raw : {-1, 4, 99}) EXPECT_FALSE(qev::AlertDialogTransitionStyle_fromRawValue(raw).has_value());
}

// Presenting runs 0.6 s (longer than the 0.22 s it reports) from one
// screen below (bounce up) or above (bounce down); dismissing moves the
// content away by the popup's height and fades it over 0.2 s.
TEST_F(PopupTransitionTest, BouncesComeFromTheirSideAndLeaveTowardsIt) {
    struct Case {
        AlertDialogTransitionStyle style;
        // Sign of the bounds origin, not of the movement on screen: an origin of -844 draws the
        // content 844 lower, so -1 means one screen below and 1 means one screen above.
        double sign;
    };
    for (const auto& c :
         {Case{AlertDialogTransitionStyle::bounceUp, -1}, Case{AlertDialogTransitionStyle::bounceDown, 1}}) {
        auto popup = makePopup(c.style);
        screen->present(popup, true);
        const auto& view = *popup->view();
        EXPECT_NEAR(shownBounds(view).minY(), c.sign * 844, 1) << "starts one screen away";
        advance(0.3);
        EXPECT_NE(screen->presentedViewController(), nullptr);
        // 0.3 + 0.31 = 0.61 s, just past the 0.6 s run, so the content must have come to rest at
        // origin 0.
        advance(0.31);
        EXPECT_DOUBLE_EQ(shownBounds(view).minY(), 0);

        popup->dismiss();
        advance(0.1);
        EXPECT_GT(std::abs(shownBounds(view).minY()), 0);
        EXPECT_LT(shownAlpha(view), 1);
        // Halfway through the 0.2 s the view already holds the end values, while the two checks
        // above see the presentation layer still on its way.
        EXPECT_DOUBLE_EQ(view.bounds().minY(), c.sign * 844);
        EXPECT_DOUBLE_EQ(view.alpha(), 0);
        // 0.1 + 0.11 = 0.21 s passes the end of the dismissal and frees the screen for the next
        // case.
        advance(0.11);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
}

TEST_F(PopupTransitionTest, ZoomScalesAndFadeOnlyFades) {
    auto zoom = makePopup(AlertDialogTransitionStyle::zoom);
    screen->present(zoom, true);
    EXPECT_NEAR(zoom->view()->layer()->presentation()->affineTransform().a, 0.1, 1e-6);
    advance(0.61);
    EXPECT_TRUE(zoom->view()->transform3D().isIdentity());
    zoom->dismiss();
    advance(0.21);
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    auto fade = makePopup(AlertDialogTransitionStyle::fade);
    screen->present(fade, true);
    const auto& view = *fade->view();
    advance(0.3);
    // At 0.3 s the fade is still partial, which shows that it outlasts the 0.22 s it reports.
    EXPECT_GT(shownAlpha(view), 0);
    EXPECT_LT(shownAlpha(view), 1);
    EXPECT_DOUBLE_EQ(shownBounds(view).minY(), 0) << "no movement";
    EXPECT_TRUE(view.layer()->presentation()->transform().isIdentity());
    advance(0.31);
    EXPECT_DOUBLE_EQ(shownAlpha(view), 1);
}

TEST_F(PopupTransitionTest, TheManagerPicksTheAnimatorOfTheStyle) {
    auto popup = makePopup(AlertDialogTransitionStyle::bounceDown);
    const auto& manager = popup->presentationManager();
    // The call with three arguments asks for the presenting animator, the one with only the popup
    // for the dismissing one.
    EXPECT_NE(std::dynamic_pointer_cast<qev::BounceDownTransition>(manager->animationController(popup, screen, screen)),
              nullptr);
    auto out = std::dynamic_pointer_cast<qev::TransitionAnimator>(manager->animationController(popup));
    ASSERT_NE(std::dynamic_pointer_cast<qev::BounceDownTransition>(out), nullptr);
    EXPECT_EQ(out->direction(), AnimationDirection::out);
    EXPECT_EQ(manager->interactionControllerForDismissal(out), nullptr);
    // The manager goes by the popup's current style at each request, so a change made after
    // creation still takes effect.
    popup->setTransitionStyle(AlertDialogTransitionStyle::fade);
    EXPECT_NE(std::dynamic_pointer_cast<qev::FadeTransition>(manager->animationController(popup, screen, screen)),
              nullptr);
}

// ---- the pan

TEST_F(PopupTransitionTest, PanProgressIsClampedAndNeverNaN) {
    struct Case {
        double translation;
        double height;
        double progress;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 900 / 844 is about 1.07 and is cut to 1, and a negative translation gives 0. A zero height
    // gives 0 rather than the 1 that clamping an infinite quotient would produce, and NaN on
    // either side gives 0 as well.
    for (const auto& c :
         std::vector<Case>{{-100, 844, 0}, {900, 844, 1}, {422, 844, 0.5}, {100, 0, 0}, {nan, 844, 0}, {100, nan, 0}}) {
        const double p = InteractiveTransition::progress(c.translation, c.height);
        EXPECT_FALSE(std::isnan(p));
        EXPECT_DOUBLE_EQ(p, c.progress) << c.translation << " / " << c.height;
    }
    // Exactly 0.3 in single precision lies just above 0.3.
    EXPECT_GT(InteractiveTransition::progress(0.3 * 844, 844), InteractiveTransition::finishThreshold);
    EXPECT_LT(InteractiveTransition::progress(0.29 * 844, 844), InteractiveTransition::finishThreshold);
}

TEST_F(PopupTransitionTest, ShouldFinishFollowsTheLastChange) {
    auto popup = makePopup(AlertDialogTransitionStyle::bounceUp, true);
    screen->present(popup, true);
    advance(1);
    auto interactor = popup->interactor();
    // 0.3 * 844 = 253.2 just passes the threshold through the single precision rounding shown
    // above; 0.29 * 844 = 244.76 then takes the decision back.
    interactor->handlePan(ui::GestureRecognizerState::changed, 0.3 * 844);
    EXPECT_TRUE(interactor->shouldFinish());
    interactor->handlePan(ui::GestureRecognizerState::changed, 0.29 * 844);
    EXPECT_FALSE(interactor->shouldFinish());
    interactor->handlePan(ui::GestureRecognizerState::changed, 0.5 * 844);
    interactor->handlePan(ui::GestureRecognizerState::cancelled, 0.5 * 844);
    EXPECT_FALSE(interactor->hasStarted());
    EXPECT_TRUE(interactor->shouldFinish()) << "kept after a cancelled pan";
    // A later dismissal by a button then gets the pan's animator, without
    // the interaction.
    const auto& manager = popup->presentationManager();
    EXPECT_NE(std::dynamic_pointer_cast<qev::DismissInteractiveTransition>(manager->animationController(popup)),
              nullptr);
    EXPECT_EQ(manager->interactionControllerForDismissal(nullptr), nullptr);
    driver.tap("Close");
    // A plain bounce out would have ended after 0.2 s. The popup is still there at 0.31 s and gone
    // at 0.33 s, which brackets the 0.32 s run.
    advance(0.31);
    EXPECT_NE(screen->presentedViewController(), nullptr) << "the interactive animator runs 0.32 s";
    advance(0.02);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// Dragging the card down 40 % of the screen and letting go dismisses the
// popup; 20 % takes it back.
TEST_F(PopupTransitionTest, ReleasingPastTheThresholdFinishesBelowItCancels) {
    struct Case {
        double fraction;
        bool dismissed;
    };
    for (const auto& c : {Case{0.2, false}, Case{0.4, true}}) {
        auto popup = makePopup(AlertDialogTransitionStyle::bounceUp, true);
        screen->present(popup, true);
        advance(1);
        // The drags cover 168.8 and 337.6 of 844, a progress of 0.2 and 0.4 on either side of the
        // 0.3 threshold.
        driver.drag(popup->popupContainerView()->stackView(), 0, c.fraction * 844, 800);
        EXPECT_FALSE(popup->interactor()->hasStarted());
        EXPECT_DOUBLE_EQ(popup->interactor()->completionSpeed(), 0.55);
        advance(1);
        EXPECT_EQ(screen->presentedViewController() == nullptr, c.dismissed) << c.fraction;
        if (!c.dismissed) {
            // A cancelled pan leaves the popup up, so it is dismissed here to clear the screen for
            // the next case.
            popup->dismiss();
            advance(1);
        }
    }
}

TEST_F(PopupTransitionTest, WithoutPanDismissalTheCardHasNoPan) {
    auto popup = makePopup(AlertDialogTransitionStyle::bounceUp);
    screen->present(popup, true);
    advance(1);
    EXPECT_TRUE(popup->popupContainerView()->stackView()->gestureRecognizers().empty());
    // 422 of 844 would be well past the threshold if a pan were attached, so the popup staying up
    // shows that the drag reaches no interactor.
    driver.drag(popup->popupContainerView()->stackView(), 0, 0.5 * 844, 800);
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), popup);
}

TEST_F(PopupTransitionTest, APanOnAGonePopupDoesNothing) {
    // Built on its own with no popup attached, so a pan that begins has nothing to dismiss and
    // must not mark the interaction as started.
    InteractiveTransition interactor;
    interactor.handlePan(ui::GestureRecognizerState::began, 100);
    EXPECT_FALSE(interactor.hasStarted());
}

}  // namespace alert7_transitions_test
