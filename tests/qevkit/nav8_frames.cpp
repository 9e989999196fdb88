/*
 * Calls a flow's sheet handling and its return of the host's root directly, through a probe
 * subclass that makes those operations public. The sheet test gives the probe a screen of its own
 * and follows the sheets as children of that screen. The last test launches the real journey and
 * lets a separate probe end it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "nav8_support.h"

namespace nav8_frame_tests {

using nav8test::JourneyTest;

// The frame's sheet operations on a flow root of its own.
class FrameProbe final : public qev::FeatureFlow {
public:
    using FeatureFlow::attachSheet;
    using FeatureFlow::navigationToParentScreen;
    using FeatureFlow::restoreHostRoot;
    // No step leads anywhere here, since the tests call the operations themselves.
    flow::FlowContributors navigateTo(const flow::Step&) override { return flow::FlowContributors::none(); }
};

// Two classes that differ only in type, because a sheet's kind is told by its class.
class FirstSheet : public qev::BottomSheetWithDragBarViewController {};
class SecondSheet : public qev::BottomSheetWithDragBarViewController {};

class Nav8FrameTest : public screen6test::ScreenTest {
protected:
    // Returns the sheet even when the flow did not take it; the caller has to look at its parent()
    // to know.
    template <class Sheet>
    std::shared_ptr<Sheet> attach(FrameProbe& probe) {
        auto sheet = std::make_shared<Sheet>();
        probe.attachSheet(qev::FlowScreen{sheet, std::make_shared<flow::Stepper>()});
        settle();
        return sheet;
    }
};

TEST_F(Nav8FrameTest, OneSheetOfAKindAndRemovalTakesTheLastAttached) {
    auto probe = std::make_shared<FrameProbe>();
    auto screen = std::make_shared<ui::ViewController>();
    probe->rootViewController()->pushViewController(screen, false);
    show(probe->rootViewController());

    auto first = attach<FirstSheet>(*probe);
    auto second = attach<SecondSheet>(*probe);
    // Refused although a sheet of another kind was attached in between: the children stay at two
    // and this one gets no parent.
    auto again = attach<FirstSheet>(*probe);
    EXPECT_EQ(screen->children().size(), 2u);
    EXPECT_FALSE(again->parent());

    probe->navigationToParentScreen();
    settle();
    ASSERT_EQ(screen->children().size(), 1u);
    // With first and second attached in that order, the second is taken away and the first stays
    // for the next call.
    EXPECT_EQ(screen->children().front(), first);
    probe->navigationToParentScreen();
    settle();
    EXPECT_TRUE(screen->children().empty());
    // Nothing left to remove: nothing happens.
    EXPECT_TRUE(probe->navigationToParentScreen().kind() == flow::FlowContributors::Kind::none);
}

// The dismiss that gives the host its root back does what terminate does,
// the keyboard manager included.
TEST_F(JourneyTest, GivingTheHostItsRootBackSwitchesTheKeyboardManagerOff) {
    launch();
    ASSERT_TRUE(qev::KeyboardManagerSwitch::enable());
    // This probe never showed anything itself; the journey it ends is the launched one, as the
    // release line counted below proves.
    FrameProbe probe;
    EXPECT_EQ(probe.restoreHostRoot().kind(), flow::FlowContributors::Kind::none);
    settle();
    EXPECT_EQ(windowRoot(), hostRoot);
    EXPECT_FALSE(qev::KeyboardManagerSwitch::enable());
    EXPECT_EQ(count("TransferFlow: deinit"), 1u);
}

}  // namespace nav8_frame_tests
