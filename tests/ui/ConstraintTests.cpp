// The constraint language: what each line makes.

#include <gtest/gtest.h>

#include <cmath>

#include "ViewTestSupport.h"
#include "ui/ConstraintMaker.h"

namespace ui_core_constraint_tests {

using A = ui::LayoutAttribute;
using R = ui::LayoutRelation;

// Two sibling views in one parent, so that a line can refer to the superview, to a sibling or to
// nothing.
class CoreConstraintLanguageTest : public uicoretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        parent = ui::View::make({0, 0, 200, 100});
        view = ui::View::make();
        other = ui::View::make();
        parent->addSubview(view);
        parent->addSubview(other);
    }
    // What one line made, in order.
    std::vector<std::shared_ptr<ui::LayoutConstraint>> line(const std::function<void(ui::ConstraintMaker&)>& fn) {
        // Earlier constraints are dropped first, so that index 0 is what fn makes now. One line
        // yields one ui::Constraint, which holds a layout constraint for each attribute named; a
        // second line in fn would be ignored here, and an fn that makes nothing throws from at(0).
        view->removeConstraints();
        view->makeConstraints(fn);
        return view->madeConstraints().at(0)->layoutConstraints();
    }
    std::shared_ptr<ui::View> parent, view, other;
};

// One expected layout constraint. The rows below fill it by position, so the order of the fields
// matters. secondItem is compared by address and is null where the constraint stands on a number
// alone. Rows that leave out the priority expect 1000, a required constraint.
struct Expect {
    A first;
    R relation;
    const ui::LayoutItem* secondItem;
    A second;
    double multiplier;
    double constant;
    double priority = 1000;
};

void check(const std::vector<std::shared_ptr<ui::LayoutConstraint>>& made, const std::vector<Expect>& expected,
           const char* what) {
    // A fatal check, since the loop indexes both lists. It leaves this function but not the
    // calling test, which goes on to its next line.
    ASSERT_EQ(made.size(), expected.size()) << what;
    for (std::size_t i = 0; i < made.size(); ++i) {
        const auto& c = *made[i];
        const Expect& e = expected[i];
        EXPECT_EQ(c.firstAttribute(), e.first) << what << " #" << i;
        EXPECT_EQ(c.relation(), e.relation) << what << " #" << i;
        EXPECT_EQ(c.secondItem().get(), e.secondItem) << what << " #" << i;
        EXPECT_EQ(c.secondAttribute(), e.second) << what << " #" << i;
        EXPECT_EQ(c.multiplier(), e.multiplier) << what << " #" << i;
        EXPECT_EQ(c.constant(), e.constant) << what << " #" << i;
        EXPECT_EQ(c.priority(), e.priority) << what << " #" << i;
        // Making a constraint also activates it; no separate call is needed.
        EXPECT_TRUE(c.isActive()) << what << " #" << i;
    }
}

