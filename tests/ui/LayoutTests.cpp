// Frames from real constraint sets, laid out by the window's layout pass.

#include <gtest/gtest.h>

#include <vector>

#include "ViewTestSupport.h"
#include "layout/Solver.h"
#include "ui/ConstraintMaker.h"
#include "ui/LayoutEngine.h"

namespace ui_core_layout_tests {

using gfx::Rect;
using uicoretest::sized;

// The base fixture supplies the window, makeScreen() and the collected layout warnings. The screen
// is 390 x 844, with a safe area that starts 47 below the top and ends 34 above the bottom; the
// expected frames follow from those numbers.
class CoreLayoutTest : public uicoretest::CoreTest {};

// A screen as the module writes them: a title below the safe area, a field
// under it, a centred half-width strip, a preferred width capped by the
// screen, and a button resting above the bottom.
TEST_F(CoreLayoutTest, ScreenOfLabelsGetsItsFrames) {
    auto root = makeScreen();
    auto title = sized(200, 30, "title");
    auto field = sized(300, 40, "field");
    auto strip = sized(-1, -1, "strip");
    auto wide = sized(-1, -1, "wide");
    auto next = sized(-1, -1, "next");
    // The views join the tree before their constraints are made, because makeConstraints throws
    // when the two sides share no hierarchy.
    for (auto& v : {title, field, strip, wide, next}) root->addSubview(v);

    title->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide()->top()).offset(74);
        // An inset moves inwards on either side, so the right edge lands at 390 - 150 = 240. An
        // offset is added as it stands, which is why the button at the bottom takes -47. The two
        // edges give 240 - 24 = 216 and overrule the natural width of 200.
        make.left.equalToSuperview().inset(24);
        make.right.equalToSuperview().inset(150);
    });
    field->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(title->bottom()).offset(15);
        make.left.right.equalToSuperview().inset(24);
        make.height.equalTo(37);
    });
    strip->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(field->bottom()).offset(10);
        make.centerX.equalToSuperview();
        make.width.equalToSuperview().multipliedBy(0.5);
        make.height.equalTo(20);
    });
    wide->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(strip->bottom());
        make.centerX.equalToSuperview();
        // The cap on the next line is required: 390 - 48 = 342. The preferred 500 comes as near as
        // it can, and centring then puts the left edge at 24.
        make.width.equalTo(500).priority(750);
        make.width.lessThanOrEqualToSuperview().offset(-48);
        make.height.equalTo(strip);
    });
    next->makeConstraints([&](ui::ConstraintMaker& make) {
        make.bottom.equalToSuperview().offset(-47);
        make.left.right.equalToSuperview().inset(24);
        make.height.equalTo(52);
    });
    window->layoutIfNeeded();

    EXPECT_EQ(title->frame(), (Rect{24, 121, 216, 30}));  // 47 + 74; width from both edges
    EXPECT_EQ(field->frame(), (Rect{24, 166, 342, 37}));  // 37 beats the natural 40
    // The strip starts at 166 + 37 + 10 = 213, and half of 390, centred, leaves 97.5 on either
    // side. Frames are not rounded to whole points.
    EXPECT_EQ(strip->frame(), (Rect{97.5, 213, 195, 20}));
    EXPECT_EQ(wide->frame(), (Rect{24, 233, 342, 20}));  // 500 @750 gives way
    // The bottom edge is at 844 - 47 = 797; less the height of 52 that gives 745.
    EXPECT_EQ(next->frame(), (Rect{24, 745, 342, 52}));
    EXPECT_TRUE(warnings.empty());
}

