/*
 * Tests how ui::Transaction groups animations: when completion blocks run, how nested transactions
 * inherit settings and wait for each other, and when a property change animates by itself. Tests
 * add animations to layers, move the fixture's clock with advanceTo, and compare the recorded
 * completion times. Settings made outside begin and commit belong to the current turn of the main
 * queue, so draining the queue is part of several tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "foundation/Logger.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/MediaTimingFunction.h"
#include "ui/Transaction.h"
#include "ui/View.h"

namespace transaction_tests {

using ui::BasicAnimation;
using ui::Layer;
using ui::Transaction;

class TransactionTest : public animtest::AnimClockTest {
protected:
    // Moves position.x from 0 to 100, so the position reads directly as a percentage of progress.
    // A duration of 0 leaves the length open for the transaction to fill in.
    static std::shared_ptr<BasicAnimation> move(double duration) {
        auto a = BasicAnimation::make("position.x");
        a->setFromValue(0.0);
        a->setToValue(100.0);
        a->setDuration(duration);
        return a;
    }
    std::vector<double> fired;
    // Stores the clock time on each run, so one comparison with fired checks both how often and
    // when a block ran.
    std::function<void()> record() {
        return [this] { fired.push_back(main.now()); };
    }
};

TEST_F(TransactionTest, CompletionRunsOnceWhenEveryAnimationAddedInItHasFinished) {
    auto a = Layer::make();
    auto b = Layer::make();
    Transaction::begin();
    Transaction::setCompletionBlock(record());
    a->add(move(0.5), "m");
    b->add(move(1.0), "m");
    Transaction::commit();

    advanceTo(0.75);
    EXPECT_TRUE(fired.empty());
    advanceTo(3.0);
    // The clock jumped from 0.75 to 3.0, yet the block saw 1.0: work runs at the time it is due,
    // not at the time advanced to.
    EXPECT_EQ(fired, std::vector<double>{1.0});
}

TEST_F(TransactionTest, NestedTransactionsEachWaitForTheirOwnAndTheOuterForAll) {
    auto layer = Layer::make();
    std::vector<double> inner;
    Transaction::begin();
    Transaction::setCompletionBlock(record());
    layer->add(move(0.5), "outer");
    Transaction::begin();
    EXPECT_EQ(Transaction::depth(), 2u);
    Transaction::setCompletionBlock([&] { inner.push_back(main.now()); });
    layer->add(move(1.5), "inner");
    Transaction::commit();
    // Added after the inner commit, so it counts for the outer transaction again.
    layer->add(move(1.0), "late");
    Transaction::commit();
    EXPECT_EQ(Transaction::depth(), 0u);

    advanceTo(1.2);
    // The outer transaction's own animations ended at 0.5 and 1.0, but it still waits for the
    // inner one, which ends at 1.5.
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(inner.empty());
    advanceTo(2.0);
    EXPECT_EQ(inner, std::vector<double>{1.5});
    EXPECT_EQ(fired, std::vector<double>{1.5});
}

TEST_F(TransactionTest, WithoutAnimationsTheCompletionRunsOnTheNextTurnNotInsideCommit) {
    Transaction::begin();
    Transaction::setCompletionBlock(record());
    Transaction::commit();
    // Running the block inside commit would call back into the caller before commit returned, so
    // even an empty transaction defers it.
    EXPECT_TRUE(fired.empty());
    main.drain();
    EXPECT_EQ(fired.size(), 1u);
    main.runUntilIdle();
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TransactionTest, CompletionAlsoRunsWhenItsAnimationIsReplaced) {
    // The progress bar's pattern: each new value replaces the "fill"
    // animation inside a transaction of its own.
    auto ring = Layer::make();
    std::vector<std::string> done;
    auto setProgress = [&](const std::string& name, double duration) {
        Transaction::begin();
        // The name is copied into the block because the block runs long after setProgress has
        // returned.
        Transaction::setCompletionBlock([&done, name] { done.push_back(name); });
        ring->add(move(duration), "fill");
        Transaction::commit();
    };
    setProgress("first", 2.0);
    advanceTo(0.5);
    setProgress("second", 2.0);
    main.drain();
    // Replacing an animation ends it, so the first block runs at 0.5 s instead of 2.0 s. The
    // second animation started at 0.5 and ends at 2.5, between the two checks below.
    EXPECT_EQ(done, std::vector<std::string>{"first"});
    advanceTo(2.49);
    EXPECT_EQ(done.size(), 1u);
    advanceTo(2.6);
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TransactionTest, DurationAndTimingFunctionFillInWhatAnimationsLeaveOpen) {
    auto layer = Layer::make();
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 0.25);
    Transaction::begin();
    Transaction::setAnimationDuration(2.0);
    Transaction::setAnimationTimingFunction(ui::MediaTimingFunction::named(ui::MediaTimingFunctionName::easeIn));
    Transaction::begin();
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 2.0);  // inherited
    layer->add(move(0), "open");
    Transaction::commit();
    Transaction::commit();
    auto plain = Layer::make();
    plain->add(move(0), "open");

    advanceTo(1.0);
    const double eased = ui::MediaTimingFunction::named(ui::MediaTimingFunctionName::easeIn)->valueAt(0.5);
    // One second is half of the inherited 2.0 s, so progress is the ease-in curve at 0.5, about
    // 0.315, and x is about 31.5.
    EXPECT_NEAR(layer->presentation()->position().x, 100 * eased, 1e-9);
    EXPECT_EQ(plain->animation("open"), nullptr);  // 0.25 s outside a transaction
    advanceTo(2.0);
    EXPECT_EQ(layer->animation("open"), nullptr);
}

TEST_F(TransactionTest, PlainLayersAnimateImplicitlyOnlyInsideAnExplicitTransaction) {
    auto plain = Layer::make();
    auto viewBacked = ui::View::make({0, 0, 10, 10});
    Transaction::begin();
    Transaction::setAnimationDuration(1.0);
    Transaction::setAnimationTimingFunction(ui::MediaTimingFunction::named(ui::MediaTimingFunctionName::linear));
    plain->setOpacity(0.5);
    plain->setOpacity(0.0);  // one animation from the first old value
    viewBacked->setAlpha(0.0);
    Transaction::commit();

    // The layer's own value changes at once; only the presentation copy moves over time.
    EXPECT_DOUBLE_EQ(plain->opacity(), 0.0);
    EXPECT_EQ(plain->animationKeys(), std::vector<std::string>{"opacity"});
    EXPECT_FALSE(viewBacked->layer()->hasAnimations());
    advanceTo(0.25);
    // Opacity runs from 1 to 0 in 1 s, so 0.75 is left after a quarter. Had the second change
    // restarted from 0.5, this would be 0.375.
    EXPECT_NEAR(plain->presentation()->opacity(), 0.75, 1e-9);

    // Disabled actions, or no transaction at all: the change shows at once.
    auto quiet = Layer::make();
    Transaction::begin();
    Transaction::setDisableActions(true);
    quiet->setOpacity(0.0);
    Transaction::commit();
    quiet->setCornerRadius(4);
    EXPECT_FALSE(quiet->hasAnimations());
}

TEST_F(TransactionTest, SettingsOutsideBeginCommitLastForTheCurrentTurn) {
    auto layer = Layer::make();
    Transaction::setCompletionBlock(record());
    Transaction::setDisableActions(true);
    layer->add(move(1.0), "m");
    auto view = ui::View::make({0, 0, 10, 10});
    ui::View::animate(1.0, [&] { view->setAlpha(0); });
    EXPECT_FALSE(view->layer()->hasAnimations());  // actions are off this turn
    // Ends the turn and with it the settings made above. The completion block still waits for the
    // one-second animation, which was added explicitly and so ran although actions were off.
    main.drain();
    EXPECT_FALSE(Transaction::disableActions());
    EXPECT_TRUE(fired.empty());
    advanceTo(1.0);
    EXPECT_EQ(fired, std::vector<double>{1.0});
}

TEST_F(TransactionTest, CommitWithoutBeginIsLoggedAndIgnored) {
    std::vector<std::string> warnings;
    foundation::Logger::shared().setSink([&](foundation::Logger::Level level, std::string_view message) {
        if (level == foundation::Logger::Level::warning) warnings.emplace_back(message);
    });
    Transaction::commit();
    // The sink refers to a local vector, so it is removed before the assertion below, which can
    // leave the test early.
    foundation::Logger::shared().setSink(nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("without a matching"), std::string::npos);
    // An unmatched commit must not take the depth below zero.
    EXPECT_EQ(Transaction::depth(), 0u);
    EXPECT_THROW(Transaction::setAnimationDuration(-1), std::invalid_argument);
}

}  // namespace transaction_tests
