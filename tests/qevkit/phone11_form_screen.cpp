// The personal-data form screen through the test driver: the reveal, the
// formatting while typing, what the number fields keep, what Next carries,
// the dim view, the title keys and the language.

#include <memory>
#include <string>
#include <vector>

#include "Define/UIColor.h"
#include "Manager/Navigation/Flow/PhoneAuthStep.h"
#include "Manager/UserManager.h"
#include "ViewContrller/PhoneAuth/InputPersonalInfoViewController.h"
#include "foundation/Text.h"
#include "phone11_support.h"

namespace {

using qev::InputPersonalInfoViewController;
using qev::InputPersonalInfoViewModel;
using Step = InputPersonalInfoViewModel::InputStep;
using phone11test::StepRecorder;

// Runs the real form screen in a window and works it by taps, typing and pasting, then compares
// three places: what the fields show, what the model's relays hold and which navigation steps were
// recorded. Each test starts from open(), which builds a model, its screen, a recorder and a
// navigation controller, in that order. The relays hold title keys while the label shows the
// localized text, so the two are checked separately. Timed effects such as focus moves and step
// changes need a settle before they are read, and several tests depend on reading before or after
// that wait.
class FormScreenTest : public phone11test::PhoneTest {
protected:
    void SetUp() override {
        PhoneTest::SetUp();
        // Turned off before the form opens, so that frames and hidden states can be read without a
        // running animation in between.
        ui::View::setAnimationsEnabled(false);
        open();
    }
    // A fresh form on a navigation controller in a new window.
    void open() {
        // The recorder was built on the old model, so it goes before that model is replaced; this
        // matters when a test calls open() again. The new one is attached before the screen is
        // shown, so steps sent while it appears are recorded too.
        recorder.reset();
        viewModel = std::make_shared<InputPersonalInfoViewModel>();
        screen = InputPersonalInfoViewController::instantiate(viewModel, phone11test::phoneServices());
        recorder = std::make_unique<StepRecorder>(*viewModel);
        navigation = showInNavigation(screen);
    }
    void TearDown() override {
        // Released from the outside in: the recorder, the navigation controller holding the
        // screen, the screen, then the model, before the base fixture cleans up.
        recorder.reset();
        navigation.reset();
        screen.reset();
        viewModel.reset();
        PhoneTest::TearDown();
    }
    std::string fieldText(const std::shared_ptr<qev::LineInputTextField>& field) const {
        return field->text().value_or("");
    }
    // The phone field, near its top.
    void tapPhoneField() {
        const auto frame = frameInWindow(*screen->phoneNumberTextField()->textField());
        // Aims 3 points below the top edge of the inner text field instead of tapping by
        // identifier, which would leave the point to the driver.
        driver.tapAt(gfx::Point{frame.midX(), frame.minY() + 3});
        settle(0.1);
    }
    void typeInto(const std::string& id, const std::string& text) {
        driver.tap(id);
        // The waits on both sides are longer than the 50 ms focus move and the 30 ms step delay,
        // so the effects of the tap and of the text are done on return. Tests that must read
        // before those effects use the driver directly.
        settle(0.1);
        driver.type(text);
        settle(0.1);
    }
    // The text's characters, each as one key.
    static std::vector<std::string> characters(const std::string& text) {
        std::vector<std::string> out;
        // Neighbouring boundaries enclose one character, so 13 characters need 14 boundaries.
        // Cutting there keeps a multi-byte character such as a full-width digit in one key, and
        // comparing i + 1 with the size avoids an unsigned underflow when there are no boundaries.
        const auto bounds = foundation::Text::characterBoundaries(text);
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
            out.push_back(text.substr(bounds[i], bounds[i + 1] - bounds[i]));
        return out;
    }
    // Gives an empty string when the label is missing or has no text, so a comparison fails
    // instead of crashing.
    std::string title() const { return screen->_titleLabel ? screen->_titleLabel->text().value_or("") : ""; }

