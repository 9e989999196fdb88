// The SMS code screen: the three-minute countdown and the field it switches
// off, Next from six digits, the re-request popup and the error label.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ViewContrller/PhoneAuth/InputAuthNumberViewController.h"
#include "phone11_support.h"

namespace {

using qev::InputAuthNumberViewController;
using qev::InputAuthNumberViewModel;

// Builds the view model and screen anew for each test and puts them in a navigation controller in
// a key window. The navigation controller is not kept, so the fixture itself owns just the screen
// and the model.
class SmsScreenTest : public phone11test::PhoneTest {
protected:
    void SetUp() override {
        PhoneTest::SetUp();
        viewModel =
            std::make_shared<InputAuthNumberViewModel>("홍길동", "900101", "1", "01099998888", qev::K::Carrier::SKT);
        screen = InputAuthNumberViewController::instantiate(viewModel, phone11test::phoneServices());
        showInNavigation(screen);
    }
    // Members would otherwise live until the fixture's destructor, which runs after TearDown.
    // Dropping them first lets the base tear down without the fixture still holding the screen.
    void TearDown() override {
        screen.reset();
        viewModel.reset();
        PhoneTest::TearDown();
    }
    // A label without text reads as an empty string, so a comparison fails normally instead of
    // reading an empty optional.
    std::string timer() const { return screen->timerLabel()->text().value_or(""); }

