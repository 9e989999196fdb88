/*
 * Drives a countdown label through a test clock and checks the text it shows, its counting state
 * and the callbacks it runs. A typical test builds a label through the fixture, starts it, moves
 * the clock to a chosen moment and compares the outcome. Time passes only when a test advances it,
 * so hundredths of a second on either side of a change can be told apart. The formatter is also
 * checked directly, without a running label.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "KitsTestSupport.h"
#include "kits/CountdownLabel.h"

namespace kitstest_countdown {

using kits::CountdownLabel;

class KitsCountdownTest : public kitstest::KitTest {
protected:
    // Returns a label that is set but not started, so a test can register follow-ups or pass a
    // completion first.
    std::shared_ptr<CountdownLabel> makeLabel(double seconds) {
        auto label = CountdownLabel::make();
        label->setTimeFormat("mm:ss");
        label->setCountdownTime(seconds);
        return label;
    }
};

TEST_F(KitsCountdownTest, ShowsTheWholeSecondsLeftRoundedDown) {
    struct Case {
        double countdown;
        double at;
        const char* text;
        bool counting;
    };
    // At 0.5 s, 14.5 s of 15 are left and round down to 00:14. A whole remainder keeps its own
    // number: 90.5 s at 0.5 leaves 90 and shows 01:30, while 0.51 leaves 89.99 and shows 01:29.
    // During the last second the text is already 00:00 but the label still counts.
    const std::vector<Case> cases = {
        {15, 0, "00:15", true},     {15, 0.01, "00:14", true},  {15, 0.5, "00:14", true},
        {15, 1.0, "00:14", true},   {15, 1.01, "00:13", true},  {15, 2.5, "00:12", true},
        {15, 14.5, "00:00", true},  {15, 14.99, "00:00", true}, {15, 15, "00:00", false},
        {15, 20, "00:00", false},   {180, 0, "03:00", true},    {180, 0.5, "02:59", true},
        {180, 60.5, "01:59", true}, {180, 120, "01:00", true},  {180, 179.99, "00:00", true},
        {90.5, 0, "01:30", true},   {90.5, 0.5, "01:30", true}, {90.5, 0.51, "01:29", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.countdown) + " s at " + std::to_string(c.at));
        // Each case begins again at time zero, so its `at` equals the time since its own start.
        main.reset();
        main.useVirtualClock(0.0);
        auto label = makeLabel(c.countdown);
        label->start();
        advanceTo(c.at);
        EXPECT_EQ(label->text().value_or(""), c.text);
        EXPECT_EQ(label->isCounting(), c.counting);
        EXPECT_EQ(label->isFinished(), !c.counting);
    }
}

TEST_F(KitsCountdownTest, ShowsTheFullTimeOnceSet) {
    auto label = makeLabel(180);
    EXPECT_EQ(label->text().value_or(""), "03:00");
    EXPECT_FALSE(label->isCounting());
    EXPECT_EQ(label->remainingTime(), 180);
    advanceTo(10);
    EXPECT_EQ(label->text().value_or(""), "03:00");  // nothing counts before start
}

TEST_F(KitsCountdownTest, FollowUpRunsWhenTheTargetIsReachedThenTheCompletion) {
    auto label = makeLabel(15);
    std::vector<std::string> log;
    // The callbacks hold the label weakly, since a strong capture stored in the label would make
    // it own itself.
    auto weak = std::weak_ptr<CountdownLabel>(label);
    label->then(0.01, [&log, weak] {
        log.push_back("then " + std::to_string(dispatch::MainQueue::shared().now()) + " counting " +
                      std::to_string(weak.lock()->isCounting()));
    });
    label->start([&log, weak] {
        log.push_back("done " + std::to_string(dispatch::MainQueue::shared().now()) + " counting " +
                      std::to_string(weak.lock()->isCounting()));
    });
    // Here 0.02 s is left, still above the 0.01 target, so neither callback may have run.
    advanceTo(14.98);
    EXPECT_TRUE(log.empty());
    advanceTo(20);
    // The follow-up still sees the label counting; the completion sees it already stopped.
    EXPECT_EQ(log, (std::vector<std::string>{"then 14.990000 counting 1", "done 15.000000 counting 0"}));
}

TEST_F(KitsCountdownTest, CallAgainLinkRestartsTheCountAndTheFollowUpRunsAgain) {
    // The call screen's use: a follow-up near the end writes a link text a
    // moment later; a tap on the link starts the count again.
    auto label = makeLabel(15);
    auto weak = std::weak_ptr<CountdownLabel>(label);
    std::vector<double> followUps;
    auto startTimer = [&] {
        label->setCountdownTime(15);
        label->start();
        label->then(0.01, [weak, &followUps] {
            followUps.push_back(dispatch::MainQueue::shared().now());
            // The follow-up runs at 14.99, so this write lands at 15.09, after the count has ended
            // at 15 and its last 00:00 has been shown.
            dispatch::MainQueue::shared().asyncAfter(0.1, [weak] {
                if (auto l = weak.lock()) l->setText("call again");
            });
        });
    };
    startTimer();
    advanceTo(15.1);
    EXPECT_EQ(label->text().value_or(""), "call again");
    EXPECT_FALSE(label->isCounting());

    startTimer();
    EXPECT_EQ(label->text().value_or(""), "00:15");
    EXPECT_TRUE(label->isCounting());
    // The second count starts at 15.1, so its follow-up runs at 30.09 and the link text appears at
    // 30.19.
    advanceTo(30.2);
    EXPECT_EQ(label->text().value_or(""), "call again");
    ASSERT_EQ(followUps.size(), 2u);
    EXPECT_NEAR(followUps[0], 14.99, 1e-9);
    EXPECT_NEAR(followUps[1], 15.1 + 14.99, 1e-9);
}

TEST_F(KitsCountdownTest, StartingAgainAfterTheEndCountsTheFullTime) {
    auto label = makeLabel(3);
    int done = 0;
    label->start([&done] { ++done; });
    label->start();  // ignored while counting: the completion stays
    advanceTo(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(label->remainingTime(), 0);
    label->start();
    EXPECT_EQ(label->text().value_or(""), "00:03");
    // The second count began at 3, so 1.5 s of its 3 s are left.
    advanceTo(4.5);
    EXPECT_EQ(label->text().value_or(""), "00:01");
    EXPECT_NEAR(label->remainingTime(), 1.5, 1e-9);
}

TEST_F(KitsCountdownTest, SettingTheTimeStopsACountWithoutItsCompletion) {
    auto label = makeLabel(10);
    int done = 0;
    label->start([&done] { ++done; });
    advanceTo(2);
    label->setCountdownTime(5);
    EXPECT_FALSE(label->isCounting());
    EXPECT_EQ(label->text().value_or(""), "00:05");
    // Well past 10, where the first count would have ended, so a completion left pending would
    // show up.
    advanceTo(30);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(label->text().value_or(""), "00:05");
}

TEST_F(KitsCountdownTest, TargetsAtOrAboveTheStartAreNotReached) {
    auto label = makeLabel(5);
    std::vector<double> reached;
    // Only 2 and 0 lie below the 5 s start, and they are reached in falling order.
    for (double target : {5.0, 7.0, 2.0, 0.0}) {
        label->then(target, [&reached, target] { reached.push_back(target); });
    }
    // The -2 is a marker telling this callback from the replaced one, not a target time.
    label->then(2.0, [&reached] { reached.push_back(-2); });  // replaces the first one for 2
    label->start();
    advanceTo(6);
    EXPECT_EQ(reached, (std::vector<double>{-2, 0}));
}

TEST_F(KitsCountdownTest, AFreedLabelStopsCounting) {
    auto label = makeLabel(5);
    bool ran = false;
    label->start([&ran] { ran = true; });
    // This drops the test's only strong reference, so a pending count must not keep the label
    // alive.
    label.reset();
    advanceTo(10);
    EXPECT_FALSE(ran);
}

TEST_F(KitsCountdownTest, BadTimesAreRefused) {
    auto label = makeLabel(5);
    for (double bad : {-1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_THROW(label->setCountdownTime(bad), std::invalid_argument);
        EXPECT_THROW(label->then(bad, [] {}), std::invalid_argument);
    }
    // A refused value leaves the earlier time in place.
    EXPECT_EQ(label->countdownTime(), 5);
}

TEST_F(KitsCountdownTest, FormatsTheTokensItKnows) {
    struct Case {
        const char* format;
        double seconds;
        const char* text;
    };
    // The largest unit in the format takes all the time above it: 3725 s is 62:05 without hours
    // and 01:02:05 with them. A doubled letter pads to two digits, a negative time counts as zero,
    // and other characters are copied through.
    const std::vector<Case> cases = {
        {"mm:ss", 180, "03:00"},
        {"mm:ss", 59.999, "00:59"},
        {"mm:ss", 3725, "62:05"},
        {"HH:mm:ss", 3725, "01:02:05"},
        {"H:m:s", 3725, "1:2:5"},
        {"m:ss", 65, "1:05"},
        {"ss", 125, "125"},
        {"mm:ss", -3, "00:00"},
        {"[mm]'ss\"", 61, "[01]'01\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountdownLabel::formatTime(c.format, c.seconds), c.text) << c.format << " " << c.seconds;
    }
}

TEST_F(KitsCountdownTest, KeepsTheAnimationTypeAsAValue) {
    auto label = makeLabel(5);
    EXPECT_EQ(label->animationType(), CountdownLabel::AnimationType::none);
    label->setAnimationType(CountdownLabel::AnimationType::evaporate);
    EXPECT_EQ(label->animationType(), CountdownLabel::AnimationType::evaporate);
    label->start();
    // Of 5 s, 3.5 are left, so the text reads 00:03 with an animation type set just as without
    // one.
    advance(1.5);
    EXPECT_EQ(label->text().value_or(""), "00:03");
}

}  // namespace kitstest_countdown
