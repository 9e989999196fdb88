/*
 * Tests the popup itself, from the card's layout and picture sizing to its buttons, keyboard
 * handling, lifetime, shake and the overlay behind it. An AlertDialog is made with its content,
 * given buttons, presented on the screen and left to settle before it is measured in window
 * coordinates. Where a change is animated, the tests separate the value that is set at once from
 * the presentation layer, which shows what is on screen at that moment. A popup lives as long as
 * someone holds it, so references kept by a test matter wherever destruction is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Component/Views/Popup/AlertDialog.h"
#include "Component/Views/Popup/AlertDialogButton.h"
#include "Component/Views/Popup/AlertDialogDefaultView.h"
#include "Component/Views/Popup/AlertDialogDefaultViewController.h"
#include "Component/Views/Popup/AlertDialogOverlayView.h"
#include "Component/Views/Popup/PresentationController.h"
#include "Component/Views/Popup/UIView+Popup.h"
#include "Component/Views/Popup/UIViewController+Visibility.h"
#include "alert7_support.h"
#include "ui/ConstraintMaker.h"
#include "ui/Layer.h"

namespace alert7_popup_test {

using alert7test::PopupTest;
using qev::AlertDialog;
using qev::AlertDialogButton;

// Makes an opaque white picture, four bytes per pixel. The width is converted to size_t first, so
// the product is not computed in int.
gfx::Image blankImage(int width, int height) {
    return gfx::Image::fromRGBA(width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 255));
}

class AlertDialogTest : public PopupTest {
protected:
    // A standard popup with `titles` as buttons, presented on the screen
    // and settled.
    std::shared_ptr<AlertDialog> present(const std::vector<std::string>& titles,
                                         ui::LayoutAxis axis = ui::LayoutAxis::horizontal, bool tapDismissal = false,
                                         bool panDismissal = false) {
        auto popup = AlertDialog::make(std::string("Title"), std::string("Message"), std::nullopt, axis,
                                       qev::AlertDialogTransitionStyle::bounceUp, 340, tapDismissal, panDismissal);
        // The buttons get no action. With an empty list the popup has no buttons at all, which one
        // of the cases below relies on.
        for (const auto& title : titles) popup->addButton(qev::DefaultButton::make(title));
        screen->present(popup, true);
        advance(1);
        return popup;
    }
};

// ---- layout and separators

TEST_F(AlertDialogTest, DefaultContentStacksTitleAndMessageInTheCard) {
    auto popup = present({"A", "B"});
    // The cast is unchecked. It is valid because a popup made from a title and a message has the
    // default view as its content.
    auto content = std::static_pointer_cast<qev::AlertDialogDefaultView>(popup->viewController()->view());
    // Positions are measured from the top of the content, so the checks do not depend on where the
    // card lies on the screen.
    const auto top = windowFrame(*content).minY();
    EXPECT_DOUBLE_EQ(windowFrame(*content->titleLabel()).minY() - top, 36) << "24 + a picture of 0 + 12";
    EXPECT_DOUBLE_EQ(windowFrame(*content->messageLabel()).minY(), windowFrame(*content->titleLabel()).maxY() + 4);
    EXPECT_DOUBLE_EQ(windowFrame(*content->titleLabel()).minX(), windowFrame(*content).minX() + 30);
    auto container = popup->popupContainerView();
    EXPECT_DOUBLE_EQ(windowFrame(*container->container()).maxY() - windowFrame(*container->stackView()).maxY(), 24);
    const auto a = windowFrame(*popup->buttons()[0]);
    const auto b = windowFrame(*popup->buttons()[1]);
    EXPECT_DOUBLE_EQ(b.minX() - a.maxX(), 6);
    EXPECT_FALSE(popup->buttons()[0]->needsLeftSeparator());
    EXPECT_TRUE(popup->buttons()[1]->needsLeftSeparator());
    EXPECT_DOUBLE_EQ(popup->buttons()[1]->leftSeparator()->alpha(), 1);
    // The screen is 844 points high, and its middle is 422.
    EXPECT_DOUBLE_EQ(windowFrame(*container->shadowContainer()).midY(), 422) << "centred on the screen";
}

TEST_F(AlertDialogTest, VerticalRowHasNoSeparatorsAndLaterButtonsNeverShow) {
    // The buttons are stacked, so the gap of 6 is measured from the bottom of the first to the top
    // of the second, and neither gets a left separator.
    auto popup = present({"A", "B"}, ui::LayoutAxis::vertical);
    EXPECT_FALSE(popup->buttons()[1]->needsLeftSeparator());
    EXPECT_DOUBLE_EQ(windowFrame(*popup->buttons()[1]).minY() - windowFrame(*popup->buttons()[0]).maxY(), 6);
    auto late = qev::DefaultButton::make("Late");
    popup->addButton(late);
    // Called by hand to imitate a second appearance. The late button is in the list, which now has
    // three entries, but even this does not put it into the row, so it has no superview.
    popup->viewWillAppear(false);
    EXPECT_EQ(popup->buttons().size(), 3u);
    EXPECT_EQ(late->superview(), nullptr);
    // A new alignment changes the axis, not the separators chosen before.
    popup->setButtonAlignment(ui::LayoutAxis::horizontal);
    advance(0.1);
    EXPECT_EQ(popup->buttonAlignment(), ui::LayoutAxis::horizontal);
    EXPECT_FALSE(popup->buttons()[1]->needsLeftSeparator());
}

TEST_F(AlertDialogTest, WithoutButtonsTheRowLeavesTheStack) {
    auto popup = present({});
    auto container = popup->popupContainerView();
    // The content is the one arranged view left. The button row is still a subview of the stack
    // but no longer takes part in its layout, so it adds no height or spacing.
    const auto& arranged = container->stackView()->arrangedSubviews();
    EXPECT_EQ(arranged.size(), 1u);
    EXPECT_EQ(container->buttonStackView()->superview(), container->stackView());
    EXPECT_GE(windowFrame(*container->container()).maxY() - windowFrame(*container->stackView()).maxY(), 24);
}

// ---- picture sizing

TEST_F(AlertDialogTest, PictureSizingFromTheImageAspect) {
    struct Case {
        std::optional<gfx::Image> image;
        double viewWidth;
        double height;
        double width;
    };
    // The expected height is the view's width times the image's height over its width: 280 * 140 /
    // 280 = 140 and 100 * 140 / 70 = 200. The expected width equals the image's own, 280 and 70.
    // No image, or one without pixels, gives 0 for both.
    const std::vector<Case> cases{
        {std::nullopt, 280, 0, 0},
        {blankImage(280, 140), 280, 140, 280},
        {blankImage(70, 140), 100, 200, 70},
        {gfx::Image(), 280, 0, 0},  // no pixels at all: no division by zero
    };
    for (const auto& c : cases) {
        auto view = ui::ImageView::make(c.image);
        // The frame's height of 10 has no influence on the expected results; the width is what
        // counts.
        view->setFrame({0, 0, c.viewWidth, 10});
        const double h = qev::UIImageView::popup_heightForImageView(*view);
        const double w = qev::UIImageView::popup_widthForImageView(*view);
        // A division by a zero image size would give infinity or NaN, which this check catches
        // before the values are compared.
        EXPECT_TRUE(std::isfinite(h) && std::isfinite(w));
        EXPECT_DOUBLE_EQ(h, c.height);
        EXPECT_DOUBLE_EQ(w, c.width);
    }
}

TEST_F(AlertDialogTest, AnImageIsCentredAtItsAspectAndFollowsTheLaidOutWidth) {
    auto popup =
        AlertDialog::make(std::string("T"), std::string("M"), blankImage(280, 140), ui::LayoutAxis::horizontal);
    popup->addButton(qev::DefaultButton::make("OK"));
    screen->present(popup, true);
    advance(1);
    auto content = std::static_pointer_cast<qev::AlertDialogDefaultView>(popup->viewController()->view());
    const auto picture = windowFrame(*content->imageView());
    EXPECT_DOUBLE_EQ(picture.size.width, 280);
    EXPECT_DOUBLE_EQ(picture.size.height, 140);
    EXPECT_DOUBLE_EQ(picture.midX(), windowFrame(*content).midX());
    // The constraint holds the height worked out from the laid-out width: 280 * 140 / 280 = 140.
    EXPECT_DOUBLE_EQ(content->imageHeightConstraint()->constant(), 140);
}

// ---- buttons

TEST_F(AlertDialogTest, ButtonLookHeightAndHighlightFade) {
    auto normal = qev::DefaultButton::make("A");
    // The second argument is the button's height. The other two leave it out, and the default, as
    // measured further down, is 52.
    auto low = qev::DestructiveButton::make("B", 44);
    auto cancel = qev::CancelButton::make("C");
    // The intrinsic size is a fixed 1 x 1 whatever the title says, so a button's real size has to
    // come from constraints.
    EXPECT_EQ(normal->intrinsicContentSize(), gfx::Size(1, 1));
    EXPECT_EQ(low->intrinsicContentSize(), gfx::Size(1, 1));
    EXPECT_EQ(cancel->titleColor(), gfx::Color::lightGray());
    EXPECT_EQ(cancel->buttonColor(), qev::UIColor::primary::main_light::green2());
    EXPECT_DOUBLE_EQ(normal->layer()->cornerRadius(), 25);
    // The colour is passed on to the separator view, so it can be read back from the button and
    // from the view alike.
    normal->setSeparatorColor(gfx::Color::red());
    EXPECT_EQ(normal->separatorColor(), gfx::Color::red());
    EXPECT_EQ(normal->leftSeparator()->backgroundColor(), gfx::Color::red());

    // Outside a row (a row of equal shares would even them out).
    for (const auto& button : std::vector<std::shared_ptr<AlertDialogButton>>{normal, low}) {
        // The buttons go straight into the screen's view, with the width and position given here
        // and the height left to the button's own constraint.
        screen->view()->addSubview(button);
        button->makeConstraints([](ui::ConstraintMaker& make) {
            make.left.top.equalToSuperview().offset(100);
            make.width.equalTo(100);
        });
    }
    advance(0.1);
    EXPECT_DOUBLE_EQ(windowFrame(*normal).size.height, 52);
    EXPECT_DOUBLE_EQ(windowFrame(*low).size.height, 44);
    // The setter is followed by a forced layout to show that not even this applies the new height
    // to a button already set up.
    low->setButtonHeight(80);
    low->setNeedsLayout();
    advance(0.1);
    EXPECT_DOUBLE_EQ(windowFrame(*low).size.height, 44) << "the height is fixed when the button is set up";

    normal->setHighlighted(true);
    // The layer's own opacity jumps to 0.5 at once, while the presentation layer is still on its
    // way there.
    EXPECT_DOUBLE_EQ(normal->layer()->opacity(), 0.5);
    advance(0.04);
    // Halfway from 1 to 0.5 is 0.75, reached after 0.04 s of a 0.08 s fade.
    EXPECT_NEAR(normal->layer()->presentation()->opacity(), 0.75, 0.01);
    normal->setHighlighted(false);  // from what is on screen now, back to 1
    // Read with no time passed in between: the way back has to start at 0.75. Starting from 0.5 or
    // 1 would show as a jump.
    EXPECT_NEAR(normal->layer()->presentation()->opacity(), 0.75, 0.01);
    advance(0.08);
    EXPECT_DOUBLE_EQ(normal->layer()->presentation()->opacity(), 1);
}

TEST_F(AlertDialogTest, ButtonsThatStayAndTappingByIndex) {
    int stayed = 0;
    int indexed = 0;
    auto popup = AlertDialog::make(std::string("T"), std::nullopt, std::nullopt, ui::LayoutAxis::horizontal);
    // The false makes this a button that leaves the popup open. With no dismissal to wait for, its
    // action runs within the tap.
    popup->addButton(qev::DefaultButton::make("Stay", 52, false, [&] { ++stayed; }));
    popup->addButton(qev::DefaultButton::make("Index", 52, true, [&] { ++indexed; }));
    screen->present(popup, true);
    advance(1);
    driver.tap("Stay");
    EXPECT_EQ(stayed, 1) << "runs at once";
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), popup);
    // With two buttons the valid indices are 0 and 1, so 2 is the first one past the end.
    for (int index : {-1, 2, 99}) popup->tapButtonWithIndex(index);
    EXPECT_EQ(stayed + indexed, 1) << "outside the list nothing happens";
    // This button would close the popup if tapped on screen. Called by index, its action runs at
    // once and the popup stays.
    popup->tapButtonWithIndex(1);
    EXPECT_EQ(indexed, 1);
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), popup) << "by index never dismisses";
}

TEST_F(AlertDialogTest, TapOutsideTheCardClosesOnlyWhenAskedFor) {
    // The third argument turns on closing by a tap outside the card.
    auto popup = present({"A"}, ui::LayoutAxis::horizontal, true);
    driver.tap("Title");
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), popup) << "a tap on the card";
    // The point is near the top left corner, well clear of the card in the middle of the screen.
    driver.tapAt({20, 60});
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    popup.reset();

    // The same tap on a popup made without tap dismissal must leave it in place.
    auto plain = present({"A"});
    driver.tapAt({20, 60});
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), plain);
}

// ---- keyboard and status bar

TEST_F(AlertDialogTest, TheCardRisesByHalfTheKeyboardAndComesBack) {
    auto popup = present({"A"});
    const auto& centerY = popup->popupContainerView()->shadowContainerCenterYConstraint();
    // The resting position is stored before the keyboard comes, so that the shift can be measured
    // against it.
    const double centred = windowFrame(*popup->popupContainerView()->shadowContainer()).midY();
    driver.showKeyboard();
    EXPECT_TRUE(popup->keyboardShown());
    // A negative constant moves the card up. 168 is half of a keyboard height of 336, and the
    // constant is set at once, while the card's frame follows with the next layout.
    EXPECT_DOUBLE_EQ(centerY->constant(), -168);
    advance(0.1);
    EXPECT_DOUBLE_EQ(windowFrame(*popup->popupContainerView()->shadowContainer()).midY(), centred - 168);
    driver.rotate(ui::DeviceOrientation::landscapeLeft);
    advance(0.5);
    // Held sideways the keyboard is 209 high: the card rises by half that.
    EXPECT_DOUBLE_EQ(centerY->constant(), -209.0 / 2) << "centred again with the latest height";
    // On its side the screen is 390 high, so the keyboard's top edge is at 390 - 209 = 181, and
    // the card must end at or above it.
    EXPECT_LE(windowFrame(*popup->popupContainerView()->shadowContainer()).maxY(), 390 - 209) << "above the keyboard";
    driver.rotate(ui::DeviceOrientation::portrait);
    advance(0.5);
    // Turned back with the keyboard still up, the shift has to be worked out again from the
    // portrait height and not kept from landscape.
    EXPECT_DOUBLE_EQ(centerY->constant(), -168);
    driver.hideKeyboard();
    EXPECT_DOUBLE_EQ(centerY->constant(), 0);

    // With shifting turned off, the keyboard appears again but the constant stays 0.
    popup->setKeyboardShiftsView(false);
    driver.showKeyboard();
    EXPECT_DOUBLE_EQ(centerY->constant(), 0);
}

TEST_F(AlertDialogTest, APopupCoveredByAnotherIgnoresTheKeyboard) {
    auto lower = present({"A"});
    auto upper = AlertDialog::make(std::string("Upper"), std::nullopt, std::nullopt, ui::LayoutAxis::horizontal);
    // Presented from the lower popup, so the lower one is still in the hierarchy but no longer on
    // top.
    lower->present(upper, true);
    advance(1);
    EXPECT_FALSE(qev::UIViewController::isTopAndVisible(*lower));
    EXPECT_TRUE(qev::UIViewController::isTopAndVisible(*upper));
    driver.showKeyboard();
    // Both popups could receive the keyboard's notification, but the lower one must not even
    // record it, or it would be moved out of place when the upper one leaves.
    EXPECT_FALSE(lower->keyboardShown());
    EXPECT_DOUBLE_EQ(lower->popupContainerView()->shadowContainerCenterYConstraint()->constant(), 0);
    EXPECT_DOUBLE_EQ(upper->popupContainerView()->shadowContainerCenterYConstraint()->constant(), -168);
}

TEST_F(AlertDialogTest, HideStatusBarSlidesItAwayOnceAppeared) {
    // The last argument asks for the status bar to be hidden. The two before it are tap and pan
    // dismissal, both off.
    auto popup = AlertDialog::make(std::string("T"), std::nullopt, std::nullopt, ui::LayoutAxis::horizontal,
                                   qev::AlertDialogTransitionStyle::bounceUp, 340, false, false, true);
    screen->present(popup, true);
    // Presenting alone must not hide the bar yet; that happens once the popup has appeared.
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    advance(1);
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    EXPECT_EQ(ui::Application::shared().statusBarUpdateAnimation(), ui::StatusBarAnimation::slide);
}

// ---- life

TEST_F(AlertDialogTest, CompletionRunsAtDestructionAndNeverThrowsOutOfIt) {
    int completed = 0;
    {
        // The completion is the last argument and belongs to the popup's lifetime: closing it on
        // screen does not run it.
        auto popup = AlertDialog::make(std::string("T"), std::nullopt, std::nullopt, ui::LayoutAxis::horizontal,
                                       qev::AlertDialogTransitionStyle::bounceUp, 340, false, false, false,
                                       [&] { ++completed; });
        popup->addButton(qev::DefaultButton::make("Close"));
        screen->present(popup, true);
        advance(1);
        driver.tap("Close");
        advance(1);
        EXPECT_EQ(completed, 0) << "the test still holds it";
    }
    // The end of the scope dropped the test's reference, the last one, so the popup was destroyed
    // and the completion ran once.
    EXPECT_EQ(completed, 1);
    // The popup is destroyed at the end of this block without having been presented, so its
    // completion runs and throws during destruction. Destructors are noexcept by default, and an
    // exception leaving one would end the program, so it has to be caught inside, and its text
    // goes to the log.
    EXPECT_NO_THROW({
        auto popup = AlertDialog::make(std::string("T"), std::nullopt, std::nullopt, ui::LayoutAxis::horizontal,
                                       qev::AlertDialogTransitionStyle::bounceUp, 340, false, false, false,
                                       [] { throw std::runtime_error("boom"); });
    });
    // Asserted, because back() on an empty list is undefined.
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("boom"), std::string::npos);
}

TEST_F(AlertDialogTest, ShakeReplacesAShakeAndEndsAtRest) {
    auto popup = present({"A"});
    const auto& layer = popup->popupContainerView()->layer();
    popup->shake();
    // The animation is stored under a fixed key, so a later shake takes the place of a running one
    // instead of adding to it.
    ASSERT_NE(layer->animation(qev::UIView::shakeKey), nullptr);
    EXPECT_DOUBLE_EQ(layer->animation(qev::UIView::shakeKey)->duration(), 0.3);
    advance(0.1);
    popup->shake();
    // The second shake starts at 0.1 s and ends at 0.4 s; this step goes to 0.41 s, just past its
    // end.
    advance(0.31);
    EXPECT_EQ(layer->animation(qev::UIView::shakeKey), nullptr);
    const auto translation = layer->presentation()->valueForKey("transform.translation.x");
    // The optional is asserted first because the next line dereferences it. std::get then throws
    // if the value is not a double.
    ASSERT_TRUE(translation.has_value());
    EXPECT_DOUBLE_EQ(std::get<double>(*translation), 0);
    const auto rotation = layer->presentation()->valueForKey("transform.rotation.z");
    ASSERT_TRUE(rotation.has_value());
    EXPECT_DOUBLE_EQ(std::get<double>(*rotation), 0);
}

// ---- overlay

TEST_F(AlertDialogTest, TheOverlayBlursAndDimsBehindAndFadesWithTheTransitions) {
    auto popup = AlertDialog::make(std::string("T"), std::nullopt, std::nullopt, ui::LayoutAxis::horizontal);
    popup->addButton(qev::DefaultButton::make("Close"));
    screen->present(popup, true);
    auto controller = std::dynamic_pointer_cast<qev::PresentationController>(popup->presentationController());
    ASSERT_NE(controller, nullptr);
    auto overlay = controller->overlay();
    EXPECT_EQ(controller->containerView()->subviews().front(), overlay) << "behind the popup";
    // The view's alpha is already at its final value. The fade shows in the presentation layer
    // alone, which is read next.
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    advance(0.11);
    // Half of 0.22 s has passed, so a linear fade would stand at 0.5, and the tolerance of 0.2
    // allows for a curve that is not linear.
    EXPECT_NEAR(overlay->layer()->presentation()->opacity(), 0.5, 0.2) << "fading in over 0.22 s";
    advance(1);
    EXPECT_EQ(overlay->frame(), controller->containerView()->bounds());
    EXPECT_EQ(overlay->blurView()->style(), kits::BlurView::Style::none);
    EXPECT_DOUBLE_EQ(overlay->blurRadius(), 8);
    // Live blur is off by default, so the overlay shows a still picture of what lies behind it,
    // which is why a snapshot of full screen size is expected below.
    EXPECT_FALSE(overlay->liveBlurEnabled());
    EXPECT_TRUE(overlay->blurView()->isDeepRendering());
    EXPECT_EQ(overlay->color(), gfx::Color::black());
    // The 0.7 is the strength of the black layer inside the overlay, separate from the alpha of
    // the overlay as a whole, which is 1 while shown.
    EXPECT_DOUBLE_EQ(overlay->opacity(), 0.7);
    EXPECT_EQ(overlay->blurView()->layer()->contents().size(), gfx::Size(390, 844)) << "a snapshot was taken";

    driver.tap("Close");
    // Checked with no time passed: the tap starts the dismissal, and the overlay's alpha takes its
    // final value as soon as the fade begins.
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0);
}

TEST_F(AlertDialogTest, VisibilityHelpers) {
    // A controller that is in no window and was not presented by anyone does not count as visible.
    auto loose = std::make_shared<ui::ViewController>();
    EXPECT_FALSE(qev::UIViewController::isVisible(*loose));
    EXPECT_TRUE(qev::UIViewController::isTopAndVisible(*screen));
    auto popup = present({"A"});
    // The screen was on top two lines earlier and loses that place as soon as a popup is presented
    // over it.
    EXPECT_FALSE(qev::UIViewController::isTopViewController(*screen));
    EXPECT_TRUE(qev::UIViewController::isTopAndVisible(*popup));
}

// The content controller's properties are its view's: what is set reads
// back, a title set to none reads none, and each change lays the content
// out again inside a 0.08 s animation.
TEST_F(AlertDialogTest, ContentPropertiesGoThroughTheView) {
    auto popup = present({"A"});
    // An unchecked cast again, valid because the popup was made from texts and so has the default
    // content controller.
    auto content = std::static_pointer_cast<qev::AlertDialogDefaultViewController>(popup->viewController());
    content->setTitleColor(gfx::Color::red());
    EXPECT_EQ(content->titleColor(), gfx::Color::red());
    EXPECT_EQ(content->standardView()->titleLabel()->textColor(), gfx::Color::red());
    content->setMessageColor(gfx::Color::blue());
    EXPECT_EQ(content->messageColor(), gfx::Color::blue());
    content->setMessageTextAlignment(gfx::TextAlignment::left);
    EXPECT_EQ(content->standardView()->messageLabel()->textAlignment(), gfx::TextAlignment::left);
    content->setTitleText(std::nullopt);
    // None must read back as none and not as an empty string.
    EXPECT_EQ(content->titleText(), std::nullopt);

    const auto before = windowFrame(*content->standardView()->messageLabel()).minY();
    content->setMessageText(std::string("A message long enough to wrap onto a second line inside the card"));
    const auto& label = *content->standardView()->messageLabel();
    // No time is advanced between the setter and this check, so the setter itself has laid the
    // content out; the label has its new frame while the animation is still running.
    EXPECT_LT(windowFrame(label).minY(), before) << "the title is gone, the message moves up";
    EXPECT_FALSE(label.layer()->animationKeys().empty()) << "animated";
    // 0.09 s is just past the 0.08 s animation, after which the label's layer must hold no
    // animation.
    advance(0.09);
    EXPECT_TRUE(label.layer()->animationKeys().empty());
}

TEST_F(AlertDialogTest, OverlaySwitches) {
    auto overlay = qev::AlertDialogOverlayView::make({0, 0, 100, 100});
    // A new overlay starts out transparent; in a presentation the transition brings it to 1.
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0);
    EXPECT_TRUE(overlay->blurEnabled());
    // Turning the blur off hides the blur view and does not remove it, so it is still there to be
    // shown again.
    overlay->setBlurEnabled(false);
    EXPECT_TRUE(overlay->blurView()->isHidden());
    // No colour is stored as clear, so the inner view has a background colour either way.
    overlay->setColor(std::nullopt);
    EXPECT_EQ(overlay->overlay()->backgroundColor(), gfx::Color::clear());
    // The opacity applies to the inner coloured view and so dims the background without fading the
    // blur.
    overlay->setOpacity(0);
    EXPECT_DOUBLE_EQ(overlay->overlay()->alpha(), 0);
    // Live blur switches the blur view to refreshing continuously in place of the single snapshot.
    overlay->setLiveBlur(true);
    EXPECT_TRUE(overlay->liveBlurEnabled());
    EXPECT_EQ(overlay->blurView()->refreshMode(), kits::BlurView::RefreshMode::continuous);
    // The blur view has to take the overlay's new size, from the origin and over the full 200 x
    // 50.
    overlay->resize({0, 0, 200, 50});
    EXPECT_EQ(overlay->blurView()->frame(), gfx::Rect(0, 0, 200, 50));
}

}  // namespace alert7_popup_test
