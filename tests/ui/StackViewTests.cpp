// Stack views: frames of each distribution and alignment, collapsing hidden
// views, custom spacing, arranged-view changes and sizing to content.

#include <gtest/gtest.h>

#include "ViewTestSupport.h"
#include "ui/ConstraintMaker.h"
#include "ui/StackView.h"

namespace stackviewtests {

using gfx::Rect;
using ui::StackViewAlignment;
using ui::StackViewDistribution;
using uicoretest::sized;

// The natural length with spacing is 40 + 10 + 100 + 10 + 60 = 220, and most expected numbers
// below start from it. Tests place the stack either with setFrame() or with constraints, then lay
// out before reading frames.
class StackViewTest : public uicoretest::CoreTest {
protected:
    // A horizontal stack of three views of natural widths 40, 100 and 60 and
    // height 20, spacing 10, placed by a frame.
    void SetUp() override {
        CoreTest::SetUp();
        root = makeScreen();
        a = sized(40, 20, "a");
        b = sized(100, 20, "b");
        c = sized(60, 20, "c");
        stack = ui::StackView::make({a, b, c});
        stack->setSpacing(10);
        root->addSubview(stack);
    }
    // Listed as a, b, c whatever the arrangement order is. The frames are relative to the stack,
    // so a stack at y 100 still has its views at y 0.
    std::vector<Rect> frames() const { return {a->frame(), b->frame(), c->frame()}; }

