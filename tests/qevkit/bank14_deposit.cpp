/*
 * Drives the screen that asks for the three digits of a one-won deposit, in a window over a main
 * queue whose clock the tests move. `open` builds a model, makes a screen around it and pushes
 * that screen without letting time pass. A test then types and taps through `driver`, advances the
 * clock and reads the outcome from the views, the model and the step log. The current language,
 * the keyboard and the keyboard-manager switch are reached through static calls, so they are
 * shared between tests, unlike the model and the screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Define/UIColor.h"
#include "Util/Localize.h"
#include "ViewContrller/BankAuth/InputBankAuthNumberViewController.h"
#include "ViewContrller/BankAuth/InputBankAuthNumberViewModel.h"
#include "bank14_support.h"
#include "foundation/Text.h"
#include "Manager/KeyboardManagerSwitch.h"
#include "ui/Keyboard.h"
#include "ui/testing/Audit.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace bank14_deposit_test {

using qev::InputBankAuthNumberViewController;
using qev::InputBankAuthNumberViewModel;

// Holds one model and screen pair at a time; a second `open` in the same test replaces both, along
// with the navigation controller and the window.
class DepositCodeTest : public bank14test::BankScreenTest {
protected:
    void TearDown() override {
        // The fixture's own references go first, so that these members do not keep the screen or
        // the model alive into the base's tear-down.
        screen.reset();
        model.reset();
        BankScreenTest::TearDown();
    }

    // The screen for `accountNumber` over a plain screen, in a key window,
    // with no time gone by.
    void open(const std::string& accountNumber = "110123456789") {
        model = std::make_shared<InputBankAuthNumberViewModel>(qev::K::Bank::신한, accountNumber);
        screen = InputBankAuthNumberViewController::instantiate(model, bank14test::bankServices());
        // Following starts before the screen is pushed, so a step sent while it loads would be
        // logged too. The test that expects no steps at all relies on this.
        log.follow(*model);
        // The plain screen at the bottom of the stack gives the deposit screen something to be
        // popped to, which the lifetime test needs.
        navigation = qev::NavigationContoller::make(std::make_shared<ui::ViewController>());
        window = ui::WindowRoot::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        navigation->pushViewController(screen, false);
        // Draining runs the work already queued without advancing the clock, and the second drain
        // picks up anything the layout pass queued. If time moved here, the countdown would no
        // longer read 03:00 when a test first looks at it.
        main().drain();
        window->layoutIfNeeded();
        main().drain();
    }

    // Where the highlight colour lies in a label's attributed text.
    static std::vector<gfx::TextRange> greenRuns(const ui::Label& label) {
        std::vector<gfx::TextRange> found;
        const auto attributed = label.attributedText();
        // A label with only plain text has no runs to search. The empty result then fails the
        // callers' check for exactly one run.
        if (!attributed) return found;
        for (const auto& run : attributed->runs()) {
            if (run.attributes.foregroundColor == qev::UIColor::primary::main_dark::green1())
                found.push_back(run.range);
        }
        return found;
    }
    // The attributed text wins when there is one, then the plain text; a label with neither gives
    // an empty string.
    static std::string text(const ui::Label& label) {
        return label.attributedText() ? label.attributedText()->string() : label.text().value_or("");
    }

    std::shared_ptr<InputBankAuthNumberViewModel> model;
    std::shared_ptr<InputBankAuthNumberViewController> screen;
    bank14test::StepLog log;
};

// One screen stays open through all the cases, so this checks that a language change rewrites the
// texts already on show, not just those of a newly built screen.
TEST_F(DepositCodeTest, AppliesTheTextsWithTheirHighlightsInEachLanguage) {
    struct Case {
        std::string language;
        std::string sending;
        std::string won;
        std::string description;
        std::string enter;
        std::string digits;
    };
    // The order counts: the checks after the loop read the language of the last case. The space
    // before each line break is part of the expected text, and 110123456789 appears as its first
    // eight digits and four stars.
    const Case cases[] = {
        {"en", "1. QEV sent 1 won to your account.", "1 won", "Bank : 신한은행 \nAccount number : 11012345****",
         "2. Please enter 3-digit numbers after QEV", "3-digit numbers"},
        {"ko", "1. QEV가 1원을 보냈어요.", "1원", "은행 : 신한은행 \n계좌번호 : 11012345****",
         "2. QEV 뒤의 숫자 3자리를 입력해 주세요", "숫자 3자리"},
        {"zh-Hans", "1. QEV已向您的账户汇入1韩元。", "1韩元", "银行 : 신한은행 \n账号 : 11012345****",
         "2. 请输入3位数字（QEV后面的数字）", "3位数字"},
    };
    open();
    settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        qev::Localize::setCurrentLanguage(c.language);
        settle();
        EXPECT_EQ(text(*screen->sendingTitleLabel()), c.sending);
        const auto won = greenRuns(*screen->sendingTitleLabel());
        // An assertion that stops the test, because the next line reads the first run. In English
        // "1. QEV sent " takes 12 units, so the run {12, 5} cuts out "1 won".
        ASSERT_EQ(won.size(), 1u);
        EXPECT_EQ(foundation::Text::substring(c.sending, {won[0].location, won[0].length}), c.won);

        EXPECT_EQ(text(*screen->sendingDescriptionLabel()), c.description);

        EXPECT_EQ(text(*screen->inputAuthNumberTitleLabel()), c.enter);
        const auto digits = greenRuns(*screen->inputAuthNumberTitleLabel());
        ASSERT_EQ(digits.size(), 1u);
        EXPECT_EQ(foundation::Text::substring(c.enter, {digits[0].location, digits[0].length}), c.digits);
    }
    // The sample row and the notices, in the last language.
    EXPECT_EQ(screen->ownerLabel()->text(), "큐이브이");
    EXPECT_EQ(screen->amountLabel()->text(), "1원");
    EXPECT_EQ(screen->depositorHeader()->text(), "存款人");
    EXPECT_EQ(screen->retryLabel()->text(), "重试>");
    EXPECT_EQ(screen->errorLabel()->text(), "已再次向您的账户汇入1韩元，请查看账户明细。");
    EXPECT_EQ(screen->descriptonLabel()->text(), "只能使用汇款人本人名下的账户进行验证。");
}

// The mask takes the place of the last four characters, so a four-digit number has none left to
// show in front of it.
TEST_F(DepositCodeTest, AShortAccountNumberShowsOnlyTheMask) {
    open("1234");
    settle();
    EXPECT_EQ(text(*screen->sendingDescriptionLabel()), "은행 : 신한은행 \n계좌번호 : ****");
}

// The count starts at 180 seconds: after 10 it reads 02:50, and the further 170 bring it exactly
// to zero. Expiry disables both the outer field and the text field inside it, but the digits typed
// before stay.
TEST_F(DepositCodeTest, CountsThreeMinutesDownAndThenLocksTheCodeField) {
    open();
    EXPECT_EQ(screen->timerLabel()->text(), "03:00");
    main().advance(10);
    EXPECT_EQ(screen->timerLabel()->text(), "02:50");
    driver.type("12");
    main().advance(170);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->timerLabel()->text(), "00:00");
    const auto& field = screen->authNumberTextField();
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(field->textField()->isEnabled());
    EXPECT_EQ(field->text(), "12");
    // Asking for focus must fail as well, or the keyboard could come back for a field that is
    // locked.
    EXPECT_FALSE(field->textField()->becomeFirstResponder());
}

// Typing "1a2" leaves "12", one digit short, so Next stays disabled until "3" arrives. With three
// digits held, neither the typed "4" nor the pasted digits change anything, and deleting one
// disables Next again.
TEST_F(DepositCodeTest, TheCodeFieldKeepsThreeDigitsAndNextLeadsNowhere) {
    open();
    settle();
    EXPECT_EQ(screen->authNumberTextField()->textField()->accessibilityIdentifier(), "qev.bank.code");
    EXPECT_TRUE(screen->authNumberTextField()->textField()->isFirstResponder());
    driver.type("1a2");
    EXPECT_EQ(model->authString().value(), "12");
    EXPECT_FALSE(screen->_nextButton->isEnabled());
    driver.type("3");
    EXPECT_TRUE(screen->_nextButton->isEnabled());
    driver.type("4");
    driver.paste("😀99");
    EXPECT_EQ(screen->authNumberTextField()->text(), "123");
    // The model must hold the filtered text and not the raw input, so both sides are compared
    // after the rejected keys.
    EXPECT_EQ(model->authString().value(), screen->authNumberTextField()->text());
    driver.tap("qev.next");
    driver.tap("qev.close");
    settle();
    EXPECT_TRUE(log.steps.empty());
    EXPECT_EQ(navigation->topViewController(), screen);
    driver.deleteBackward();
    EXPECT_FALSE(screen->_nextButton->isEnabled());
}

// The tip is followed through three states: shown on entry, reworded in place by a language
// change, and dismissed by a tap.
TEST_F(DepositCodeTest, TheTipShowsOnceFollowsTheLanguageWhileShownAndStaysAwayOnceTapped) {
    open();
    settle();
    ASSERT_TRUE(screen->tipView()->isShowing());
    EXPECT_EQ(screen->tipView()->text(), "3자리 숫자 입력");
    qev::Localize::setCurrentLanguage("en");
    settle();
    ASSERT_TRUE(screen->tipView()->isShowing());
    EXPECT_EQ(screen->tipView()->text(), "Enter 3 digits");

    driver.tapAt({195, 120});
    settle();
    EXPECT_FALSE(screen->tipView()->isShowing());
    // Changing the language rewrites the tip's text, as seen above; once dismissed, that must not
    // bring it back.
    qev::Localize::setCurrentLanguage("ko");
    settle();
    EXPECT_FALSE(screen->tipView()->isShowing());
}

// The covered screen loses 10 seconds like a visible one. The closing wait of 200 seconds is
// longer than the whole 180-second count, so a timer that outlived its screen would have come due
// within it.
TEST_F(DepositCodeTest, ACoveredScreenKeepsCountingAndAPoppedOneIsFreed) {
    open();
    navigation->pushViewController(std::make_shared<ui::ViewController>(), true);
    settle(10);
    EXPECT_EQ(screen->timerLabel()->text(), "02:50");
    navigation->popViewController(true);
    settle();

    std::weak_ptr<InputBankAuthNumberViewController> weakScreen = screen;
    std::weak_ptr<InputBankAuthNumberViewModel> weakModel = model;
    std::weak_ptr<kits::CountdownLabel> weakTimer = screen->timerLabel();
    screen.reset();
    model.reset();
    // Replacing the bag disposes the log's subscriptions to the model, so that the log cannot be
    // what keeps the model alive. The pop that follows takes away the navigation stack's reference
    // to the screen.
    log.bag = rx::DisposeBag();
    navigation->popViewController(true);
    settle();
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakModel.expired());
    EXPECT_TRUE(weakTimer.expired());
    // Nothing is left to fire at the end of the count.
    settle(200);
}

TEST_F(DepositCodeTest, OpenedWhileTheKeyboardShowsItsNextButtonStandsOnTheKeyboard) {
    open();
    settle();
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // Only messages logged while the second screen is built and laid out may count against it.
    logged.clear();
    // A second screen made while the keyboard is up: one bottom for its Next
    // button, not a resting one and a raised one that cannot both hold.
    open();
    settle();
    EXPECT_TRUE(logged.empty()) << logged.front();
    const auto next = frameInWindow(*screen->_nextButton);
    // The button's lower edge is its top plus its height, and must lie at 844 - 336 = 508 in
    // window coordinates.
    EXPECT_DOUBLE_EQ(next.origin.y + next.size.height, 844 - 336);
}

TEST_F(DepositCodeTest, WithTheKeyboardUpTheLinesUnderTheFieldShowAboveNext) {
    // As the module runs: Next rides the keyboard, the manager keeps the
    // field above it.
    qev::KeyboardManagerSwitch::setEnable(true);
    open();
    settle();
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    std::string overlaps;
    for (const auto& f : ui::testing::audit(driver)) {
        // Other kinds of audit finding are passed over; the overlapping ones are joined so that a
        // failure prints them all at once.
        if (f.rule == ui::testing::AuditRule::overlapping) overlaps += f.line() + "\n";
    }
    qev::KeyboardManagerSwitch::setEnable(false);
    EXPECT_EQ(overlaps, "");
}

}  // namespace bank14_deposit_test
