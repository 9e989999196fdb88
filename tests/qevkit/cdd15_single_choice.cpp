// The single-choice logic shared by the picker sheets and the address
// results: who is chosen, which flags it writes, when its step comes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ViewContrller/CDD/SingleChoiceSelection.h"
#include "rx/DisposeBag.h"
#include "rx/Skip.h"
#include "screen6_support.h"

namespace cdd15_single_choice_tests {

using qev::SingleChoiceSelection;

// A user's write into a row's flag, `at` seconds after the list opened.
struct Write {
    // Seconds on the main queue's clock, counted from the start of the test; writes must be listed
    // in ascending order, since the clock is advanced by the difference.
    double at;
    std::size_t row;
    bool on;
};

// The cases fill this by position, so a field added or moved here means changing each of them.
struct ChoiceCase {
    std::string name;
    std::optional<std::size_t> initial;
    std::vector<Write> writes;
    // What holds 5 s after the last write.
    std::optional<std::size_t> choice;
    std::vector<bool> flags;
    // Clock times, not delays: writes at 0 and 0.5 that settle on the second give a single step at
    // 1.5.
    std::vector<double> stepTimes;
    // Writes made by the list itself (clearing other rows).
    int listWrites;
    // Counts reports of "none" too, so a tap and a later uncheck make 2; the initial choice is not
    // reported.
    int choiceChanges;
};

class SingleChoiceTest : public screen6test::ScreenTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SingleChoiceTest, ChoosesClearsAndStepsOncePerSettledChoice) {
    const ChoiceCase& c = GetParam();
    // All flags start off, even with a stored choice: the binding itself has to switch that row
    // on.
    std::vector<rx::BehaviorRelay<bool>> flags{rx::BehaviorRelay<bool>(false), rx::BehaviorRelay<bool>(false),
                                               rx::BehaviorRelay<bool>(false)};
    // Seeded by hand because the binding does not call back for the initial choice.
    std::optional<std::size_t> choice = c.initial;
    int choiceChanges = 0;
    std::vector<double> steps;
    rx::DisposeBag bag;
    bag.insert(SingleChoiceSelection::bind(
        flags, c.initial,
        [&](std::optional<std::size_t> row) {
            choice = row;
            ++choiceChanges;
        },
        [&] { steps.push_back(main().now()); }));
    int allWrites = 0;
    for (const auto& flag : flags) {
        // Subscribed after the binding, so switching on the stored row is not counted; the skip
        // drops the current value that a relay replays to a new subscriber.
        bag.insert((flag.asObservable() | rx::skip(1)).subscribe([&](const bool&) { ++allWrites; }));
    }

    double last = 0;
    for (const Write& w : c.writes) {
        main().advance(w.at - main().now());
        flags[w.row].accept(w.on);
        last = w.at;
    }
    // Long enough for a step due one second after the last write, and for a wrong extra one to
    // show up.
    main().advance(last + 5 - main().now());

    EXPECT_EQ(choice, c.choice);
    std::vector<bool> shown;
    for (const auto& flag : flags) shown.push_back(flag.value());
    EXPECT_EQ(shown, c.flags);
    ASSERT_EQ(steps.size(), c.stepTimes.size());
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], c.stepTimes[i], 1e-6) << "step " << i;
    // The test's own writes are taken off. In "tapAnother" the flags change three times, row 0 on,
    // row 2 on, row 0 off; less the two taps, that leaves 1.
    EXPECT_EQ(allWrites - static_cast<int>(c.writes.size()), c.listWrites);
    EXPECT_EQ(choiceChanges, c.choiceChanges);
}

// The last case unchecks row 0 at 2 and taps row 1 at 2.005. The brief "none" between them is
// never reported, so there are 2 choice changes, not 3, and the step comes at 3.005. Left alone,
// as in "retapUnchecks", the "none" is reported but brings no step.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleChoiceTest,
    ::testing::Values(
        ChoiceCase{"tap", std::nullopt, {{0, 1, true}}, 1, {false, true, false}, {1.0}, 0, 1},
        ChoiceCase{"tapAnother", std::nullopt, {{0, 0, true}, {2, 2, true}}, 2, {false, false, true}, {1.0, 3.0}, 1, 2},
        ChoiceCase{"retapUnchecks",
                   std::nullopt,
                   {{0, 1, true}, {2, 1, false}},
                   std::nullopt,
                   {false, false, false},
                   {1.0},
                   0,
                   2},
        ChoiceCase{
            "twoTapsWithinASecond", std::nullopt, {{0, 0, true}, {0.5, 1, true}}, 1, {false, true, false}, {1.5}, 1, 2},
        ChoiceCase{"uncheckWithinASecond",
                   std::nullopt,
                   {{0, 0, true}, {0.5, 0, false}},
                   std::nullopt,
                   {false, false, false},
                   {},
                   0,
                   2},
        ChoiceCase{"idleWritesNothing", std::nullopt, {}, std::nullopt, {false, false, false}, {}, 0, 0},
        ChoiceCase{"storedChoiceShown", 2, {}, 2, {false, false, true}, {}, 0, 0},
        ChoiceCase{"storedChoiceMovedByATap", 2, {{0, 0, true}}, 0, {true, false, false}, {1.0}, 1, 1},
        ChoiceCase{"freshTapOutlivesAStaleNone",
                   std::nullopt,
                   {{0, 0, true}, {2, 0, false}, {2.005, 1, true}},
                   1,
                   {false, true, false},
                   {1.0, 3.005},
                   0,
                   2}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

using SingleChoiceLifetimeTest = screen6test::ScreenTest;

TEST_F(SingleChoiceLifetimeTest, EndsWithItsHandle) {
    std::vector<rx::BehaviorRelay<bool>> flags{rx::BehaviorRelay<bool>(false), rx::BehaviorRelay<bool>(false)};
    int steps = 0;
    {
        rx::DisposeBag bag;
        // Passing no choice callback is allowed; the flags and the step work without it.
        bag.insert(SingleChoiceSelection::bind(flags, std::nullopt, nullptr, [&] { ++steps; }));
        flags[0].accept(true);
        // Half a second in, the step due at 1.0 is still pending when the bag goes out of scope.
        main().advance(0.5);
    }
    // Gone with its container: the pending step never comes, and later
    // taps write nothing.
    flags[1].accept(true);
    main().advance(3);
    EXPECT_EQ(steps, 0);
    // Row 0 stays on beside row 1: a live binding would have cleared it at the second tap.
    EXPECT_TRUE(flags[0].value());
}

}  // namespace cdd15_single_choice_tests