// Both views are naturally 100 wide with a gap of 10 between them. At 300 there is room to spare
// and the one that hugs less stretches: 300 - 100 - 10 = 190. At 150 there is too little and the
// one that resists less shrinks: 150 - 100 - 10 = 40.
TEST_F(CoreLayoutTest, HuggingDecidesWhoGrowsAndCompressionWhoShrinks) {
    auto root = makeScreen();
    auto container = ui::View::make({0, 0, 300, 50});
    root->addSubview(container);
    auto left = sized(100, 20, "left");
    auto right = sized(100, 20, "right");
    container->addSubview(left);
    container->addSubview(right);
    // These two priorities break the tie. Without them the views would rank alike, and nothing
    // would say which of them gives way.
    left->setContentHuggingPriority(251, ui::LayoutAxis::horizontal);
    right->setContentCompressionResistancePriority(749, ui::LayoutAxis::horizontal);
    left->makeConstraints([&](ui::ConstraintMaker& make) { make.left.top.equalToSuperview(); });
    right->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.equalTo(left->right()).offset(10);
        make.right.top.equalToSuperview();
    });
    window->layoutIfNeeded();
    EXPECT_EQ(left->frame(), (Rect{0, 0, 100, 20}));  // hugs harder
    EXPECT_EQ(right->frame(), (Rect{110, 0, 190, 20}));

    container->setFrame({0, 0, 150, 50});
    window->layoutIfNeeded();
    EXPECT_EQ(left->frame(), (Rect{0, 0, 100, 20}));  // resists harder
    EXPECT_EQ(right->frame(), (Rect{110, 0, 40, 20}));

    // A new natural size is read again.
    left->setIntrinsic({60, 20});
    window->layoutIfNeeded();
    // left now takes 60, so right starts at 70 and gets 150 - 70 = 80. That is still below its
    // natural 100, so right remains the one that is squeezed.
    EXPECT_EQ(right->frame(), (Rect{70, 0, 80, 20}));
}

// What the engine hands out for benchmarks is the whole of what it solved:
// a bare solver given those constraints finds the same values.
TEST_F(CoreLayoutTest, EngineHandsOutTheConstraintsItSolved) {
    auto root = makeScreen();
    auto box = sized(-1, -1, "box");
    root->addSubview(box);
    box->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(10);
        make.left.equalToSuperview().offset(5);
        make.size.equalTo(gfx::Size{40, 30});
    });
    window->layoutIfNeeded();
    const std::vector<layout::Constraint> constraints = window->layoutEngine().constraints();
    EXPECT_EQ(constraints.size(), window->layoutEngine().constraintCount());

    const auto& v = box->layoutVariables();
    // The engine and the bare solver write to the same variables. Without this reset, values left
    // over from the engine's pass would meet the expectations below even if the second solver did
    // nothing.
    for (layout::Variable var : {v.minX, v.minY, v.width, v.height}) var.setValue(-1);  // handles share values
    layout::Solver alone;
    for (const auto& c : constraints) alone.addConstraint(c);
    alone.updateVariables();
    EXPECT_EQ(v.width.value(), 40);
    EXPECT_EQ(v.height.value(), 30);
    // Edges are compared with the root's, since the constraints fix the distance between the two
    // and not the root's own minX.
    EXPECT_EQ(v.minX.value() - root->layoutVariables().minX.value(), 5);
    EXPECT_EQ(v.minY.value() - root->layoutVariables().minY.value(), 10);
}