TEST_F(CoreConstraintLanguageTest, EachLineMakesWhatItSays) {
    const ui::View* p = parent.get();
    const ui::View* o = other.get();
    auto none = A::notAnAttribute;
    // An inset moves inwards, so right and bottom get a negative constant. The expected order is
    // left, right, top, bottom.
    check(line([](auto& make) { make.edges.equalToSuperview().inset(10); }),
          {{A::left, R::equal, p, A::left, 1, 10},
           {A::right, R::equal, p, A::right, 1, -10},
           {A::top, R::equal, p, A::top, 1, 10},
           {A::bottom, R::equal, p, A::bottom, 1, -10}},
          "edges inset");
    // EdgeInsets run top, left, bottom, right, so left takes the 2 and right the 4, negated.
    check(line([](auto& make) {
              make.edges.equalToSuperview().inset(gfx::EdgeInsets{1, 2, 3, 4});
          }),
          {{A::left, R::equal, p, A::left, 1, 2},
           {A::right, R::equal, p, A::right, 1, -4},
           {A::top, R::equal, p, A::top, 1, 1},
           {A::bottom, R::equal, p, A::bottom, 1, -3}},
          "edges insets");
    // A size loses the inset on both sides: 2 * 5 = 10.
    check(line([](auto& make) { make.size.equalToSuperview().inset(5); }),
          {{A::width, R::equal, p, A::width, 1, -10}, {A::height, R::equal, p, A::height, 1, -10}}, "size inset");
    check(line([&](auto& make) { make.top.equalTo(other->bottom()).offset(15); }),
          {{A::top, R::equal, o, A::bottom, 1, 15}}, "anchor offset");
    // Given a view with no anchor, the attribute on the left is used on the right as well: width
    // to width.
    check(line([&](auto& make) { make.width.equalTo(other).multipliedBy(0.5); }),
          {{A::width, R::equal, o, A::width, 0.5, 0}}, "item multiplier");
    // Division is stored as a multiplier of 1 / 4, and the offset is not scaled by it.
    check(line([](auto& make) { make.width.lessThanOrEqualToSuperview().dividedBy(4).offset(-1); }),
          {{A::width, R::lessThanOrEqual, p, A::width, 0.25, -1}}, "divided");
    // A number for a dimension needs no second item, unlike a number for an edge in the next
    // check.
    check(line([](auto& make) { make.height.equalTo(37); }), {{A::height, R::equal, nullptr, none, 1, 37}},
          "constant size");
    check(line([](auto& make) { make.left.equalTo(20); }), {{A::left, R::equal, p, A::left, 1, 20}},
          "number for an edge is from the superview");
    check(line([](auto& make) {
              make.size.equalTo(gfx::Size{40, 30});
          }),
          {{A::width, R::equal, nullptr, none, 1, 40}, {A::height, R::equal, nullptr, none, 1, 30}}, "size value");
    check(line([](auto& make) {
              make.center.equalTo(gfx::Point{5, -5});
          }),
          {{A::centerX, R::equal, p, A::centerX, 1, 5}, {A::centerY, R::equal, p, A::centerY, 1, -5}}, "centre offset");
    check(line([](auto& make) { make.bottom.greaterThanOrEqualToSuperview().priority(750); }),
          {{A::bottom, R::greaterThanOrEqual, p, A::bottom, 1, 0, 750}}, "priority");
    check(line([&](auto& make) { make.left.right.top.equalTo(other); }),
          {{A::left, R::equal, o, A::left, 1, 0},
           {A::right, R::equal, o, A::right, 1, 0},
           {A::top, R::equal, o, A::top, 1, 0}},
          "three attributes");
    // A guide is a layout item but not a view. Comparing addresses relies on the parent handing
    // out the same guide again in the line below.
    const ui::LayoutItem* guide = parent->safeAreaLayoutGuide().get();
    check(line([&](auto& make) { make.leading.trailing.equalTo(parent->safeAreaLayoutGuide()); }),
          {{A::leading, R::equal, guide, A::leading, 1, 0}, {A::trailing, R::equal, guide, A::trailing, 1, 0}},
          "guide");
}

TEST_F(CoreConstraintLanguageTest, LabelsAndDescriptions) {
    // A negative offset is printed as a subtraction, "- 15", followed by the priority after @ and
    // the label in quotes.
    auto made = line([&](auto& make) { make.top.equalTo(other->bottom()).offset(-15).priority(250).labeled("gap"); });
    // Set after the constraint was made, yet it shows up: the description reads the item when
    // asked.
    other->setAccessibilityIdentifier("other");
    std::string d = made[0]->description();
    EXPECT_EQ(made[0]->identifier(), "gap");
    EXPECT_NE(d.find(".top == <View"), std::string::npos) << d;
    EXPECT_NE(d.find("id = 'other'>.bottom - 15 @250 'gap'"), std::string::npos) << d;
}