    ui::testing::Driver driver;
    std::shared_ptr<InputPersonalInfoViewModel> viewModel;
    std::shared_ptr<InputPersonalInfoViewController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    std::unique_ptr<StepRecorder> recorder;
};

TEST_F(FormScreenTest, AFreshFormShowsEveryBlockAndNext) {
    EXPECT_FALSE(screen->nameField()->isHidden());
    EXPECT_FALSE(screen->RRNField()->isHidden());
    EXPECT_FALSE(screen->selectCarrierField()->isHidden());
    EXPECT_FALSE(screen->phoneNumberField()->isHidden());
    ASSERT_TRUE(screen->_nextButton);
    EXPECT_FALSE(screen->_nextButton->isHidden());
    EXPECT_TRUE(screen->_nextButton->isEnabled());
    // The relay holds the key itself, while the label below must show that key's text in the
    // current language.
    EXPECT_EQ(viewModel->relayTitle().value(), std::optional<std::string>("Please confirm the information"));
    EXPECT_EQ(title(), qev::String::localized("Please confirm the information"));
    EXPECT_TRUE(screen->backgroundDimView()->isHidden());
    // At rest, with no keyboard, the last field lies clear of Next.
    EXPECT_LE(frameInWindow(*screen->phoneNumberTextField()).maxY(), frameInWindow(*screen->_nextButton).minY());
    shoot("form_confirm");
}

TEST_F(FormScreenTest, TheRevealFollowsTheStep) {
    struct Row {
        Step step;
        bool name, rrn, carrier, phone, next;
        double offset;
    };
    // Blocks are revealed from the bottom up: phone, carrier, registration number, name, and Next
    // last. The offset belongs to the name block, which stays in the layout while hidden; a
    // negative value such as -150 places it higher so that the first visible block lands in its
    // place.
    const std::vector<Row> rows = {
        {Step::phoneNumber, false, false, false, true, false, -150},
        {Step::carrier, false, false, true, true, false, -50},
        {Step::RRN, false, true, true, true, false, 100},
        {Step::name, true, true, true, true, false, 161},
        {Step::confirmPersonalInfo, true, true, true, true, true, 132},
    };
    for (const auto& row : rows) {
        viewModel->inputStep().accept(row.step);
        settle(0.5);
        const auto step = static_cast<int>(row.step);
        EXPECT_EQ(!screen->nameField()->isHidden(), row.name) << step;
        EXPECT_EQ(!screen->RRNField()->isHidden(), row.rrn) << step;
        EXPECT_EQ(!screen->selectCarrierField()->isHidden(), row.carrier) << step;
        EXPECT_EQ(!screen->phoneNumberField()->isHidden(), row.phone) << step;
        EXPECT_EQ(!screen->_nextButton->isHidden(), row.next) << step;
        // Stops the test if the constraint is missing, because the next check dereferences it.
        ASSERT_TRUE(screen->topConstraintOfNamefield());
        EXPECT_DOUBLE_EQ(screen->topConstraintOfNamefield()->layoutConstraints().front()->constant(), row.offset)
            << step;
    }
    // The table ended on the last step, so this goes back to the first one. Focus must follow a
    // step set in either direction.
    viewModel->inputStep().accept(Step::phoneNumber);
    settle(0.5);
    EXPECT_TRUE(screen->phoneNumberTextField()->textField()->isFirstResponder());
    shoot("form_phone");
    viewModel->inputStep().accept(Step::RRN);
    settle(0.5);
    EXPECT_TRUE(screen->RRNTextField()->textField()->isFirstResponder());
}

TEST_F(FormScreenTest, ATitleOnMoreLinesMovesTheFirstBlockShownDown) {
    // At RRN the name block is hidden, which makes the registration block the first one shown.
    viewModel->inputStep().accept(Step::RRN);
    settle(0.5);
    const auto title = screen->_titleLabel;
    // Korean: the block keeps the Part's place, 198 under the title's top.
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->RRNField()).minY() - frameInWindow(*title).minY(), 198);
    // A title of many lines pushes it down, to 24 points under the title.
    viewModel->relayTitle().accept(std::string(
        "Please enter the first 7 digits of your registration number, as printed on the front of your card"));
    settle(0.5);
    const auto titleFrame = frameInWindow(*title);
    // Guards the premise: the title must be taller than the usual 198 point distance, or the block
    // would not have to move and the next check would prove little.
    ASSERT_GT(titleFrame.height(), 198);
    // The block now hangs from the title's bottom edge; a title 220 points high would put it 244
    // under the title's top.
    EXPECT_NEAR(frameInWindow(*screen->RRNField()).minY(), titleFrame.maxY() + 24, 0.5);
    // The blocks below follow it, the hidden name block above too.
    EXPECT_NEAR(frameInWindow(*screen->selectCarrierField()).minY(), frameInWindow(*screen->RRNField()).maxY() + 36,
                0.5);
    // The hidden name block keeps its 36 point gap above, so it moves with the others and is in
    // the right place when it is revealed.
    EXPECT_NEAR(frameInWindow(*screen->nameField()).maxY(), frameInWindow(*screen->RRNField()).minY() - 36, 0.5);
}