    ui::testing::Driver driver;
    std::shared_ptr<InputAuthNumberViewModel> viewModel;
    std::shared_ptr<InputAuthNumberViewController> screen;
};

// Checks the label at the start, after one second and at the end, and the field on both sides of
// the limit.
TEST_F(SmsScreenTest, TheCountdownRunsThreeMinutesAndThenSwitchesTheFieldOff) {
    // Showing the screen took a second of the count; start it afresh.
    screen->startTimer();
    EXPECT_EQ(timer(), "03:00");
    advance(1);
    EXPECT_EQ(timer(), "02:59");
    // 1 + 178.98 = 179.98 s, just short of the 180 s limit, so the field must still be on; the
    // next 0.02 s reaches it.
    advance(178.98);
    EXPECT_TRUE(screen->authNumberTextField()->isEnabled());
    advance(0.02);
    EXPECT_EQ(timer(), "00:00");
    EXPECT_FALSE(screen->authNumberTextField()->isEnabled());
    // Another minute past zero must neither restart the count nor switch the field back on.
    advance(60);
    EXPECT_FALSE(screen->authNumberTextField()->isEnabled());
}

// Follows the field, the model and the Next button together: the button is on at exactly six
// digits and off again below that.
TEST_F(SmsScreenTest, NextNeedsSixDigitsAndTheFieldKeepsSixDigits) {
    EXPECT_TRUE(screen->authNumberTextField()->textField()->isFirstResponder());
    driver.type("12345");
    EXPECT_FALSE(screen->_nextButton->isEnabled());
    driver.type("6");
    EXPECT_TRUE(screen->_nextButton->isEnabled());
    // The seventh digit is dropped, not swapped in for the sixth. Field and model stay at 123456,
    // so one deletion leaves five digits and turns Next off.
    driver.type("7");
    EXPECT_EQ(screen->authNumberTextField()->text(), std::optional<std::string>("123456"));
    EXPECT_EQ(viewModel->inputAuthNumber().value(), std::optional<std::string>("123456"));
    driver.deleteBackward();
    EXPECT_FALSE(screen->_nextButton->isEnabled());
    driver.clearText();
    // Too long a paste keeps its first six digits: 87654321 becomes 876543.
    driver.paste("87654321");
    EXPECT_EQ(screen->authNumberTextField()->text(), std::optional<std::string>("876543"));
    // Digits only, whatever a paste brings; the model hears what is shown.
    const std::vector<std::pair<std::string, std::string>> pastes = {
        {"abcdef", ""}, {"12ab３4５6", "123456"}, {"12 34-5", "12345"}};
    // Six letters leave nothing, so length alone does not enable Next. The full-width ３ and ５
    // count as digits and come out as ASCII, giving 123456. Spaces and hyphens are dropped, which
    // leaves five digits and Next off.
    for (const auto& [pasted, kept] : pastes) {
        SCOPED_TRACE(pasted);
        // Each case starts from an empty field; leftover digits would use up part of the six.
        driver.clearText();
        driver.paste(pasted);
        EXPECT_EQ(screen->authNumberTextField()->text().value_or(""), kept);
        EXPECT_EQ(viewModel->inputAuthNumber().value().value_or(""), kept);
        EXPECT_EQ(screen->_nextButton->isEnabled(), kept.size() == 6);
    }
}

// Counts what the model's relay sends: once for the popup's button and once more for the link on
// the screen. The popup has to be gone before the link is tapped.
TEST_F(SmsScreenTest, NextOpensTheReRequestPopupWhateverTheCode) {
    int requests = 0;
    ::rx::DisposeBag bag;
    // The counter is captured by reference. The bag is declared after it and so destroyed first,
    // which ends the subscription while the counter still exists.
    viewModel->rquireToNewAuthNumber().asObservable().subscribe([&](std::monostate) { ++requests; }).disposed(bag);
    driver.type("000000");
    driver.tap("qev.next");
    settle(1);
    EXPECT_TRUE(driver.findByText("인증번호 5회 오류"));
    EXPECT_TRUE(driver.findByText("인증번호를 재요청 해 주세요"));
    shoot("sms_popup");
    driver.tap("인증번호 재요청");
    settle(1);
    EXPECT_FALSE(driver.findByText("인증번호 5회 오류"));
    EXPECT_EQ(requests, 1);
    driver.tap("인증번호 다시 받기");
    EXPECT_EQ(requests, 2);
}

// An error moves the link down to make room for its label: the top constant goes from 20 to 42
// once the model has an error text.
TEST_F(SmsScreenTest, AFreshScreenShowsNoErrorAndTheLinkSitsBelowTheField) {
    EXPECT_TRUE(screen->errorLabel()->isHidden());
    // Fatal on purpose, since the next line dereferences the constraint.
    ASSERT_TRUE(screen->topConstraintOfResendLabel());
    EXPECT_DOUBLE_EQ(screen->topConstraintOfResendLabel()->layoutConstraints().front()->constant(), 20);
    // Measures the laid-out gap as well, because the constant alone does not tell which edge it is
    // counted from.
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->resendLabel()).minY() - frameInWindow(*screen->authNumberField()).maxY(),
                     20);
    shoot("sms");
    viewModel->errorText().accept(std::string("인증번호가 일치하지 않습니다"));
    settle(0.5);
    EXPECT_FALSE(screen->errorLabel()->isHidden());
    EXPECT_DOUBLE_EQ(screen->topConstraintOfResendLabel()->layoutConstraints().front()->constant(), 42);
}

// The button's English title proves that the language change reached the screen, so the two Korean
// texts are fixed and not merely stale.
TEST_F(SmsScreenTest, FixedTextsStayKoreanInEveryLanguage) {
    qev::Localize::setCurrentLanguage("en");
    settle(0.1);
    EXPECT_EQ(screen->authTitle()->text(), std::optional<std::string>("인증번호 6자리"));
    EXPECT_EQ(screen->resendLabel()->text(), std::optional<std::string>("인증번호 다시 받기"));
    EXPECT_EQ(screen->_nextButton->title(ui::ControlState::normal), std::optional<std::string>("Verify"));
}

// With the screen, the model and the window let go, nothing in the test owns them, and a countdown
// that held either one strongly would keep it from expiring.
TEST_F(SmsScreenTest, APoppedScreenIsFreedAndItsCountdownStops) {
    std::weak_ptr<InputAuthNumberViewController> weakScreen = screen;
    std::weak_ptr<InputAuthNumberViewModel> weakModel = viewModel;
    screen.reset();
    viewModel.reset();
    window.reset();
    settle(1);
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakModel.expired());
    // Runs past the full 180 s of the count, so a tick still aimed at the freed screen would have
    // to fire here.
    advance(200);
}

}  // namespace