TEST_F(CoreConstraintLanguageTest, UpdateMatchesByShapeAndAddsTheRest) {
    view->makeConstraints([&](auto& make) {
        make.top.equalToSuperview().offset(1);
        make.height.equalTo(10).priority(500);
    });
    // Kept to prove that the update changes this very object and does not replace it.
    auto top = view->madeConstraints()[0]->layoutConstraints()[0];
    std::shared_ptr<ui::Constraint> handle;
    view->updateConstraints([&](auto& make) {
        // Same attribute, relation, target and priority as the existing line, so just the constant
        // moves from 1 to 7.
        handle = make.top.equalToSuperview().offset(7).constraint();
        make.height.equalTo(20).priority(600);  // another priority: a new constraint
        make.left.equalToSuperview();           // nothing to match: added
    });
    EXPECT_EQ(top->constant(), 7);
    EXPECT_EQ(handle->layoutConstraints()[0], top);  // the handle points at the updated one
    // Top, height 10 at 500, height 20 at 600, and left. The unmatched height 10 is not removed by
    // the update.
    EXPECT_EQ(view->madeConstraints().size(), 4u);
    std::size_t active = 0;
    // Both views are counted because a constraint on a number alone and one that involves the
    // superview may be held by different views.
    for (const auto& c : parent->constraints()) active += c->isActive();
    for (const auto& c : view->constraints()) active += c->isActive();
    EXPECT_EQ(active, 4u);
}

TEST_F(CoreConstraintLanguageTest, BadLinesAreErrors) {
    // An edge cannot take a size, nor a width a point. A zero divisor, a zero priority, a
    // horizontal edge tied to a vertical one and a multiplier that is not a number are refused
    // too.
    EXPECT_THROW(view->makeConstraints([](auto& make) { make.left.equalTo(gfx::Size{1, 2}); }), ui::LayoutError);
    EXPECT_THROW(view->makeConstraints([](auto& make) { make.width.equalTo(gfx::Point{1, 2}); }), ui::LayoutError);
    EXPECT_THROW(view->makeConstraints([](auto& make) { make.width.equalToSuperview().dividedBy(0); }),
                 ui::LayoutError);
    EXPECT_THROW(view->makeConstraints([](auto& make) { make.width.equalTo(1).priority(0); }), ui::LayoutError);
    EXPECT_THROW(view->makeConstraints([&](auto& make) { make.left.equalTo(other->top()); }), ui::LayoutError);
    EXPECT_THROW(view->makeConstraints([&](auto& make) { make.width.equalTo(1).multipliedBy(NAN); }), ui::LayoutError);
    // A block that throws leaves nothing half made, neither recorded on the view nor installed on
    // the parent.
    EXPECT_TRUE(view->madeConstraints().empty());
    EXPECT_TRUE(parent->constraints().empty());
}

TEST_F(CoreConstraintLanguageTest, CustomGuideSpacesViews) {
    window = ui::Window::make();
    window->addSubview(parent);
    auto spacer = ui::LayoutGuide::make("spacer");
    parent->addLayoutGuide(spacer);
    view->makeConstraints([&](auto& make) {
        make.left.top.equalToSuperview();
        make.size.equalTo(10);
    });
    // The guide stretches between the two views. It may refer to other before that view has
    // constraints of its own, since nothing is solved until the layout pass.
    spacer->makeConstraints([&](auto& make) {
        make.left.equalTo(view->right());
        make.right.equalTo(other->left());
        make.top.height.equalTo(view);
    });
    other->makeConstraints([&](auto& make) {
        make.right.top.equalToSuperview();
        make.width.equalTo(40);
        make.height.equalTo(10);
    });
    window->layoutIfNeeded();
    // view ends at x = 10 and other starts at 200 - 40 = 160, so 150 points remain; top and height
    // follow view.
    EXPECT_EQ(spacer->layoutFrame(), (gfx::Rect{10, 0, 150, 10}));
    EXPECT_EQ(spacer->owningView(), parent);

    parent->removeLayoutGuide(spacer);  // its constraints go with it
    EXPECT_FALSE(spacer->madeConstraints()[0]->isActive());
    // Neither view depends on the guide, so their layout stays complete without it and raises no
    // warning.
    window->layoutIfNeeded();
    EXPECT_TRUE(warnings.empty());
}

}  // namespace ui_core_constraint_tests