TEST_F(FormScreenTest, APhoneNumberIsGroupedWhileItIsTyped) {
    tapPhoneField();
    settle(0.1);
    // The whole text is regrouped on every key, not just extended. Ten digits read 3-3-4 as "010
    // 999 9888", and the eleventh moves the second blank to give 3-4-4, "010 9999 8888".
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"0", "0"},           {"1", "01"},           {"0", "010"},           {"9", "010 9"},
        {"9", "010 99"},      {"9", "010 999"},      {"9", "010 999 9"},     {"8", "010 999 98"},
        {"8", "010 999 988"}, {"8", "010 999 9888"}, {"8", "010 9999 8888"},
    };
    for (const auto& [digit, shown] : typed) {
        driver.type(digit);
        // Read without a settle, so the grouping has to be finished by the time the key has been
        // handled.
        EXPECT_EQ(fieldText(screen->phoneNumberTextField()), shown) << "after " << digit;
    }
}

TEST_F(FormScreenTest, OtherPrefixesGroupByTheirOwnRule) {
    // The leading digits choose the pattern: 1588 gives 4-4, 02 gives 2-4-4 and 031 gives 3-3-4.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"15881234", "1588 1234"}, {"0212345678", "02 1234 5678"}, {"0311234567", "031 123 4567"}};
    for (const auto& [digits, shown] : cases) {
        tapPhoneField();
        settle(0.1);
        // The same field serves all the cases, so the previous number has to go before the next
        // prefix is typed.
        driver.clearText();
        for (std::size_t i = 0; i < digits.size(); ++i) driver.type(digits.substr(i, 1));
        EXPECT_EQ(fieldText(screen->phoneNumberTextField()), shown) << digits;
    }
}

TEST_F(FormScreenTest, APastedNumberIsReadAsItsDigitsAndOpensTheSheetAsATypedOneDoes) {
    struct Case {
        bool paste;
        std::string input;
    };
    const std::vector<Case> cases = {
        {false, "01099998888"},           {true, "01099998888"},     {true, "010-9999-8888"},
        {true, "０１０９９９９８８８８"}, {true, "(010) 9999.8888"}, {false, "010-9999-8888"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // A new form for each case empties the recorder, which lets the check below demand exactly
        // one selectCarrier step.
        open();
        tapPhoneField();
        if (c.paste) {
            driver.paste(c.input);
        } else {
            for (const auto& character : characters(c.input)) driver.type(character);
        }
        settle(0.1);
        EXPECT_EQ(fieldText(screen->phoneNumberTextField()), "010 9999 8888");
        // The model must receive the grouped text. Its check gives no verdict on the 11 bare
        // digits, so handing over the raw paste would leave the carrier sheet closed.
        EXPECT_EQ(viewModel->phoneNumber().value(), std::optional<std::string>("010 9999 8888"));
        EXPECT_EQ(recorder->names(), (std::vector<std::string>{"PhoneAuthStep.selectCarrier"}));
        EXPECT_FALSE(screen->backgroundDimView()->isHidden());
        EXPECT_EQ(viewModel->relayTitle().value(), std::optional<std::string>("통신사를\n선택해 주세요"));
    }
}

TEST_F(FormScreenTest, NumberFieldsKeepDigitsOnlyAndTheModelHearsWhatTheyShow) {
    struct Case {
        std::string field;
        bool paste;
        std::string input;
        std::string shown;
    };
    // Characters that are not digits are dropped before the limit is applied: "90a01b017" leaves
    // 9001017, cut to 900101. Full-width digits become plain ones, and 200 nines stop at 13.
    // Number words and emoji leave nothing.
    const std::vector<Case> cases = {
        {"qev.phone.rrn", true, "ab-cd!", ""},
        {"qev.phone.rrn", false, "90a01b017", "900101"},
        {"qev.phone.rrn", true, "９００１０１", "900101"},
        {"qev.phone.rrn", true,
         "👨‍👩‍👧‍👦👨‍👩‍👧‍👦👨‍👩‍👧‍👦👨‍👩‍👧‍👦👨‍👩‍👧‍👦👨‍👩‍👧‍"
         "👦",
         ""},
        {"qev.phone.sex", true, "a", ""},
        {"qev.phone.sex", false, "12", "1"},
        {"qev.phone.sex", true, "３", "3"},
        {"qev.phone.number", false, std::string(200, '9') + "😀abc", "9999999999999"},
        {"qev.phone.number", true, "공일공-abc", ""},
    };
    // Picks the relay that belongs to a field's identifier; an identifier other than the two named
    // here is taken as the phone number.
    const auto relay = [this](const std::string& id) {
        if (id == "qev.phone.rrn") return viewModel->rrnNumber().value();
        if (id == "qev.phone.sex") return viewModel->sexNumber().value();
        return viewModel->phoneNumber().value();
    };
    const auto field = [this](const std::string& id) {
        if (id == "qev.phone.rrn") return screen->RRNTextField();
        if (id == "qev.phone.sex") return screen->sexNumberTextField();
        return screen->phoneNumberTextField();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + " " + c.input);
        // Straight on after the tap: six registration digits move the focus
        // on 50 ms later.
        if (c.field == "qev.phone.number") {
            tapPhoneField();
        } else {
            driver.tap(c.field);
        }
        // Several cases in a row use the same field, so text left by the last one would take up
        // its limit.
        driver.clearText();
        if (c.paste) {
            driver.paste(c.input);
        } else {
            driver.type(c.input);
        }
        EXPECT_EQ(fieldText(field(c.field)), c.shown);
        // An emptied field may give the relay no value or an empty string; both count as empty
        // here.
        EXPECT_EQ(relay(c.field).value_or(""), c.shown);
        // Lets a pending focus move finish, so it cannot steal the focus from the next case's tap.
        settle(0.1);
    }
    // Six registration digits move the focus to the sex digit; letters do not
    // count as a registration number.
    typeInto("qev.phone.rrn", "900101");
    settle(0.06);
    EXPECT_TRUE(screen->sexNumberTextField()->textField()->isFirstResponder());
    EXPECT_FALSE(InputPersonalInfoViewModel::rrnCheck("abcdef", "1"));
}