TEST_F(CoreLayoutTest, UpdateChangesConstantsAndRemakeReplaces) {
    auto root = makeScreen();
    auto box = sized(-1, -1, "box");
    root->addSubview(box);
    box->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(10);
        make.left.equalToSuperview().offset(5);
        make.size.equalTo(gfx::Size{40, 30});
    });
    window->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (Rect{5, 10, 40, 30}));
    // The first entry comes from the first statement, so this is the top edge. It is kept to see
    // later whether update and remake touch the same object.
    auto topConstraint = box->madeConstraints()[0]->layoutConstraints()[0];
    std::size_t solverSize = window->layoutEngine().constraintCount();

    // update finds the constraints made earlier and alters their constants. width alone matches
    // the width half of the earlier size statement, so the height stays 30.
    box->updateConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(30);
        make.width.equalTo(44);
    });
    window->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (Rect{5, 30, 44, 30}));
    EXPECT_EQ(topConstraint->constant(), 30);  // the same constraint, changed in place
    // An equal count shows that nothing was added beside the old constraints; a second required
    // top of 30 next to the old 10 would have been a conflict.
    EXPECT_EQ(window->layoutEngine().constraintCount(), solverSize);

    // remake retires the earlier set, so left and top no longer hold the box. A single number
    // given to size goes to both width and height, hence 390 - 10 = 380 and 844 - 10 = 834.
    box->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.bottom.right.equalToSuperview();
        make.size.equalTo(10);
    });
    window->layoutIfNeeded();
    EXPECT_FALSE(topConstraint->isActive());
    EXPECT_EQ(box->frame(), (Rect{380, 834, 10, 10}));
    // A chain such as bottom.right counts as one made constraint, so two statements give two
    // entries.
    EXPECT_EQ(box->madeConstraints().size(), 2u);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(CoreLayoutTest, KeptHandleMovesItsConstraint) {
    auto root = makeScreen();
    auto label = sized(50, 20, "label");
    root->addSubview(label);
    std::shared_ptr<ui::Constraint> inset;
    label->makeConstraints([&](ui::ConstraintMaker& make) {
        // constraint() ends the chain with a handle that outlives the closure. The vertical centre
        // gives 844 / 2 - 20 / 2 = 412.
        inset = make.left.equalToSuperview().inset(83).constraint();
        make.centerY.equalToSuperview();
    });
    window->layoutIfNeeded();
    EXPECT_EQ(label->frame(), (Rect{83, 412, 50, 20}));

    inset->updateInset(36);
    // There is no layoutIfNeeded here on purpose: changing the inset must itself dirty the window
    // and queue the pass that drain() runs.
    dispatch::MainQueue::shared().drain();  // the pass the change scheduled
    EXPECT_EQ(label->frame().origin.x, 36);

    // setConstant takes the signed value as it is, and a position far off the screen is not
    // limited.
    inset->setConstant(-500);
    window->layoutIfNeeded();
    EXPECT_EQ(label->frame().origin.x, -500);
}

TEST_F(CoreLayoutTest, AnchorConstraintsAndPriorityChangesAfterActivation) {
    auto root = makeScreen();
    auto sheet = sized(-1, -1, "sheet");
    root->addSubview(sheet);
    sheet->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto top = sheet->topAnchor().constraintEqualTo(root->topAnchor(), 500);
    auto height = sheet->heightAnchor().constraintEqualToConstant(200);
    // At 250 the height is a mere preference. Top at 500 and bottom at 844 are required and leave
    // 344.
    height->setPriority(250);
    ui::LayoutConstraint::activate({
        top,
        height,
        sheet->leftAnchor().constraintEqualTo(root->leftAnchor()),
        sheet->rightAnchor().constraintEqualTo(root->rightAnchor()),
        sheet->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
    });
    window->layoutIfNeeded();
    EXPECT_EQ(sheet->frame(), (Rect{0, 500, 390, 344}));  // the low height gives way

    // Both constraints are active while they cross between required and optional. Between these
    // two lines top, height and bottom contradict each other, so the pass is asked for after both
    // changes. Then the top gives way: 844 - 200 = 644.
    height->setPriority(1000);
    top->setPriority(750);
    window->layoutIfNeeded();
    EXPECT_EQ(sheet->frame(), (Rect{0, 644, 390, 200}));
}

