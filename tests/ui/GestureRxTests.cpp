// Tap-gesture streams: a recogniser per subscription, attached only while
// someone listens, the simultaneity policy against another recogniser, and a
// view that goes away.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EventTestSupport.h"
#include "ui/GestureRx.h"
#include "ui/TapGestureRecognizer.h"

namespace gesturerxtests {

using Recognizer = std::shared_ptr<ui::TapGestureRecognizer>;

class GestureRxTest : public eventtest::EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        view = ui::View::make({50, 50, 100, 100});
        child = ui::View::make({10, 10, 20, 20});
        view->addSubview(child);
        root->addSubview(view);
    }

    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::View> child;
};

TEST_F(GestureRxTest, EachSubscriptionTapsThroughItsOwnRecogniserWhileItLasts) {
    auto taps = ui::tapGesture(view);
    EXPECT_TRUE(view->gestureRecognizers().empty());  // nobody listens yet

    std::vector<Recognizer> first, second;
    auto a = taps.subscribe([&](const Recognizer& r) { first.push_back(r); });
    auto b = taps.subscribe([&](const Recognizer& r) { second.push_back(r); });
    ASSERT_EQ(view->gestureRecognizers().size(), 2u);

    tapAt({100, 100});
    tapAt({65, 65});    // on the child: still inside the view
    tapAt({300, 300});  // outside
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[0], view->gestureRecognizers()[0]);
    EXPECT_EQ(second[0], view->gestureRecognizers()[1]);
    EXPECT_EQ(first[1], first[0]);

    a.dispose();
    ASSERT_EQ(view->gestureRecognizers().size(), 1u);
    EXPECT_EQ(view->gestureRecognizers()[0], second[0]);
    tapAt({100, 100});
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 3u);
    b.dispose();
    EXPECT_TRUE(view->gestureRecognizers().empty());
}

// An outer recogniser on the root sees the same touch: `always` lets both
// recognise, `never` leaves it to the event system, where the deepest
// view's recogniser wins.
TEST_F(GestureRxTest, PolicyDecidesWhetherAnOuterRecogniserAlsoRecognises) {
    struct Case {
        const char* what;
        ui::SimultaneousRecognitionPolicy policy;
        int outerTaps;
    };
    const Case cases[] = {
        {"always", ui::SimultaneousRecognitionPolicy::always, 1},
        {"never", ui::SimultaneousRecognitionPolicy::never, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto outer = ui::TapGestureRecognizer::make();
        int outerTaps = 0, taps = 0;
        outer->addAction([&] { ++outerTaps; });
        root->addGestureRecognizer(outer);
        auto subscription = ui::tapGesture(view, c.policy).subscribe([&](const Recognizer&) { ++taps; });

        tapAt({100, 100});
        EXPECT_EQ(taps, 1);
        EXPECT_EQ(outerTaps, c.outerTaps);
        subscription.dispose();
        root->removeGestureRecognizer(outer);
    }
}

TEST_F(GestureRxTest, AViewThatIsGoneGivesNothing) {
    int taps = 0, completions = 0;
    auto running = ui::tapGesture(view).subscribe([&](const Recognizer&) { ++taps; }, nullptr, [&] { ++completions; });
    auto stream = ui::tapGesture(view);
    view->removeFromSuperview();
    view.reset();
    child.reset();

    // Subscribing completes at once.
    auto late = stream.subscribe([&](const Recognizer&) { ++taps; }, nullptr, [&] { ++completions; });
    EXPECT_EQ(completions, 1);

    // The running one hears no more taps and ends quietly.
    tapAt({100, 100});
    EXPECT_EQ(taps, 0);
    running.dispose();
    late.dispose();
    EXPECT_EQ(completions, 1);
}

}  // namespace gesturerxtests
