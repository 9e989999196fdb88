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

    f->resignFirstResponder();
    advance(0.3);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    EXPECT_EQ(manager.adjustedView(), nullptr);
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
