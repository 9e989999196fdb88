/*
 * Runs the bank journey end to end, from the bank grid through the account number to the deposit
 * code, and back out to the host. The fixture shows a plain host screen, gives NavigationManager a
 * stepper whose first step asks for bank authentication, and starts the journey, which takes over
 * the window's root. Tests tap and type through `driver` and tell where they are by the type of
 * the top screen. The last two instead call `adapt` and `navigate` on a flow they build
 * themselves. The managers are singletons, so tear-down has to end the journey and switch off what
 * set-up switched on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/BankAuthFlow.h"
#include "Manager/Navigation/Flow/QEVStepper.h"
#include "Manager/Navigation/NavigationManager.h"
#include "ViewContrller/BankAuth/InputAccountNumberViewController.h"
#include "ViewContrller/BankAuth/InputBankAuthNumberViewController.h"
#include "ViewContrller/BankAuth/SelectBankViewController.h"
#include "ViewContrller/QEV/SelectLanguageViewController.h"
#include "bank14_support.h"
#include "kits/KeyboardManager.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace bank14_flow_test {

using qev::BankAuthStep;
using qev::QEVStep;

// Opens the bank journey, as the host's `journey bank` does.
class BankStepper final : public qev::QEVStepper {
public:
    using QEVStepper::QEVStepper;
    // This is the one step the stepper contributes; nothing further is emitted below, so later
    // steps come from the screens.
    flow::Step initialStep() const override { return QEVStep::bankAuthIsRequired(); }
    void readyToEmitSteps() override {}
};

// Starts each test with the journey already running and the bank grid on top.
class BankFlowTest : public bank14test::BankScreenTest {
protected:
    void SetUp() override {
        BankScreenTest::SetUp();
        hostRoot = std::make_shared<ui::ViewController>();
        show(hostRoot);
        // Collects what is logged from before the journey starts, for the checks on leaked account
        // numbers and on the flow's release. Each message is copied into a string, since a view
        // need not outlive the call.
        foundation::Logger::shared().setSink(
            [this](foundation::Logger::Level, std::string_view message) { printed.emplace_back(message); });
        // What the module's entry calls do before they hand over.
        kits::KeyboardManager::shared().setEnable(true);
        auto& manager = qev::NavigationManager::shared();
        // The stepper has to be in place before `gotoTransaction` starts the journey.
        manager.setAppStepper(std::make_shared<BankStepper>(manager.qevServices()));
        manager.gotoTransaction();
        settle();
    }
    void TearDown() override {
        auto& manager = qev::NavigationManager::shared();
        // The journey ends before its stepper is taken away, and settling lets the queued work
        // finish while the host screen still exists.
        manager.terminate();
        manager.setAppStepper(nullptr);
        kits::KeyboardManager::shared().setEnable(false);
        settle();
        hostRoot.reset();
        BankScreenTest::TearDown();
    }

    // Null whenever the window's root is not a navigation controller, as when the plain host
    // screen is back.
    std::shared_ptr<ui::NavigationController> journey() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    }
    // The cast doubles as the check: the result is null when another type of screen is on top or
    // no journey is running.
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        auto nav = journey();
        return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
    }
    // Tiles are found by bank code, so "088" taps the control "qev.bank.088".
    void tapTile(const std::string& code) {
        driver.tap("qev.bank." + code);
        settle();
    }

    std::shared_ptr<ui::ViewController> hostRoot;
    std::vector<std::string> printed;
};

// Walks forward, back once and forward again, checking that the bank and the number reach each
// next model unchanged.
TEST_F(BankFlowTest, WalksTheGridTheAccountNumberAndTheDepositCode) {
    ASSERT_NE(top<qev::SelectBankViewController>(), nullptr);
    EXPECT_TRUE(kits::KeyboardManager::shared().enable());

    tapTile("088");
    auto account = top<qev::InputAccountNumberViewController>();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->viewModel()->bank(), qev::K::Bank(qev::K::Bank::신한));

    // Back, and the same bank again: a new, empty account screen.
    std::weak_ptr<qev::InputAccountNumberViewController> first = account;
    // The local reference must go, or the weak pointer could not expire. Its expiry after going
    // back shows that the first screen was freed, so the second visit cannot be reusing it.
    account.reset();
    driver.tapBack();
    settle();
    EXPECT_TRUE(first.expired());
    ASSERT_NE(top<qev::SelectBankViewController>(), nullptr);
    tapTile("088");
    account = top<qev::InputAccountNumberViewController>();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->accountNumberTextField()->text(), "");

    driver.type("110123456789");
    driver.tap("qev.next");
    settle();
    auto deposit = top<qev::InputBankAuthNumberViewController>();
    ASSERT_NE(deposit, nullptr);
    EXPECT_EQ(deposit->viewModel()->accountNumber(), "110123456789");
    EXPECT_EQ(deposit->viewModel()->bank(), qev::K::Bank(qev::K::Bank::신한));

    // Nothing printed on the way holds the account number.
    for (const auto& line : printed) EXPECT_EQ(line.find("110123456789"), std::string::npos) << line;
}

// Both controls end at the same screen. Going back at the end of each round leaves the grid on
// top, ready for the next control.
TEST_F(BankFlowTest, CustomerServiceAndTheLanguageButtonOpenTheLanguageScreen) {
    for (const std::string control : {"qev.customerService", "qev.language"}) {
        SCOPED_TRACE(control);
        driver.tap(control);
        settle();
        EXPECT_NE(top<qev::SelectLanguageViewController>(), nullptr);
        driver.tapBack();
        settle();
        EXPECT_NE(top<qev::SelectBankViewController>(), nullptr);
    }
}

TEST_F(BankFlowTest, ClosingTheGridGivesTheHostItsScreenBack) {
    ASSERT_NE(journey(), nullptr);
    driver.tap("qev.close");
    settle();
    driver.tap("닫기");
    settle();
    // Compared by identity: the host must get back the very screen it had, not a new one like it.
    EXPECT_EQ(window->rootViewController(), hostRoot);
    EXPECT_FALSE(kits::KeyboardManager::shared().enable());
    bool released = false;
    // One line that matches in full is enough, whatever else was logged around it.
    for (const auto& line : printed) released = released || line == "BankAuthFlow: deinit";
    EXPECT_TRUE(released);
}

// `adapt` translates root steps into the flow's own: the language and customer-service steps
// become the same one, while terminate passes through as it is. The results are read right after
// subscribing, with no settling, so the answer must arrive synchronously.
TEST_F(BankFlowTest, AdaptsTheRootStepsItKnowsAndIgnoresTheRest) {
    qev::BankAuthFlow flow(bank14test::bankServices());
    struct Case {
        QEVStep root;
        std::string becomes;
    };
    const Case cases[] = {
        {QEVStep::previousScreen(2), "BankAuthStep.previousScreen"},
        {QEVStep::selectLanguage(), "BankAuthStep.selectLanguage"},
        {QEVStep::customerService(), "BankAuthStep.selectLanguage"},
        {QEVStep::parentScreen(), "BankAuthStep.parentScreen"},
        {QEVStep::dismiss(), "BankAuthStep.dismiss"},
        {QEVStep::terminate(), "QEVStep.terminate"},
    };
    for (const auto& c : cases) {
        std::vector<flow::Step> adapted;
        flow.adapt(c.root).subscribe([&](const flow::Step& s) { adapted.push_back(s); });
        ASSERT_EQ(adapted.size(), 1u);
        EXPECT_EQ(adapted[0].description(), c.becomes);
    }
    std::vector<flow::Step> adapted;
    flow.adapt(QEVStep::previousScreen(2)).subscribe([&](const flow::Step& s) { adapted.push_back(s); });
    // The description does not show the count, so a separate check makes sure that the 2 survives
    // the translation.
    EXPECT_EQ(adapted.at(0).as<BankAuthStep>()->step(), 2);
    // Steps the flow has no screen for give no contribution.
    EXPECT_EQ(flow.navigate(BankAuthStep::parentScreen()).kind(), flow::FlowContributors::Kind::none);
    EXPECT_EQ(flow.navigate(QEVStep::terminate()).kind(), flow::FlowContributors::Kind::none);
}

// When the flow's root is presented over another screen, dismissing takes down only that
// presentation. The window keeps its root, here the presenter that has just replaced the running
// journey.
TEST_F(BankFlowTest, DismissingAPresentedFlowRootOnlyDismissesIt) {
    qev::BankAuthFlow flow(bank14test::bankServices());
    auto presenter = std::make_shared<ui::ViewController>();
    window->setRootViewController(presenter);
    settle();
    presenter->present(flow.rootViewController(), false);
    settle();
    flow.navigate(BankAuthStep::dismiss());
    settle();
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(window->rootViewController(), presenter);
}

}  // namespace bank14_flow_test