TEST_F(FormScreenTest, TheCarrierFieldDimsTheScreenAndTheDimViewUndimsIt) {
    driver.tap("qev.phone.carrier");
    settle(0.1);
    EXPECT_FALSE(screen->backgroundDimView()->isHidden());
    // Here the lookup key is itself the Korean text, so it goes through the same localization as
    // the English keys.
    EXPECT_EQ(title(), qev::String::localized("통신사를\n선택해 주세요"));
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"PhoneAuthStep.selectCarrier"}));
    shoot("form_dimmed");
    driver.tap("qev.dim");
    settle(0.1);
    // Tapping the dim view both clears it and sends parentScreen, the request to leave the carrier
    // sheet.
    EXPECT_TRUE(screen->backgroundDimView()->isHidden());
    EXPECT_EQ(recorder->names().back(), "PhoneAuthStep.parentScreen");
}

TEST_F(FormScreenTest, TheTitleFollowsTheFieldBeingEdited) {
    // The two registration fields share one title, since together they take the seven digits it
    // asks for.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"qev.phone.name", "Please enter your name"},
        {"qev.phone.rrn", "Please enter the first 7 digits of your social security number."},
        {"qev.phone.sex", "Please enter the first 7 digits of your social security number."},
        {"qev.phone.number", "Please enter your mobile number"},
    };
    for (const auto& [id, key] : fields) {
        if (id == "qev.phone.number") {
            tapPhoneField();
        } else {
            driver.tap(id);
        }
        settle(0.1);
        EXPECT_EQ(viewModel->relayTitle().value(), std::optional<std::string>(key)) << id;
    }
}

TEST_F(FormScreenTest, ALanguageChangeRelocalisesTheTexts) {
    // Editing the name first gives the title a known key, which the language change must keep.
    driver.tap("qev.phone.name");
    settle(0.1);
    qev::Localize::setCurrentLanguage("en");
    settle(0.1);
    // The expected texts are looked up after the change, so each comparison is with the new
    // language and a label left in the old one fails wherever the two differ.
    EXPECT_EQ(screen->nameTitle()->text(), std::optional<std::string>(qev::String::localized("Name")));
    EXPECT_EQ(screen->RRNTitle()->text(), std::optional<std::string>(qev::String::localized("Registration number")));
    EXPECT_EQ(screen->selectCarrierField()->title(),
              std::optional<std::string>(qev::String::localized("Select carrier")));
    EXPECT_EQ(title(), qev::String::localized("Please enter your name"));
    // Only the displayed text is translated again; the relay goes on holding the same key.
    EXPECT_EQ(viewModel->relayTitle().value(), std::optional<std::string>("Please enter your name"));
    // The language is set by a static call and not on this screen, so Korean is put back before
    // the test ends.
    qev::Localize::setCurrentLanguage("ko");
    settle(0.1);
}