TEST_F(CoreLayoutTest, VisualFormatLaysOutARow) {
    auto root = makeScreen();
    auto card = ui::View::make({0, 0, 400, 300});
    root->addSubview(card);
    auto a = sized(-1, -1, "a");
    auto b = sized(-1, -1, "b");
    card->addSubview(a);
    card->addSubview(b);
    std::map<std::string, std::shared_ptr<ui::View>> views{{"a", a}, {"b", b}};
    std::map<std::string, double> metrics{{"h", 40}};
    // The bare dash before the closing bar is the standard gap of 20. The 49 at priority 900 holds
    // because nothing competes with it. b(==a) makes the widths equal, so w = (400 - 49 - 8 - 20)
    // / 2 = 161.5, and b starts at 49 + 161.5 + 8 = 218.5.
    auto row = ui::LayoutConstraint::constraints("H:|-(==49@900)-[a]-8-[b(==a)]-|",
                                                 ui::LayoutFormatOptions::alignAllTop, metrics, views);
    // h is looked up in the metrics and gives 40; the standard gap puts the top of a at 20. The
    // formats for b state no vertical position, so b gets its top from the row's alignAllTop.
    auto column = ui::LayoutConstraint::constraints("V:|-[a(h)]", ui::LayoutFormatOptions::none, metrics, views);
    auto bh = ui::LayoutConstraint::constraints("V:[b(>=50,==h@750)]", ui::LayoutFormatOptions::none, metrics, views);
    ui::LayoutConstraint::activate(row);
    ui::LayoutConstraint::activate(column);
    ui::LayoutConstraint::activate(bh);
    window->layoutIfNeeded();
    // 49 + w + 8 + w + 20 = 400
    EXPECT_EQ(a->frame(), (Rect{49, 20, 161.5, 40}));
    EXPECT_EQ(b->frame(), (Rect{218.5, 20, 161.5, 50}));  // >= 50 beats == 40 @750
    EXPECT_EQ(row.size(), 5u);                            // leading, spacing, equal widths, trailing, aligned tops
}

TEST_F(CoreLayoutTest, VisualFormatErrorsSayWhereAndWhat) {
    auto root = makeScreen();
    auto a = sized(-1, -1, "a");
    auto loose = sized(-1, -1, "loose");
    root->addSubview(a);
    std::map<std::string, std::shared_ptr<ui::View>> views{{"a", a}, {"loose", loose}};
    struct Case {
        const char* format;
        const char* expected;
    };
    // Each format breaks one rule: an unclosed bracket, an unknown view, an unknown metric (the
    // metrics passed are empty), a priority out of range, a bar for a view without a superview,
    // and a dash with nothing after it.
    const Case cases[] = {
        {"H:|-[a", "expected ']'"},
        {"H:|-[nobody]", "'nobody' is not a key in the views dictionary"},
        {"H:|-(gap)-[a]", "'gap' is not a key in the metrics dictionary"},
        {"H:[a(==5@2000)]", "priority outside 1...1000"},
        {"H:|-[loose]", "has none"},
        {"H:[a]-", "expected a number or a name"},
    };
    for (const Case& c : cases) {
        try {
            ui::LayoutConstraint::constraints(c.format, ui::LayoutFormatOptions::none, {}, views);
            // ADD_FAILURE records the miss and lets the loop go on to the remaining formats, where
            // FAIL would leave the test.
            ADD_FAILURE() << c.format << " parsed";
        } catch (const ui::LayoutError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            // The message must quote the format as well, so a reader can tell which string failed
            // to parse.
            EXPECT_NE(message.find(c.format), std::string::npos) << message;
        }
    }
}

