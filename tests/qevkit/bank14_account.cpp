/*
 * Checks the account number screen by driving it as a person would, with typed, pasted and deleted
 * text and taps, then reading the field, the view model and the steps sent. The fixture makes the
 * model first, builds the screen on it, and has the log follow the model before the screen is
 * shown. Text passes through the field's filter into the model, and Next turns the model's number
 * and bank into a step that the log records. The remaining tests cover the placeholder and tooltip
 * in two languages, the close button, and the release of screen and model after a pop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Manager/Navigation/Flow/BankAuthStep.h"
#include "Util/Localize.h"
#include "ViewContrller/BankAuth/InputAccountNumberViewController.h"
#include "ViewContrller/BankAuth/InputAccountNumberViewModel.h"
#include "bank14_support.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace bank14_account_test {

using qev::BankAuthStep;
using qev::InputAccountNumberViewController;
using qev::InputAccountNumberViewModel;

class AccountNumberTest : public bank14test::BankScreenTest {
protected:
    void SetUp() override {
        BankScreenTest::SetUp();
        model = std::make_shared<InputAccountNumberViewModel>(qev::K::Bank::신한);
        screen = InputAccountNumberViewController::instantiate(model, bank14test::bankServices());
        // Followed before the screen is shown, so a step sent while it appears would be recorded
        // too. The tests that expect an empty log or exactly one step count on that.
        log.follow(*model);
        showInNavigation(screen);
    }
    void TearDown() override {
        screen.reset();
        model.reset();
        BankScreenTest::TearDown();
    }

    std::string fieldText() const { return screen->accountNumberTextField()->text().value_or("<none>"); }
    bool nextEnabled() const { return screen->_nextButton->isEnabled(); }

    std::shared_ptr<InputAccountNumberViewModel> model;
    std::shared_ptr<InputAccountNumberViewController> screen;
    bank14test::StepLog log;
};

TEST_F(AccountNumberTest, OpensFocusedWithNextOffAndThePlaceholderOfTheLanguage) {
    // The field has the focus without a tap, which is why the other tests can type straight away.
    EXPECT_TRUE(screen->accountNumberTextField()->textField()->isFirstResponder());
    EXPECT_FALSE(nextEnabled());
    EXPECT_EQ(model->progress().value(), 0.5f);
    EXPECT_EQ(screen->accountTitle()->text(), "계좌번호");
    EXPECT_EQ(screen->accountNumberTextField()->placeholder(), "계좌번호 입력");
    EXPECT_EQ(screen->accountNumberTextField()->keyboardType(), ui::KeyboardType::numberPad);

    qev::Localize::setCurrentLanguage("en");
    settle();
    EXPECT_EQ(screen->accountNumberTextField()->placeholder(), "Please enter your account number");
    // The title above the field stays as written.
    EXPECT_EQ(screen->accountTitle()->text(), "계좌번호");
}

TEST_F(AccountNumberTest, KeepsAsciiDigitsOnlyUpToSixteen) {
    struct Case {
        bool paste;
        std::string input;
        std::string kept;
    };
    // Characters that don't belong are dropped one by one, not the whole input: "12ab 3-4😀" leaves
    // 1234. Digits past the sixteenth are cut from the end, so twenty pasted digits keep the first
    // sixteen. Full-width digits are dropped and not converted, as only ASCII ones count.
    const Case cases[] = {
        {false, "110123456789", "110123456789"},  // a real 12-digit number stays whole
        {false, "12ab 3-4😀", "1234"},
        {true, "110-123-456789", "110123456789"},
        {true, "12345678901234567890", "1234567890123456"},
        {true, "계좌번호", ""},
        {true, "１２３", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Each case starts from an empty field; otherwise the sixteen-digit limit would apply to
        // the earlier digits as well.
        driver.clearText();
        if (c.paste) {
            driver.paste(c.input);
        } else {
            driver.type(c.input);
        }
        EXPECT_EQ(fieldText(), c.kept);
        // The model must hold the filtered text as well as the field, since a difference between
        // them would send a number the person never saw.
        EXPECT_EQ(model->inputAccountNumber().value(), c.kept);
    }
    // A seventeenth digit typed at the end changes nothing.
    driver.clearText();
    driver.paste("1234567890123456");
    driver.type("7");
    EXPECT_EQ(fieldText(), "1234567890123456");
    // Next carries what the field shows, not the digit cut off.
    driver.tap("qev.next");
    ASSERT_NE(log.lastBankStep(), nullptr);
    EXPECT_EQ(log.lastBankStep()->accountNumber(), fieldText());
}

TEST_F(AccountNumberTest, NextIsOnWhileThereIsANumberAndCarriesTheBankAndTheWholeNumber) {
    driver.type("110123456789");
    EXPECT_TRUE(nextEnabled());
    driver.tap("qev.next");
    // One tap sends one step. This stops the test before the step's contents are read from the
    // log.
    ASSERT_EQ(log.steps.size(), 1u);
    const auto* step = log.lastBankStep();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->kind(), BankAuthStep::Kind::inputBankAuthNumber);
    EXPECT_EQ(step->bank(), qev::K::Bank(qev::K::Bank::신한));
    EXPECT_EQ(step->accountNumber(), "110123456789");
    // What a log would show of the step: the case, never the number.
    EXPECT_EQ(log.steps.back().description().find("110123456789"), std::string::npos);

    // Removes exactly the twelve digits typed above, so the field is empty and Next goes off.
    driver.deleteBackward(12);
    EXPECT_FALSE(nextEnabled());
    // The filter drops letters, so the field stays empty and Next stays off: it depends on what
    // was kept, not on keys having been pressed.
    driver.type("abc");
    EXPECT_FALSE(nextEnabled());
}

TEST_F(AccountNumberTest, TheInfoTipShowsOnTheIconHidesOnATapElsewhereAndFollowsTheLanguage) {
    EXPECT_EQ(screen->infoImageView()->accessibilityIdentifier(), "qev.bank.info");
    driver.tap("qev.bank.info");
    settle();
    ASSERT_TRUE(screen->tipView()->isShowing());
    EXPECT_EQ(screen->tipView()->text(), "보내는 분 명의의 계좌로만 본인 인증을 할 수 있어요.");
    // Built from the theme's tooltip defaults: 5.5 from the icon to the
    // arrow's tip, 10 from the bubble's edges to the text.
    const auto& tip = *screen->tipView();
    EXPECT_DOUBLE_EQ(tip.arrowTip().y, 5.5);
    EXPECT_DOUBLE_EQ(tip.textLabel()->frame().minX() - tip.bubbleFrame().minX(), 10);
    EXPECT_DOUBLE_EQ(tip.textLabel()->frame().minY() - tip.bubbleFrame().minY(), 10);
    EXPECT_DOUBLE_EQ(tip.bubbleFrame().maxY() - tip.textLabel()->frame().maxY(), 10);

    driver.tapAt({195, 700});
    settle();
    EXPECT_FALSE(screen->tipView()->isShowing());

    driver.tap("qev.bank.info");
    settle();
    // Keeps hold of the Korean tip, because after the language change screen->tipView() gives a
    // different one. The old tip must be hidden and the new one showing in its place, so an open
    // tip stays open for the reader.
    const auto korean = screen->tipView();
    qev::Localize::setCurrentLanguage("en");
    settle();
    EXPECT_FALSE(korean->isShowing());
    ASSERT_TRUE(screen->tipView()->isShowing());
    EXPECT_EQ(screen->tipView()->text(), "You can only verify yourself with the account number owned by the sender.");
}

TEST_F(AccountNumberTest, TheCloseButtonDoesNothingHere) {
    driver.type("123");
    driver.tap("qev.close");
    settle();
    // Three ways the button could act are ruled out in turn: sending a step, leaving the screen,
    // and presenting something over it.
    EXPECT_TRUE(log.steps.empty());
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(AccountNumberTest, APoppedScreenIsFreed) {
    driver.type("123");
    // The tip is opened and digits are typed first, so the screen is freed after its field and tip
    // have been in use, not fresh from being shown.
    driver.tap("qev.bank.info");
    settle();
    auto base = std::make_shared<ui::ViewController>();
    // Puts a plain controller beneath the screen, since a navigation's root can't be popped.
    navigation->setViewControllers({base, screen}, false);
    settle();
    std::weak_ptr<InputAccountNumberViewController> weakScreen = screen;
    std::weak_ptr<InputAccountNumberViewModel> weakModel = model;
    screen.reset();
    model.reset();
    // Ends the log's subscriptions to the model, so that the test itself keeps nothing alive. With
    // the pointers above reset too, the navigation is left holding the screen until the pop.
    log.bag = rx::DisposeBag();
    navigation->popViewController(true);
    // The pop is animated, so the transition has to finish before the weak pointers are read.
    settle();
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakModel.expired());
}

}  // namespace bank14_account_test