    std::shared_ptr<ui::View> root;
    std::shared_ptr<uicoretest::SizedView> a, b, c;
    std::shared_ptr<ui::StackView> stack;
};

TEST_F(StackViewTest, DistributionsShareTheLength) {
    struct Case {
        StackViewDistribution distribution;
        std::vector<Rect> expected;
    };
    // Of the 320 points, two spacings of 10 leave 300, or 100 each for fillEqually; natural widths
    // sum to 200, so the proportional factor is 1.5. With equalSpacing the gaps are what is left
    // over, (320 - 200) / 2 = 60, not the 10 that was set. With equalCentering the distance
    // between centres is 135, so the gaps differ: 65 and 55.
    const std::vector<Case> cases = {
        // The least hugging view (c) takes the extra 100.
        {StackViewDistribution::fill, {{0, 0, 40, 44}, {50, 0, 100, 44}, {160, 0, 160, 44}}},
        {StackViewDistribution::fillEqually, {{0, 0, 100, 44}, {110, 0, 100, 44}, {220, 0, 100, 44}}},
        // 300 points shared 40 : 100 : 60.
        {StackViewDistribution::fillProportionally, {{0, 0, 60, 44}, {70, 0, 150, 44}, {230, 0, 90, 44}}},
        {StackViewDistribution::equalSpacing, {{0, 0, 40, 44}, {100, 0, 100, 44}, {260, 0, 60, 44}}},
        // Centres at 20, 155 and 290.
        {StackViewDistribution::equalCentering, {{0, 0, 40, 44}, {105, 0, 100, 44}, {260, 0, 60, 44}}},
    };
    // Raising a and b to 251 singles out c as the view that stretches under fill; the first case
    // depends on it.
    a->setContentHuggingPriority(251, ui::LayoutAxis::horizontal);
    b->setContentHuggingPriority(251, ui::LayoutAxis::horizontal);
    stack->setFrame({0, 100, 320, 44});
    // One stack goes through all the distributions, so a constraint left over from the previous
    // case would show up as a wrong frame here.
    for (const auto& cs : cases) {
        stack->setDistribution(cs.distribution);
        window->layoutIfNeeded();
        EXPECT_EQ(frames(), cs.expected) << static_cast<int>(cs.distribution);
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(StackViewTest, AlignmentPlacesViewsAcrossTheAxis) {
    struct Case {
        StackViewAlignment alignment;
        double y, height;
    };
    const std::vector<Case> cases = {
        {StackViewAlignment::fill, 0, 50},
        {StackViewAlignment::leading, 0, 20},
        {StackViewAlignment::top, 0, 20},
        {StackViewAlignment::center, 15, 20},
        {StackViewAlignment::firstBaseline, 15, 20},
        {StackViewAlignment::trailing, 30, 20},
    };
    // The width equals the natural 220, so b stays at x 50 with width 100 and only y and height
    // depend on the alignment: (50 - 20) / 2 = 15 when centred, 50 - 20 = 30 when trailing.
    stack->setFrame({0, 0, 220, 50});
    for (const auto& cs : cases) {
        stack->setAlignment(cs.alignment);
        window->layoutIfNeeded();
        EXPECT_EQ(b->frame(), (Rect{50, cs.y, 100, cs.height})) << static_cast<int>(cs.alignment);
    }

    // A vertical stack centres across its width.
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setAlignment(StackViewAlignment::center);
    // The height of 80 is exactly three views of 20 and two spacings of 10, so nothing stretches;
    // a is centred at (200 - 40) / 2 = 80.
    stack->setFrame({0, 0, 200, 80});
    window->layoutIfNeeded();
    EXPECT_EQ(frames(), (std::vector<Rect>{{80, 0, 40, 20}, {50, 30, 100, 20}, {70, 60, 60, 20}}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(StackViewTest, AStackWithoutASizeHugsItsViews) {
    // Only the position is constrained; width and height have to come from the arranged views.
    stack->makeConstraints([](ui::ConstraintMaker& make) { make.left.top.equalToSuperview().offset(10); });
    window->layoutIfNeeded();
    EXPECT_EQ(stack->frame(), (Rect{10, 10, 220, 20}));

    // The popup's column: vertical, centred, as wide as the widest view.
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setAlignment(StackViewAlignment::center);
    stack->setSpacing(0);
    window->layoutIfNeeded();
    EXPECT_EQ(stack->frame(), (Rect{10, 10, 100, 60}));
    EXPECT_EQ(a->frame(), (Rect{30, 0, 40, 20}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(StackViewTest, HiddenViewsCollapseAndComeBack) {
    stack->makeConstraints([](ui::ConstraintMaker& make) { make.left.top.equalToSuperview(); });
    window->layoutIfNeeded();
    // The widths below are changes from this 220, so the test stops here if it does not hold.
    ASSERT_EQ(stack->frame().size.width, 220);

    b->setHidden(true);
    // Layout is asked of the stack itself, not the window, and the stack's own width must still
    // follow.
    stack->layoutIfNeeded();
    EXPECT_EQ(stack->frame().size.width, 110);  // 40 + 10 + 60: no spacing for b either
    EXPECT_EQ(c->frame(), (Rect{50, 0, 60, 20}));
    EXPECT_EQ(b->frame().size.width, 0);

    a->setHidden(true);
    stack->layoutIfNeeded();
    // With a and b both hidden, c moves to the very start: no spacing is left in front of the
    // first visible view.
    EXPECT_EQ(c->frame(), (Rect{0, 0, 60, 20}));

    // Hidden views keep their place in the arrangement, so showing them again restores the old
    // order without inserting anything.
    a->setHidden(false);
    b->setHidden(false);
    stack->layoutIfNeeded();
    EXPECT_EQ(frames(), (std::vector<Rect>{{0, 0, 40, 20}, {50, 0, 100, 20}, {160, 0, 60, 20}}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(StackViewTest, CustomSpacingAndArrangedViewChanges) {
    stack->makeConstraints([](ui::ConstraintMaker& make) { make.left.top.equalToSuperview(); });
    // The custom spacing applies after a and replaces the 10 there: b starts at 40 + 25 = 65.
    stack->setCustomSpacing(25, a);
    window->layoutIfNeeded();
    EXPECT_EQ(b->frame().origin.x, 65);
    EXPECT_EQ(stack->customSpacing(a), 25);
    // A view without its own value reports nullopt, not the stack's general spacing.
    EXPECT_EQ(stack->customSpacing(b), std::nullopt);

    // Inserted first; the custom spacing stays with its view.
    auto d = sized(30, 20, "d");
    stack->insertArrangedSubview(d, 0);
    window->layoutIfNeeded();
    EXPECT_EQ(d->frame().origin.x, 0);
    EXPECT_EQ(a->frame().origin.x, 40);
    // d takes 30 + 10, a takes 40 + 25, which puts b at 105.
    EXPECT_EQ(b->frame().origin.x, 105);

    // Removed from the arrangement, it stays a subview and no longer counts.
    stack->removeArrangedSubview(b);
    window->layoutIfNeeded();
    EXPECT_EQ(b->superview(), stack);
    EXPECT_EQ(stack->arrangedSubviews().size(), 3u);
    // c moves to where b was, and the 25 after a now separates a from c.
    EXPECT_EQ(c->frame().origin.x, 105);

    // Removed from the stack, it leaves the arrangement too.
    c->removeFromSuperview();
    window->layoutIfNeeded();
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<ui::View>>{d, a}));
    // 30 + 10 + 40 = 80: a is now last, and its custom spacing adds nothing after the last view.
    EXPECT_EQ(stack->frame().size.width, 80);
    EXPECT_THROW(stack->addArrangedSubview(stack), std::invalid_argument);
    EXPECT_TRUE(warnings.empty());
}

}  // namespace stackviewtests
