/*
 * Checks how a button picks title, colour and image for its state, answers touches, lays out its
 * content and reports its size. Tests about values or size alone mostly make a loose button, while
 * those about touches and frames call placed(), which puts one at a known spot in the window and
 * logs the events it sends. Touches are aimed at the window in window coordinates, so hit testing
 * takes part in them. Expected frames are worked out from the measured title size and not written
 * as fixed numbers, so they hold for whatever font is in use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "gfx/Image.h"
#include "ui/Button.h"

namespace buttontests {

using controlstest::ControlsTest;
using ui::ControlEvent;
using ui::ControlState;

// Builds an opaque image at scale 3, so its size in points equals the argument: 18 points give 54
// x 54 pixels and 11664 bytes. The bytes all start at 255 and only the red one of each pixel is
// replaced, so the default is white and red 0 gives cyan.
gfx::Image squareImage(double points, std::uint8_t red = 255) {
    const int pixels = static_cast<int>(points * 3);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels * pixels * 4), 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
    return gfx::Image::fromRGBA(pixels, pixels, rgba, 3);
}

class ButtonTest : public ControlsTest {
protected:
    // A button in the window, with a log of the events it sent.
    std::shared_ptr<ui::Button> placed(ui::ButtonType type = ui::ButtonType::custom) {
        // The frame is centred on (160, 122) in the window, which is where the touch tests put the
        // finger. The button is 120 x 44, the numbers the layout tests calculate with.
        auto b = ui::Button::make(type);
        b->setFrame({100, 100, 120, 44});
        window->addSubview(b);
        b->addAction(
            [this](ui::Control&, ControlEvent e) {
                // Registered for every touch event but logging just these three, so moves of the
                // finger leave no entry and tests can compare the whole list.
                if (e == ControlEvent::touchUpInside) events.push_back("up inside");
                if (e == ControlEvent::touchUpOutside) events.push_back("up outside");
                if (e == ControlEvent::touchDown) events.push_back("down");
            },
            ui::ControlEvent::allTouchEvents);
        return b;
    }
    std::vector<std::string> events;
};

TEST_F(ButtonTest, PerStateValuesFallBackToNormal) {
    auto b = ui::Button::make();
    b->setTitle("확인", ControlState::normal);
    b->setTitle("누르는 중", ControlState::highlighted);
    b->setTitleColor(gfx::Color::red(), ControlState::disabled);
    const gfx::Image normalImage = squareImage(18);
    // Gets other pixels than the normal image, so that a lookup returning the wrong one of the two
    // would show.
    const gfx::Image selectedImage = squareImage(18, 0);
    b->setImage(normalImage, ControlState::normal);
    b->setImage(selectedImage, ControlState::selected);

    struct Case {
        ControlState state;
        std::string title;
        gfx::Color color;
        gfx::Image image;
    };
    // White is the colour of a custom button without one of its own for normal; only the disabled
    // state was given a colour here. Each property falls back separately: disabled has its own
    // colour but shows the normal title and image.
    const std::vector<Case> cases = {
        {ControlState::normal, "확인", gfx::Color::white(), normalImage},
        {ControlState::highlighted, "누르는 중", gfx::Color::white(), normalImage},
        {ControlState::disabled, "확인", gfx::Color::red(), normalImage},
        {ControlState::selected, "확인", gfx::Color::white(), selectedImage},
        // A combination that was not set shows normal, not one of its parts.
        {ControlState::selected | ControlState::highlighted, "확인", gfx::Color::white(), normalImage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        EXPECT_EQ(b->title(c.state), c.title);
        EXPECT_EQ(b->titleColor(c.state), c.color);
        EXPECT_EQ(b->image(c.state), c.image);
    }
    // With no normal value either, the fallback has nothing to return and the result is empty.
    EXPECT_FALSE(b->backgroundImage(ControlState::normal));

    // Removing the normal title leaves the states without one of their own
    // empty.
    b->setTitle(std::nullopt, ControlState::normal);
    // The fallback is looked up at the time of asking and not copied into the states when the
    // title is set.
    EXPECT_FALSE(b->title(ControlState::disabled));
    EXPECT_EQ(b->title(ControlState::highlighted), "누르는 중");
}

TEST_F(ButtonTest, SystemButtonsUseTheTintForTitles) {
    auto b = ui::Button::make(ui::ButtonType::system);
    window->addSubview(b);
    // The tint is set on the window and no title colour on the button, so the colour has to come
    // down the view tree. It is set after the button was added, so later changes must reach it
    // too.
    window->setTintColor(gfx::Color::green());
    EXPECT_EQ(b->titleColor(ControlState::normal), gfx::Color::green());
    b->setTitle("다음", ControlState::normal);
    EXPECT_EQ(b->titleLabel()->textColor(), gfx::Color::green());
}

TEST_F(ButtonTest, TheViewsShowTheCurrentState) {
    auto b = placed();
    b->setTitle("보내기", ControlState::normal);
    b->setTitle("보낼 수 없음", ControlState::disabled);
    b->setTitleColor(gfx::Color::black(), ControlState::normal);
    EXPECT_EQ(b->titleLabel()->text(), "보내기");
    EXPECT_EQ(b->titleLabel()->textColor(), gfx::Color::black());
    // The image view can be asked for without an image, but it stays hidden.
    EXPECT_TRUE(b->imageView()->isHidden());

    // The label changes at once, with no layout pass in between.
    b->setEnabled(false);
    EXPECT_EQ(b->titleLabel()->text(), "보낼 수 없음");
    EXPECT_EQ(b->currentTitle(), "보낼 수 없음");
    b->setEnabled(true);
    EXPECT_EQ(b->titleLabel()->text(), "보내기");
}

TEST_F(ButtonTest, HighlightedWhileTouchedAndTouchUpInsideOnLift) {
    auto b = placed();
    b->setTitle("송금", ControlState::normal);
    b->setTitle("송금 중", ControlState::highlighted);

    Finger finger(window, {160, 122});
    EXPECT_EQ(finger.view(), b);
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->titleLabel()->text(), "송금 중");
    // Still inside the button, so the highlight must survive the move.
    finger.moveTo({170, 125});
    EXPECT_TRUE(b->isHighlighted());
    finger.lift();
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(b->titleLabel()->text(), "송금");
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));
}

TEST_F(ButtonTest, LiftingFarOutsideIsNoTap) {
    auto b = placed();
    Finger finger(window, {160, 122});
    // The button ends at y = 144, so this is 256 points below it. The highlight goes while the
    // finger is still down, and the lift then counts as outside.
    finger.moveTo({160, 400});
    EXPECT_FALSE(b->isHighlighted());
    finger.lift();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up outside"}));
}

TEST_F(ButtonTest, DisabledButtonGetsNoTouches) {
    auto b = placed();
    b->setEnabled(false);
    Finger finger(window, {160, 122});
    // Hit testing passes over a disabled button, so the touch lands on another view or none, and
    // not even a touch-down is logged.
    EXPECT_NE(finger.view(), b);
    finger.lift();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(ButtonTest, ImageBeforeTitleCentredInTheContent) {
    auto b = placed();
    b->setTitle("언어", ControlState::normal);
    b->setImage(squareImage(18), ControlState::normal);
    b->layoutIfNeeded();
    const gfx::Size title = b->titleLabel()->intrinsicContentSize();
    const gfx::Rect image = b->imageView()->frame();
    const gfx::Rect label = b->titleLabel()->frame();
    EXPECT_EQ(image.size, (gfx::Size{18, 18}));
    // Image and title are centred as one block. With a title 30 wide the image would start at (120
    // - 18 - 30) / 2 = 36 and the label at 54.
    EXPECT_DOUBLE_EQ(image.minX(), (120 - 18 - title.width) / 2);
    EXPECT_DOUBLE_EQ(label.minX(), image.maxX());
    // Each part is centred vertically by itself, at half of the height of 44.
    EXPECT_DOUBLE_EQ(image.midY(), 22);
    EXPECT_DOUBLE_EQ(label.midY(), 22);
    EXPECT_EQ(b->intrinsicContentSize(), (gfx::Size{18 + title.width, std::max(18.0, title.height)}));

    // Forced right to left: the image goes to the trailing side.
    b->setSemanticContentAttribute(ui::SemanticContentAttribute::forceRightToLeft);
    b->layoutIfNeeded();
    // The block starts at the same x as before; only the order of the parts inside it is reversed.
    EXPECT_DOUBLE_EQ(b->titleLabel()->frame().minX(), (120 - 18 - title.width) / 2);
    EXPECT_DOUBLE_EQ(b->imageView()->frame().minX(), b->titleLabel()->frame().maxX());
}

TEST_F(ButtonTest, InsetsAndAlignment) {
    auto b = placed();
    b->setTitle("확인", ControlState::normal);
    const gfx::Size title = b->titleLabel()->intrinsicContentSize();

    // The order is top, left, bottom, right, so the insets add 10 + 10 to the width and 5 + 5 to
    // the height.
    b->setContentEdgeInsets({5, 10, 5, 10});
    EXPECT_EQ(b->intrinsicContentSize(), (gfx::Size{title.width + 20, title.height + 10}));

    // Edge insets of a part move it without changing the button's size.
    b->setTitleEdgeInsets({0, 10, 0, -10});
    b->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(b->titleLabel()->frame().minX(), (120 - title.width) / 2 + 10);
    EXPECT_EQ(b->intrinsicContentSize(), (gfx::Size{title.width + 20, title.height + 10}));

    b->setTitleEdgeInsets({});
    b->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::left);
    b->setContentVerticalAlignment(ui::ContentVerticalAlignment::top);
    b->layoutIfNeeded();
    // Aligned to the corner, the title starts exactly at the content's left and top insets.
    EXPECT_EQ(b->titleLabel()->frame().origin, (gfx::Point{10, 5}));
    b->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::trailing);
    b->layoutIfNeeded();
    // Trailing is the right side here, so the title ends at 120 - 10 = 110.
    EXPECT_DOUBLE_EQ(b->titleLabel()->frame().maxX(), 110);
}

TEST_F(ButtonTest, StylingTheTitleLabelResizesTheButton) {
    auto b = ui::Button::make();
    b->setTitle("다음", ControlState::normal);
    const gfx::Size before = b->intrinsicContentSize();
    // Changed on the label directly, behind the button's back; the button must still report the
    // new size. Without image or insets that size is exactly the label's.
    b->titleLabel()->setFont(gfx::Font::boldSystemFont(30));
    const gfx::Size after = b->intrinsicContentSize();
    EXPECT_GT(after.width, before.width);
    EXPECT_GT(after.height, before.height);
    EXPECT_EQ(after, b->titleLabel()->intrinsicContentSize());
}

TEST_F(ButtonTest, AttributedTitleWinsOverThePlainTitle) {
    auto b = ui::Button::make();
    b->setTitle("plain", ControlState::normal);
    b->setAttributedTitle(gfx::AttributedString("꾸민 제목"), ControlState::normal);
    EXPECT_EQ(b->titleLabel()->text(), "꾸민 제목");
    // Setting the attributed title did not overwrite the plain one, so removing it brings "plain"
    // back.
    b->setAttributedTitle(std::nullopt, ControlState::normal);
    EXPECT_EQ(b->titleLabel()->text(), "plain");
}

}  // namespace buttontests