TEST_F(CoreLayoutTest, ConstraintToAViewOutsideTheHierarchyIsAnError) {
    auto root = makeScreen();
    auto inside = sized(-1, -1, "inside");
    root->addSubview(inside);
    auto stranger = sized(-1, -1, "stranger");  // in no hierarchy at all
    try {
        // The first statement is valid and the second is not, which is what puts the rollback to
        // the test: the left constraint must go too, and the autoresizing flag must read true
        // afterwards.
        inside->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left.equalToSuperview();
            make.top.equalTo(stranger->bottom());
        });
        FAIL() << "no error";
    } catch (const ui::LayoutError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("'inside'"), std::string::npos) << message;
        EXPECT_NE(message.find("'stranger'"), std::string::npos) << message;
    }
    // Nothing of the failed call stays active.
    EXPECT_TRUE(inside->madeConstraints().empty());
    EXPECT_TRUE(root->constraints().empty());
    EXPECT_TRUE(inside->translatesAutoresizingMaskIntoConstraints());

    // Further misuses: no superview to relate to, a node used outside a maker closure, and anchors
    // of views in separate hierarchies. Pairing left with top throws a different type, because
    // there the view is the same and the axes do not match.
    EXPECT_THROW(stranger->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); }),
                 ui::LayoutError);
    EXPECT_THROW(ui::ConstraintMakerExtendable::node(1).equalTo(3), ui::LayoutError);  // no maker running
    EXPECT_THROW(inside->leftAnchor().constraintEqualTo(stranger->leftAnchor())->activate(), ui::LayoutError);
    EXPECT_THROW(ui::LayoutConstraint::make(inside->left(), ui::LayoutRelation::equal, inside->top()),
                 std::invalid_argument);
}

TEST_F(CoreLayoutTest, UnsatisfiableRequiredConstraintIsReportedAndDropped) {
    auto root = makeScreen();
    auto box = sized(-1, -1, "box");
    auto other = sized(-1, -1, "other");
    root->addSubview(box);
    root->addSubview(other);
    box->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.top.equalToSuperview();
        make.width.equalTo(100).labeled("first");
        make.height.equalTo(10);
    });
    other->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(box->bottom());
        make.left.equalToSuperview();
        make.size.equalTo(box);
    });
    // A second makeConstraints adds to the first, so the box has two required widths, 100 and 200,
    // and no solution. The one added later is dropped: the box stays 100 wide, and other follows
    // through its size.
    box->makeConstraints([&](ui::ConstraintMaker& make) { make.width.equalTo(200).labeled("second"); });
    window->layoutIfNeeded();

    ASSERT_EQ(warnings.size(), 1u);
    const std::string& w = warnings[0];
    EXPECT_NE(w.find("Unable to simultaneously satisfy constraints"), std::string::npos) << w;
    EXPECT_NE(w.find("'first'"), std::string::npos) << w;
    EXPECT_NE(w.find("id = 'box'"), std::string::npos) << w;
    EXPECT_NE(w.find("breaking constraint\n    <SizedView"), std::string::npos) << w;
    EXPECT_NE(w.rfind("'second'"), std::string::npos) << w;
    EXPECT_EQ(box->frame(), (Rect{0, 0, 100, 10}));
    EXPECT_EQ(other->frame(), (Rect{0, 10, 100, 10}));  // the rest still lays out

    // Reported once, not on every pass.
    root->setNeedsLayout();
    // The pass runs again with the same constraints made, yet the broken one must not produce a
    // second warning.
    window->layoutIfNeeded();
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(CoreLayoutTest, SafeAreaFollowsTheDevice) {
    auto root = makeScreen();
    auto content = sized(-1, -1, "content");
    root->addSubview(content);
    content->makeConstraints([&](ui::ConstraintMaker& make) { make.edges.equalTo(root->safeAreaLayoutGuide()); });
    window->layoutIfNeeded();
    // The height is what the two insets leave: 844 - 47 - 34 = 763.
    EXPECT_EQ(content->frame(), (Rect{0, 47, 390, 763}));
    EXPECT_EQ(root->safeAreaInsets(), (gfx::EdgeInsets{47, 0, 34, 0}));
    // content lies wholly inside the safe area, so no inset reaches into it and its own are zero.
    EXPECT_EQ(content->safeAreaInsets(), (gfx::EdgeInsets{}));
    EXPECT_EQ(root->safeAreaLayoutGuide()->layoutFrame(), (Rect{0, 47, 390, 763}));

    ui::Device::current().setProfile(ui::DeviceProfile::withoutHomeIndicator());
    window->layoutIfNeeded();
    // This profile has 20 at the top and nothing at the bottom, hence 844 - 20 = 824.
    EXPECT_EQ(content->frame(), (Rect{0, 20, 390, 824}));

    ui::Device::current().setProfile(ui::DeviceProfile{});
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeRight);
    // The root is given the window's turned bounds by hand before the pass. The insets now lie
    // mainly at the sides: 844 - 47 - 47 = 750 across, and 390 - 369 leaves 21 at the bottom.
    root->setFrame(window->bounds());
    window->layoutIfNeeded();
    EXPECT_EQ(window->bounds().size, (gfx::Size{844, 390}));
    EXPECT_EQ(content->frame(), (Rect{47, 0, 750, 369}));
}

