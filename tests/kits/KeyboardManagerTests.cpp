#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "KitsTestSupport.h"
#include "kits/KeyboardManager.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace kitstest_keyboard {

using kits::KeyboardManager;

// The default profile: an 844-point screen and a 336-point keyboard, so the
// keyboard's top edge is at 508.
constexpr double keyboardTop = 844 - 336;

class KitsKeyboardManagerTest : public kitstest::KitTest {
protected:
    std::shared_ptr<ui::TextField> field(const std::shared_ptr<ui::View>& parent, double y) {
        auto f = ui::TextField::make({20, y, 300, 40});
        parent->addSubview(f);
        return f;
    }
    KeyboardManager& manager = KeyboardManager::shared();
};

double presentedShift(const ui::View& view) {
    return -view.layer()->presentation()->affineTransform().ty;
}

TEST_F(KitsKeyboardManagerTest, MovesTheRootViewUpByThePartTheKeyboardCovers) {
    struct Case {
        double fieldY;
        double shift;
    };
    const std::vector<Case> cases = {{700, 700 + 40 - keyboardTop}, {480, 12}, {468, 0}, {100, 0}};
    manager.setEnable(true);
    for (const auto& c : cases) {
        SCOPED_TRACE("field at " + std::to_string(c.fieldY));
        auto f = field(root, c.fieldY);
        ASSERT_TRUE(f->becomeFirstResponder());
        advance(0.3);
        EXPECT_DOUBLE_EQ(manager.shift(), c.shift);
        EXPECT_DOUBLE_EQ(-root->transform().ty, c.shift);
        EXPECT_DOUBLE_EQ(f->convertTo(f->bounds(), nullptr).maxY(), std::min(c.fieldY + 40, keyboardTop));
        f->resignFirstResponder();
        advance(0.3);
        EXPECT_EQ(manager.shift(), 0);
        EXPECT_TRUE(root->transform().isIdentity());
        f->removeFromSuperview();
    }
}

TEST_F(KitsKeyboardManagerTest, MovesWithTheKeyboardsDuration) {
    manager.setEnable(true);
    auto f = field(root, 700);
    f->becomeFirstResponder();
    EXPECT_EQ(manager.adjustedView(), root);
    EXPECT_DOUBLE_EQ(presentedShift(*root), 0);  // the model is final, the screen follows
    advance(0.125);
    double halfway = presentedShift(*root);
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 232);
    advance(0.125);
    EXPECT_DOUBLE_EQ(presentedShift(*root), 232);

    ui::Keyboard::shared().hide();
    advance(0.125);
    EXPECT_GT(presentedShift(*root), 0);
    advance(0.125);
    EXPECT_DOUBLE_EQ(presentedShift(*root), 0);
    EXPECT_FALSE(f->isFirstResponder());
}

TEST_F(KitsKeyboardManagerTest, OffItMovesNothing) {
    auto f = field(root, 700);
    f->becomeFirstResponder();
    advance(0.3);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(manager.shift(), 0);
    EXPECT_TRUE(root->transform().isIdentity());

    // Switched on while the keyboard is up, it catches up; off, it puts back.
    manager.setEnable(true);
    advance(0.3);
    EXPECT_DOUBLE_EQ(manager.shift(), 232);
    manager.setEnable(false);
    advance(0.3);
    EXPECT_EQ(manager.shift(), 0);
    EXPECT_TRUE(root->transform().isIdentity());
}

TEST_F(KitsKeyboardManagerTest, ASwitchFromAnotherThreadTakesEffectOnTheMainQueue) {
    auto f = field(root, 700);
    f->becomeFirstResponder();
    std::thread([] { KeyboardManager::shared().setEnable(true); }).join();
    EXPECT_TRUE(manager.enable());
    EXPECT_EQ(manager.shift(), 0);
    advance(0.3);
    EXPECT_DOUBLE_EQ(manager.shift(), 232);
}

TEST_F(KitsKeyboardManagerTest, MovingToAnotherFieldAdjustsForIt) {
    manager.setEnable(true);
    auto low = field(root, 700);
    auto high = field(root, 300);
    auto lower = field(root, 750);
    low->becomeFirstResponder();
    advance(0.3);
    EXPECT_DOUBLE_EQ(manager.shift(), 232);

    high->becomeFirstResponder();
    advance(0.3);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(manager.shift(), 0);

    lower->becomeFirstResponder();
    advance(0.3);
    EXPECT_DOUBLE_EQ(manager.shift(), 282);
    EXPECT_DOUBLE_EQ(lower->convertTo(lower->bounds(), nullptr).maxY(), keyboardTop);
}