TEST_F(FormScreenTest, NextCarriesTheFieldsAndDimsTheScreen) {
    // Five registration digits keep the form at its last step.
    typeInto("qev.phone.name", "Hong");
    typeInto("qev.phone.rrn", "90010");
    driver.tap("qev.next");
    settle(0.1);
    ASSERT_FALSE(recorder->steps.empty());
    // The cast gives null for a step of another type, so it is checked together with the payload
    // before either is read.
    const auto* step = recorder->steps.back().as<qev::PhoneAuthStep>();
    ASSERT_TRUE(step && step->authCode());
    EXPECT_EQ(step->authCode()->name, "Hong");
    EXPECT_EQ(step->authCode()->rrnNumber, "90010");
    // Next dims the screen just as the carrier field does, even with the form only partly filled
    // in.
    EXPECT_FALSE(screen->backgroundDimView()->isHidden());
}

TEST_F(FormScreenTest, NextCarriesWhatTheFieldsShowAfterTypingPastEveryLimit) {
    // The whole walk: the phone number, the carrier, the registration
    // number and the name, each typed one key past its field's size.
    tapPhoneField();
    for (const auto& key : characters("01012345678")) driver.type(key);
    settle(0.1);
    // The eleventh digit opened the carrier step and dimmed the screen, so the dim view has to go
    // before the phone field can be tapped again.
    driver.tap("qev.dim");
    settle(0.1);
    tapPhoneField();
    // "010 1234 5678" already fills the field's 13 characters, so this twelfth digit must be
    // dropped.
    driver.type("9");
    // Sets the carrier where a choice would arrive, without showing a sheet. The long settle
    // covers both delays up to the RRN step.
    qev::UserManager::shared().rx().selectedCarrier().accept(qev::K::Carrier::SKT);
    settle(0.5);
    // All seven keys arrive before the focus moves on. The extra 7 must be dropped and not carried
    // into the sex field, which would then show 7 instead of 1.
    typeInto("qev.phone.rrn", "9001017");
    settle(0.1);
    typeInto("qev.phone.sex", "12");
    settle(0.5);
    typeInto("qev.phone.name", "Hong");
    settle(0.5);
    EXPECT_EQ(fieldText(screen->phoneNumberTextField()), "010 1234 5678");
    EXPECT_EQ(fieldText(screen->RRNTextField()), "900101");
    EXPECT_EQ(fieldText(screen->sexNumberTextField()), "1");
    driver.tap("qev.next");
    settle(0.1);
    ASSERT_FALSE(recorder->steps.empty());
    const auto* step = recorder->steps.back().as<qev::PhoneAuthStep>();
    ASSERT_TRUE(step && step->authCode());
    // The payload has the blanks removed but is otherwise what the field shows, without the extra
    // digit.
    EXPECT_EQ(step->authCode()->phoneNumber, "01012345678");
    EXPECT_EQ(step->authCode()->rrnNumber, "900101");
    EXPECT_EQ(step->authCode()->sexNumber, "1");
    EXPECT_EQ(step->authCode()->name, "Hong");
}

TEST_F(FormScreenTest, ComingBackAfterNextShowsTheFormAsTheUserLeftIt) {
    driver.tap("qev.next");
    settle(0.1);
    EXPECT_FALSE(screen->backgroundDimView()->isHidden());
    // What the flow does with the step: the SMS screen on top, then back.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), true);
    settle();
    driver.tapBack();
    settle();
    // Returning must undo the dimming that Next caused, or the form would stay covered and the
    // second tap below could not work.
    EXPECT_TRUE(screen->backgroundDimView()->isHidden());
    EXPECT_EQ(viewModel->relayTitle().value(), std::optional<std::string>("Please confirm the information"));
    EXPECT_EQ(title(), qev::String::localized("Please confirm the information"));
    // Drops the step of the first tap, so the list afterwards shows that the second one sends
    // exactly one step of its own.
    recorder->steps.clear();
    driver.tap("qev.next");
    settle(0.1);
    EXPECT_EQ(recorder->names(), (std::vector<std::string>{"PhoneAuthStep.inputAuthCode"}));
}

TEST_F(FormScreenTest, APoppedFormIsFreed) {
    // Weak pointers watch both objects without keeping them alive.
    std::weak_ptr<InputPersonalInfoViewController> weakScreen = screen;
    std::weak_ptr<InputPersonalInfoViewModel> weakModel = viewModel;
    // Six digits start the delayed focus move and the language change reaches the screen's texts,
    // so both paths have been used before the form is dropped.
    typeInto("qev.phone.rrn", "900101");
    qev::Localize::setCurrentLanguage("en");
    settle(0.1);
    recorder.reset();
    navigation.reset();
    screen.reset();
    viewModel.reset();
    // The window goes too, as it holds the navigation controller and through it the screen. The
    // settle that follows runs out any delayed work before the check, so what is still alive then
    // is held for good.
    window.reset();
    settle(1);
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakModel.expired());
}

}  // namespace