// No pass is asked for in this test, so the insets have to be right without one, both on the new
// window and straight after the profile changes.
TEST_F(CoreLayoutTest, AWindowKnowsItsOwnSafeAreaBeforeItsFirstPass) {
    auto fresh = ui::Window::make();
    EXPECT_EQ(fresh->safeAreaInsets(), (gfx::EdgeInsets{47, 0, 34, 0}));
    ui::Device::current().setProfile(ui::DeviceProfile::withoutHomeIndicator());
    EXPECT_EQ(fresh->safeAreaInsets(), (gfx::EdgeInsets{20, 0, 0, 0}));
}

// The top inset reaches down to 47 and the banner starts at 20, so 47 - 20 = 27 of it covers the
// banner. The banner ends at 120, far above the bottom inset, which adds nothing. The additional
// 10 on the left is added to that.
TEST_F(CoreLayoutTest, PartlyCoveredViewGetsThePartOfTheInsetThatCoversIt) {
    auto root = makeScreen();
    auto banner = ui::View::make({0, 20, 390, 100});
    root->addSubview(banner);
    auto inner = ui::View::make({0, 0, 390, 50});
    banner->addSubview(inner);
    banner->setAdditionalSafeAreaInsets({0, 10, 0, 0});
    window->layoutIfNeeded();
    EXPECT_EQ(banner->safeAreaInsets(), (gfx::EdgeInsets{27, 10, 0, 0}));
    EXPECT_EQ(inner->safeAreaInsets(), (gfx::EdgeInsets{27, 10, 0, 0}));  // inherits the additional inset
}

class RecordingView : public ui::View {
public:
    using View::View;
    // Notes the width at the moment of the call, which shows whether the frame was set before
    // layoutSubviews ran. The hook comes last and may dirty the layout again.
    void layoutSubviews() override {
        ++count;
        seenWidth = bounds().size.width;
        if (onLayout) onLayout();
    }
    int count = 0;
    double seenWidth = -1;
    std::function<void()> onLayout;
};

