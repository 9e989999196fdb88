// The two ARS screens through the test driver: the introduction's card,
// the calling screen's countdown, link, Next and tooltip.

#include <memory>
#include <string>
#include <vector>

#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "ViewContrller/ARSAuth/AuthViaCallViewController.h"
#include "ViewContrller/ARSAuth/RecieveCallViewController.h"
#include "phone11_support.h"

namespace {

using qev::AuthViaCallViewController;
using qev::AuthViaCallViewModel;
using qev::RecieveCallViewController;
using qev::RecieveCallViewModel;

class ARSScreenTest : public phone11test::PhoneTest {
protected:
    ui::testing::Driver driver;
};

TEST_F(ARSScreenTest, TheIntroductionShowsTheNumberAndTheOwnerUnchanged) {
    auto vm = std::make_shared<RecieveCallViewModel>("김큐이", "01012345068");
    auto screen = RecieveCallViewController::instantiate(vm, phone11test::arsServices());
    // Read before the screen is shown: the description is still empty here, and has its text once
    // the screen is in the navigation.
    EXPECT_EQ(screen->descriptionLabel()->text().value_or(""), "");
    showInNavigation(screen);
    EXPECT_EQ(screen->authNumberLabel()->text(), std::optional<std::string>("67"));
    EXPECT_EQ(screen->ownerLabel()->text(), std::optional<std::string>("김큐이"));
    EXPECT_EQ(screen->phoneNumberLabel()->text(), std::optional<std::string>("01012345068"));
    EXPECT_EQ(screen->descriptionLabel()->text().value_or(""),
              qev::String::localized("Please get a call and enter a code"));
    EXPECT_TRUE(screen->_nextButton->isEnabled());
    shoot("ars_intro");
    qev::Localize::setCurrentLanguage("en");
    settle(0.1);
    // The expected title is looked up after the switch, so it is the English one. The button must
    // follow the language while the screen is up, and the number must stay as it was.
    EXPECT_EQ(screen->_nextButton->title(ui::ControlState::normal),
              std::optional<std::string>(qev::String::localized("Proceed verification")));
    EXPECT_EQ(screen->authNumberLabel()->text(), std::optional<std::string>("67"));
}

// Starts each test on a shown calling screen whose count has just been restarted, so the times
// given to advance() can be read as seconds since 00:15.
class CallingScreenTest : public ARSScreenTest {
protected:
    void SetUp() override {
        ARSScreenTest::SetUp();
        viewModel = std::make_shared<AuthViaCallViewModel>("67");
        screen = AuthViaCallViewController::instantiate(viewModel, phone11test::arsServices());
        showInNavigation(screen);
        // Showing took a second of the count; count from here.
        screen->startTimer();
    }
    // The fixture's own references go before the base fixture tears down. Resetting an empty
    // pointer does nothing, so a test may already have dropped both.
    void TearDown() override {
        screen.reset();
        viewModel.reset();
        ARSScreenTest::TearDown();
    }
    std::string timer() const { return screen->timerLabel()->text().value_or(""); }

    std::shared_ptr<AuthViaCallViewModel> viewModel;
    std::shared_ptr<AuthViaCallViewController> screen;
};

TEST_F(CallingScreenTest, TheCountEndsInTheCallAgainLinkAndEnablesNext) {
    EXPECT_EQ(timer(), "00:15");
    EXPECT_FALSE(screen->_nextButton->isEnabled());
    EXPECT_EQ(screen->timerLabel()->textColor(), qev::dynamicThemeColor<qev::UIColor::sub::one>());
    // Zero on the label is not yet the end: the link and Next come a moment later, so at exactly
    // 15 seconds the text is 00:00 and Next is still off. The next 0.1 seconds bring both.
    advance(15);
    EXPECT_EQ(timer(), "00:00");
    EXPECT_FALSE(screen->_nextButton->isEnabled());
    advance(0.1);
    EXPECT_EQ(timer(), qev::String::localized("전화다시받기"));
    EXPECT_EQ(screen->timerLabel()->textColor(), qev::UIColor::themed::green1());
    EXPECT_EQ(screen->timerUnderlineView()->backgroundColor(), qev::UIColor::themed::green1());
    EXPECT_TRUE(screen->_nextButton->isEnabled());
    shoot("ars_calling_ended");

    // The same label that showed the time is now the link. Tapping it starts a fresh count and
    // turns Next off again until that count has run out too.
    driver.tap("qev.ars.timer");
    EXPECT_EQ(timer(), "00:15");
    EXPECT_FALSE(screen->_nextButton->isEnabled());
    // Covers the 15 seconds and the short delay before the link; 15 alone would leave Next off.
    advance(15.2);
    EXPECT_TRUE(screen->_nextButton->isEnabled());
}

TEST_F(CallingScreenTest, TapsWhileCountingDoNothing) {
    advance(5);
    driver.tap("qev.ars.timer");
    driver.tap("qev.ars.timer");
    advance(0.5);
    // 5.5 seconds have gone, leaving 9.5, shown rounded down as 00:09. Had either tap restarted
    // the count, 14.5 would be left and the label would read 00:14.
    EXPECT_EQ(timer(), "00:09");
}

TEST_F(CallingScreenTest, ARestartWithinTheLinkDelayKeepsNextOffWhileCounting) {
    // Lands in the gap after the count has stopped and before the link appears, so the link block
    // of the first count is still pending when the tap starts the second.
    advance(15.05);
    EXPECT_FALSE(screen->timerLabel()->isCounting());
    driver.tap("qev.ars.timer");
    EXPECT_TRUE(screen->timerLabel()->isCounting());
    // Long enough for the first count's pending block to come due. It must not turn Next on or put
    // the link over the running count, which has 14.8 seconds left and so reads 00:14.
    advance(0.2);
    EXPECT_FALSE(screen->_nextButton->isEnabled());
    EXPECT_EQ(timer(), "00:14");
}

TEST_F(CallingScreenTest, TheInfoIconShowsTheTooltipAndATapElsewhereHidesIt) {
    driver.tap("qev.ars.info");
    settle(0.5);
    EXPECT_TRUE(screen->tipView()->isShowing());
    shoot("ars_calling_tooltip");
    // The language changes with the tooltip open: it must still be showing afterwards, with its
    // text in the new language.
    qev::Localize::setCurrentLanguage("en");
    settle(0.5);
    EXPECT_TRUE(screen->tipView()->isShowing());
    EXPECT_EQ(screen->tipView()->text(),
              qev::String::localized(
                  "전화번호 (****-****)가 ‘수신차단’ 된 경우일 수 있어요. 수신거부 해제 후 ARS인증을 진행해 주세요"));
    driver.tapAt(gfx::Point{200, 500});
    settle(1);
    EXPECT_FALSE(screen->tipView()->isShowing());
}

TEST_F(CallingScreenTest, APoppedCallingScreenIsFreedBeforeItsLinkBlockRuns) {
    std::weak_ptr<AuthViaCallViewController> weakScreen = screen;
    // Stops 0.005 seconds before zero, so the end of the count and the link's delay are both still
    // to come when the screen is let go.
    advance(14.995);
    screen.reset();
    viewModel.reset();
    // The window goes last, after the fixture's own references, as it still holds the navigation
    // with the screen in it. The second that follows runs past the end of the count, so a timer or
    // block keeping the screen alive would show in the weak pointer.
    window.reset();
    settle(1);
    EXPECT_TRUE(weakScreen.expired());
}

}  // namespace