TEST_F(KitsKeyboardManagerTest, InsideAScrollViewItScrollsInstead) {
    manager.setEnable(true);
    auto scroll = ui::ScrollView::make({0, 100, 390, 744});
    scroll->setContentSize({390, 900});
    root->addSubview(scroll);
    auto inner = ui::View::make({0, 0, 390, 900});
    scroll->addSubview(inner);
    auto f = field(inner, 600);  // 700 to 740 on the screen

    f->becomeFirstResponder();
    advance(0.3);
    EXPECT_EQ(manager.adjustedView(), scroll);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 232);
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, 844 - keyboardTop);
    EXPECT_TRUE(root->transform().isIdentity());
    EXPECT_DOUBLE_EQ(f->convertTo(f->bounds(), nullptr).maxY(), keyboardTop);

    // The keyboard gone, the field just typed in stays in sight: the inset
    // goes back and the content stays as far up as the range without the
    // keyboard lets it (900 - 744, and the safe area's 34 at the bottom).
    f->resignFirstResponder();
    advance(0.3);
    EXPECT_EQ(scroll->contentOffset().y, 190);
    EXPECT_EQ(scroll->contentOffset().y, scroll->maximumContentOffset().y);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    EXPECT_EQ(manager.adjustedView(), nullptr);

    // Switched off, it puts the content back where it was.
    f->becomeFirstResponder();
    advance(0.3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 232);
    manager.setEnable(false);
    advance(0.3);
    EXPECT_EQ(scroll->contentOffset().y, 190);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
}

TEST_F(KitsKeyboardManagerTest, AScrollViewTheKeyboardCoversLetsWhatItCoversBeScrolledUp) {
    manager.setEnable(true);
    auto scroll = ui::ScrollView::make({0, 100, 390, 744});
    scroll->setContentSize({390, 744});
    root->addSubview(scroll);
    auto top = field(scroll, 20);
    auto bottom = field(scroll, 640);  // under the keyboard

    top->becomeFirstResponder();
    advance(0.3);
    EXPECT_EQ(manager.shift(), 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, 844 - keyboardTop);
    // The lowest field can be scrolled up above the keyboard.
    const double room = scroll->maximumContentOffset().y;
    EXPECT_GE(100 + 640 + 40 - room, 0);
    EXPECT_LE(100 + 640 + 40 - room, keyboardTop);

    // Scrolled by hand to the end, then the lowest field tapped: it is placed
    // from where the content is, above the keyboard.
    scroll->setContentOffset({0, room});
    bottom->becomeFirstResponder();
    advance(0.3);
    EXPECT_LE(bottom->convertTo(bottom->bounds(), nullptr).maxY(), keyboardTop);
    EXPECT_GE(bottom->convertTo(bottom->bounds(), nullptr).minY(), 100);

    top->resignFirstResponder();
    bottom->resignFirstResponder();
    advance(0.3);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    EXPECT_EQ(manager.adjustedView(), nullptr);
}

// A scroll view whose drags the test makes itself.
class DraggedScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;
    void flingBeyondTheEnd() {
        beginDragging();
        dragTo({0, -400});
        endDragging({0, 0});
    }
};

TEST_F(KitsKeyboardManagerTest, AScrollViewStillBouncingStopsBeforeTheFieldIsPlaced) {
    manager.setEnable(true);
    auto scroll = std::make_shared<DraggedScrollView>(gfx::Rect{0, 100, 390, 744});
    scroll->setContentSize({390, 900});
    root->addSubview(scroll);
    auto f = field(scroll, 760);

    scroll->flingBeyondTheEnd();
    advance(0.05);
    ASSERT_TRUE(scroll->isDecelerating());
    f->becomeFirstResponder();
    advance(0.3);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_DOUBLE_EQ(f->convertTo(f->bounds(), nullptr).maxY(), keyboardTop);
    // Where it stays: nothing carries it on.
    advance(2);
    EXPECT_DOUBLE_EQ(f->convertTo(f->bounds(), nullptr).maxY(), keyboardTop);
    // The keyboard gone, the form rests within its range.
    f->resignFirstResponder();
    advance(0.3);
    EXPECT_EQ(scroll->contentOffset().y, scroll->maximumContentOffset().y);
}

TEST_F(KitsKeyboardManagerTest, KeepsAnExistingTransformOfTheRootView) {
    manager.setEnable(true);
    root->setTransform(gfx::AffineTransform::translation(0, 10));
    auto f = field(root, 690);  // 700 to 740 with the root's own shift
    f->becomeFirstResponder();
    advance(0.3);
    EXPECT_DOUBLE_EQ(manager.shift(), 232);
    EXPECT_DOUBLE_EQ(root->transform().ty, 10 - 232);
    f->resignFirstResponder();
    advance(0.3);
    EXPECT_EQ(root->transform(), gfx::AffineTransform::translation(0, 10));
}

}  // namespace kitstest_keyboard