TEST_F(CoreLayoutTest, LayoutSubviewsRunsAfterFramesAndSettles) {
    auto root = makeScreen();
    auto panel = std::make_shared<RecordingView>();
    root->addSubview(panel);
    auto follower = sized(-1, -1, "follower");
    panel->addSubview(follower);
    panel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.top.equalToSuperview();
        make.width.equalTo(120);
        make.height.equalTo(60);
    });
    std::shared_ptr<ui::Constraint> followerWidth;
    follower->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.top.equalToSuperview();
        make.height.equalTo(10);
        followerWidth = make.width.equalTo(1).constraint();
    });
    // layoutSubviews changes a constant from the frame it sees: the pass
    // solves again until nothing changes.
    panel->onLayout = [&] { followerWidth->setConstant(panel->bounds().size.width / 2); };
    // The follower starts with a width constant of 1. The hook then sets 120 / 2 = 60, another
    // solve applies it, and setting 60 once more changes nothing, so the pass can end.
    window->layoutIfNeeded();
    EXPECT_EQ(panel->seenWidth, 120);
    EXPECT_EQ(follower->frame().size.width, 60);
    // The count is read and not spelled out, since the number of rounds needed to settle is the
    // engine's business.
    int runs = panel->count;
    window->layoutIfNeeded();
    EXPECT_EQ(panel->count, runs);  // nothing dirty, nothing runs

    // A pass is scheduled on the main queue when something is dirtied.
    auto passes = window->layoutPassCount();
    // Two requests made before the queue runs merge into one pass and one layoutSubviews call.
    panel->setNeedsLayout();
    panel->setNeedsLayout();
    dispatch::MainQueue::shared().drain();
    EXPECT_EQ(window->layoutPassCount(), passes + 1);
    EXPECT_EQ(panel->count, runs + 1);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(CoreLayoutTest, FittingSizeOfADetachedCell) {
    // The cell is in no window, so its size has to come from its contents: 16 + 24 + 8 + 100 + 16
    // = 164 across and 10 + 20 + 10 = 40 down.
    auto cell = ui::View::make({0, 0, 320, 44});
    auto title = sized(100, 20, "title");
    auto icon = sized(24, 24, "icon");
    cell->addSubview(title);
    cell->addSubview(icon);
    icon->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().inset(16);
        make.centerY.equalToSuperview();
    });
    title->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.bottom.equalToSuperview().inset(10);
        make.left.equalTo(icon->right()).offset(8);
        // This is a bound and not an equality. In the compressed size it keeps 16 free on the
        // right, while at a width of 320 it lets the title stay short of the edge.
        make.right.lessThanOrEqualToSuperview().inset(16);
    });
    gfx::Size compressed = cell->systemLayoutSizeFitting(ui::View::layoutFittingCompressedSize);
    EXPECT_EQ(compressed, (gfx::Size{164, 40}));
    // The priority makes the width of 320 binding. The height of 0 is a preference, and the
    // required insets around the title push it up to 40.
    gfx::Size atWidth = cell->systemLayoutSizeFitting({320, 0}, ui::LayoutPriority::required);
    EXPECT_EQ(atWidth, (gfx::Size{320, 40}));
    EXPECT_EQ(cell->frame(), (Rect{0, 0, 320, 44}));  // measuring changes no frame
}

TEST_F(CoreLayoutTest, RemovingAViewDropsTheConstraintsThatTieItToTheRest) {
    auto root = makeScreen();
    auto group = ui::View::make({0, 0, 100, 100});
    auto inner = sized(-1, -1, "inner");
    auto sibling = sized(-1, -1, "sibling");
    root->addSubview(group);
    group->addSubview(inner);
    root->addSubview(sibling);
    inner->makeConstraints([&](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(5); });
    sibling->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(inner->bottom());
        make.left.equalToSuperview();
        make.size.equalTo(10);
    });
    // tie runs from outside the group into it. inner ends at 100 - 5 = 95, which is where the
    // sibling starts.
    auto tie = sibling->madeConstraints()[0]->layoutConstraints()[0];
    window->layoutIfNeeded();
    EXPECT_EQ(sibling->frame(), (Rect{0, 95, 10, 10}));

    std::weak_ptr<ui::View> weakGroup = group;
    // Removal cuts the constraints that cross the border of the subtree. inner's edges relate to
    // the group, so both ends leave together and that constraint stays active.
    group->removeFromSuperview();
    EXPECT_FALSE(tie->isActive());
    EXPECT_TRUE(inner->madeConstraints()[0]->isActive());  // inside the removed subtree
    // The sibling has lost its top and its vertical position is open now. That is no conflict and
    // must not warn.
    window->layoutIfNeeded();
    EXPECT_TRUE(warnings.empty());

    // inner's edges refer to the group. Were that reference strong, the group, its subview and the
    // constraint would keep each other alive after these resets.
    group.reset();
    inner.reset();
    EXPECT_TRUE(weakGroup.expired());  // constraints hold their views weakly
}

}  // namespace ui_core_layout_tests
