/*
 * Checks the value types that flows pass around: a Step that holds any value, the names it gives
 * to logs, and the contributors a navigate returns. The last test uses the fixture's log sink to
 * check the line a flow writes when it is destroyed. The others need neither a queue nor a
 * coordinator, so they are plain tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlowTestSupport.h"
#include "flow/Flow.h"
#include "flow/FlowContributor.h"
#include "flow/Step.h"

namespace flowtest {

namespace steps {
// Nested like the module's step enumerations; a type without caseName.
struct Plain {
    int value = 0;
};
}  // namespace steps

TEST(FlowStep, HoldsAnyValueAndFindsItByExactType) {
    flow::Step s = TestStep{"inputAuthCode", 3};
    ASSERT_TRUE(s.is<TestStep>());
    EXPECT_FALSE(s.is<steps::Plain>());
    EXPECT_FALSE(s.isNone());
    // Ends the test on null, because the next line dereferences the pointer.
    ASSERT_NE(s.as<TestStep>(), nullptr);
    EXPECT_EQ(s.as<TestStep>()->count, 3);
    EXPECT_EQ(s.as<steps::Plain>(), nullptr);

    // Copies share the value.
    flow::Step copy = s;
    // Compares addresses, not contents: equal pointers mean that both steps refer to one stored
    // object.
    EXPECT_EQ(copy.as<TestStep>(), s.as<TestStep>());
}

TEST(FlowStep, NamesForLogs) {
    struct Case {
        flow::Step step;
        std::string typeName;
        std::string caseName;
    };
    const Case cases[] = {
        {TestStep{"guide"}, "TestStep", "guide"},
        {steps::Plain{4}, "Plain", "Plain"},  // no caseName: the type's name
        {flow::Step(), "NoneStep", "none"},
        {flow::NoneStep{}, "NoneStep", "none"},
    };
    // The description joins the two names with a dot, so the first row must give "TestStep.guide"
    // and the second "Plain.Plain".
    for (const auto& c : cases) {
        EXPECT_EQ(c.step.typeName(), c.typeName);
        EXPECT_EQ(c.step.caseName(), c.caseName);
        EXPECT_EQ(c.step.description(), c.typeName + "." + c.caseName);
    }
    EXPECT_TRUE(flow::Step().isNone());
    EXPECT_TRUE(flow::Step(flow::NoneStep{}).isNone());
}

TEST(FlowStep, UnqualifiedNamesKeepTemplateArguments) {
    EXPECT_EQ(flow::detail::unqualifiedTypeName(typeid(steps::Plain)), "Plain");
    EXPECT_EQ(flow::detail::unqualifiedTypeName(typeid(int)), "int");
    const std::string templated = flow::detail::unqualifiedTypeName(typeid(std::vector<steps::Plain>));
    // Searching from position 0 matches only at the start, so this is a prefix test. The outer
    // namespace is removed while the argument keeps its own, and the end is left open because the
    // spelling of further template arguments depends on the library.
    EXPECT_EQ(templated.rfind("vector<flowtest::steps::Plain", 0), 0u) << templated;
}

TEST(FlowContributors, RefuseMissingPartsClearly) {
    auto screen = FakeScreen::make();
    auto stepper = std::make_shared<flow::Stepper>();
    // The null pointers carry a type so that each call picks its own overload, for a presentable
    // here and for a view controller below.
    EXPECT_THROW(flow::FlowContributor::contribute(std::shared_ptr<flow::Presentable>(), stepper),
                 std::invalid_argument);
    EXPECT_THROW(flow::FlowContributor::contribute(std::shared_ptr<ui::ViewController>(), stepper),
                 std::invalid_argument);
    EXPECT_THROW(flow::FlowContributor::contribute(screen, nullptr), std::invalid_argument);

    auto c = flow::FlowContributor::contribute(screen, stepper);
    // Unless asked otherwise, a contributor accepts no steps while its screen is hidden or after
    // it is dismissed.
    EXPECT_FALSE(c.allowStepWhenNotPresented());
    EXPECT_FALSE(c.allowStepWhenDismissed());
    EXPECT_EQ(flow::FlowContributors().kind(), flow::FlowContributors::Kind::none);
}

TEST_F(FlowTest, ReleaseLineNamesTheClassWithoutNamespace) {
    { ChildFlow child(journal, "child"); }
    { ParentFlow parent(journal, "parent"); }
    // Each flow is destroyed at its own closing brace, so both lines are already logged, child
    // first.
    EXPECT_EQ(lines(), (std::vector<std::string>{"ChildFlow: deinit", "ParentFlow: deinit"}));
}

}  // namespace flowtest
