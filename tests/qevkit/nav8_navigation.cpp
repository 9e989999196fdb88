/*
 * Checks the navigation from the step values up to whole journeys: how steps compare and name
 * themselves, how the entry calls put a journey into the host's window, and how the host gets its
 * root back. Most tests launch through the fixture, then drive the journey by sending steps to the
 * view model of a screen. They judge the result by the window's root, the depth of the navigation
 * stack and the lines logged. Release lines such as "TransferFlow: deinit" serve as proof that a
 * replaced or ended flow is really gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Manager/Navigation/Flow/CDDStep.h"
#include "Manager/Navigation/Flow/EDDStep.h"
#include "Manager/Navigation/Flow/QEVFlow.h"
#include "Manager/Navigation/Flow/SettingStep.h"
#include "Manager/Navigation/Flow/TransferStep.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/QEV/SelectLanguageViewController.h"
#include "ViewContrller/Setting/MainSettingViewController.h"
#include "ViewContrller/Transfer/Guide/TransferGuideViewController.h"
#include "ViewContrller/Transfer/TransferViewController.h"
#include "nav8_support.h"

namespace nav8_navigation_tests {

using nav8test::JourneyTest;

TEST(Nav8StepsTest, CountsPayloadsEqualityAndNames) {
    // A previous-screen step made without a count goes back one screen.
    EXPECT_EQ(qev::TransferStep::previousScreen().step(), 1);
    // An explicit nullopt is kept as it is and is not turned into the default of 1.
    EXPECT_EQ(qev::SettingStep::previousScreen(std::nullopt).step(), std::nullopt);
    EXPECT_EQ(qev::SettingStep::askToLaterOrPhoneAuth(qev::AskToLaterOrPhoneAuthMode::passcode).mode(),
              qev::AskToLaterOrPhoneAuthMode::passcode);
    EXPECT_EQ(qev::CDDStep::dismiss(), qev::CDDStep::dismiss());
    EXPECT_FALSE(qev::EDDStep::terminate() == qev::EDDStep::dismiss());
    // Two equal steps must collapse into one entry, which holds only if their hashes agree as well
    // as their equality.
    std::unordered_set<qev::EDDStep> set{qev::EDDStep::sourceSelect(), qev::EDDStep::sourceSelect()};
    EXPECT_EQ(set.size(), 1u);
    // Logs name the case, never a payload.
    EXPECT_EQ(flow::Step(qev::TransferStep::guide()).description(), "TransferStep.guide");
    EXPECT_EQ(qev::title(qev::AskToLaterOrPhoneAuthMode::myInfo),
              "이름이나 휴대폰번호를 변경하려면\n휴대폰 인증이 필요해요");
}

TEST_F(JourneyTest, BundlesMadeAtDifferentMomentsHoldTheSameManagers) {
    auto first = qev::sharedServices<qev::TransferServices>();
    auto second = qev::sharedServices<qev::BankAuthServices>();
    // Addresses are compared, not values: the bundles are separate objects, and only the managers
    // they refer to have to be the same.
    EXPECT_EQ(&first.userService(), &second.userService());
    EXPECT_EQ(&first.notiService(), &second.notiService());
    EXPECT_EQ(&first.navigationService(), &qev::NavigationManager::shared());
    EXPECT_EQ(&qev::NavigationManager::shared().qevServices().communicationService(),
              &second.communicationService());
}

TEST_F(JourneyTest, LaunchShowsTheRemittanceHomeInTheHostWindowAndTerminateGivesItBack) {
    launch();
    ASSERT_TRUE(top<qev::TransferViewController>());
    EXPECT_TRUE(qev::KeyboardManagerSwitch::enable());
    // Weak, so that the test itself keeps neither the journey nor its home alive; a strong pointer
    // here would make the expired() checks below fail.
    std::weak_ptr<ui::ViewController> journeyRoot = windowRoot();
    std::weak_ptr<ui::ViewController> home = top<qev::TransferViewController>();

    qev::NavigationManager::shared().terminate();
    settle();
    EXPECT_EQ(windowRoot(), hostRoot);
    EXPECT_FALSE(qev::KeyboardManagerSwitch::enable());
    // The journey is released with its screens.
    EXPECT_TRUE(journeyRoot.expired());
    EXPECT_TRUE(home.expired());
    EXPECT_EQ(count("TransferFlow: deinit"), 1u);
}

// Read literally, a settings start would also place the remittance home
// over the settings screen; one start shows one journey, and the settings
// step applies only to the start that asked for it.
TEST_F(JourneyTest, ASettingsStartShowsSettingsOnlyAndALaterLaunchShowsTheHome) {
    gotoSettings();
    ASSERT_TRUE(top<qev::MainSettingViewController>());
    EXPECT_EQ(journey()->viewControllers().size(), 1u);
    // A remittance flow that was made and then replaced by the settings would have left its
    // release line here.
    EXPECT_FALSE(logged("TransferFlow: deinit"));

    // Launched with the settings still showing and no terminate() in between: the new start itself
    // has to release the old flow.
    launch();
    EXPECT_TRUE(top<qev::TransferViewController>());
    EXPECT_EQ(count("SettingFlow: deinit"), 1u);
}

TEST_F(JourneyTest, StartsInARowLeaveOneJourneyTheLastOne) {
    // The entry calls are made directly because the fixture's launch() settles after each one, and
    // here the starts must follow each other with nothing settled in between.
    qev::QEV::shared().launch();
    qev::QEV::shared().gotoSettings();
    qev::QEV::shared().launch();
    settle();
    EXPECT_TRUE(top<qev::TransferViewController>());
    // Two remittance starts but one release: the first flow is gone, the third start's flow is the
    // one on screen.
    EXPECT_EQ(count("TransferFlow: deinit"), 1u);
    EXPECT_EQ(count("SettingFlow: deinit"), 1u);
}

TEST_F(JourneyTest, TheRootStepperWatchesTheFlagOnceHoweverManyStarts) {
    launch();
    launch();
    launch();
    auto stepper = qev::NavigationManager::shared().appStepper();
    std::vector<std::string> emitted;
    auto subscription =
        stepper->steps().asObservable().subscribe([&](const flow::Step& s) { emitted.push_back(s.caseName()); });
    // With one subscription to the flag, the two writes give two steps; one subscription per
    // launch would give six.
    qev::UserManager::shared().rx().isAlreadyAuthenticated().accept(true);
    qev::UserManager::shared().rx().isAlreadyAuthenticated().accept(false);
    // Ended before the journey settles, so the list holds only the steps caused by the two writes.
    subscription.dispose();
    EXPECT_EQ(emitted, (std::vector<std::string>{"existingCustomerInstructions", "transfer"}));
    settle();
    EXPECT_TRUE(top<qev::TransferViewController>());
}

TEST_F(JourneyTest, AWindowFoundLaterIsCapturedAtTheNextEntryCall) {
    // A host window without a root view controller is not taken.
    auto empty = ui::WindowRoot::make();
    // The fixture's first window gives up its root, so it has none to offer to the launch below.
    window->setRootViewController(nullptr);
    hostRoot.reset();
    ui::Application::shared().reset();
    // The fixture's member is replaced too, because windowRoot() and the teardown read the window
    // through it.
    window = empty;
    window->makeKeyAndVisible();
    launch();
    EXPECT_TRUE(logged("NavigationManager: the host has no window with a root view controller; no journey starts"));
    EXPECT_EQ(windowRoot(), nullptr);

    hostRoot = std::make_shared<ui::ViewController>();
    window->setRootViewController(hostRoot);
    settle();
    // The earlier launch is not resumed by itself; the new root is taken up by this second entry
    // call.
    launch();
    EXPECT_TRUE(top<qev::TransferViewController>());
    EXPECT_EQ(qev::NavigationManager::shared().customerRootViewController(), hostRoot);
}

TEST_F(JourneyTest, TheHostRootIsHeldWhileAJourneyShows) {
    std::weak_ptr<ui::ViewController> host = hostRoot;
    launch();
    // Drops the test's own reference, so from here on the host's root lives only if the module or
    // the window holds it.
    hostRoot.reset();
    EXPECT_FALSE(host.expired());
    qev::NavigationManager::shared().terminate();
    settle();
    EXPECT_EQ(windowRoot(), host.lock());
    // The teardown compares the window's root with hostRoot; left null, it would see a journey
    // still showing and terminate once more.
    hostRoot = host.lock();
}

TEST_F(JourneyTest, PopByCountOutOfRangeStaysWithinTheStackAndWarns) {
    launch();
    auto home = top<qev::TransferViewController>();
    home->requireViewModel().tappedGuide().accept({});
    settle();
    auto guide = top<qev::TransferGuideViewController>();
    ASSERT_TRUE(guide);
    // The step is sent from the guide's model to put a third screen on the stack: home, guide,
    // language.
    guide->requireViewModel().steps().accept(qev::QEVStep::selectLanguage());
    settle();
    auto language = top<qev::SelectLanguageViewController>();
    ASSERT_TRUE(language);
    ASSERT_EQ(journey()->viewControllers().size(), 3u);

    // A negative count moves nothing.
    language->requireViewModel().steps().accept(qev::QEVStep::previousScreen(-1));
    // The stack has to be intact after the refused count, since the next message reports 7 screens
    // back of 3.
    settle();
    EXPECT_EQ(journey()->viewControllers().size(), 3u);
    EXPECT_TRUE(logged("previousScreen: cannot go back -1 screens; nothing moves"));
    // A count past the stack goes back to the first screen.
    language->requireViewModel().steps().accept(qev::QEVStep::previousScreen(7));
    settle();
    EXPECT_EQ(journey()->viewControllers().size(), 1u);
    EXPECT_TRUE(logged("previousScreen: 7 screens back of 3; going back to the first"));
}

TEST_F(JourneyTest, StepsOfAnotherJourneyAndRootStepsWithoutAnArmDoNothing) {
    launch();
    auto home = top<qev::TransferViewController>();
    auto& steps = home->requireViewModel().steps();
    // A settings step sent into the remittance journey, followed by three root steps; a single
    // settle covers all four, so any of them that moved something would show below.
    steps.accept(qev::SettingStep::main());
    steps.accept(qev::QEVStep::customerService());
    steps.accept(qev::QEVStep::dismiss());
    steps.accept(qev::QEVStep::terminate());
    settle();
    // Compared by pointer, so a home screen made anew would fail here as well as a different
    // screen.
    EXPECT_EQ(top<qev::TransferViewController>(), home);
    EXPECT_EQ(journey()->viewControllers().size(), 1u);
    EXPECT_FALSE(qev::QEVFlow::handles(qev::QEVStep::Kind::customerService));
    EXPECT_TRUE(qev::QEVFlow::handles(qev::QEVStep::Kind::transfer));
}

}  // namespace nav8_navigation_tests
