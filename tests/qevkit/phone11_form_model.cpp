// The personal-data form's model: the step machine and its progress, the
// phone and registration checks, the Next payload and the language button.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Manager/Navigation/Flow/PhoneAuthStep.h"
#include "ViewContrller/PhoneAuth/InputPersonalInfoViewModel.h"
#include "phone11_support.h"

namespace {

using qev::InputPersonalInfoViewModel;
using Step = InputPersonalInfoViewModel::InputStep;
using phone11test::StepRecorder;

// Exercises the form's model alone: values go into its relays, a controlled clock is advanced, and
// the current step, the progress and the recorded navigation steps are read back. The static
// checks come first and need no wiring, while the flow tests take a model from wired(), which sets
// the services. Step changes arrive about 30 ms after their trigger, so the tests look just before
// and just after that moment. The chosen carrier reaches the model through the shared UserManager,
// which outlives each model.
class FormModelTest : public phone11test::PhoneTest {
protected:
    std::shared_ptr<InputPersonalInfoViewModel> wired() {
        auto vm = std::make_shared<InputPersonalInfoViewModel>();
        vm->setServices(phone11test::phoneServices());
        return vm;
    }
};

TEST_F(FormModelTest, ProgressIsPositionPlusOneOverSix) {
    // The positions run from 0 for phoneNumber to 4 for confirmPersonalInfo, so the bar stops at
    // 5/6 and does not fill on this form.
    EXPECT_FLOAT_EQ(InputPersonalInfoViewModel::progressOf(Step::phoneNumber), 1.0f / 6);
    EXPECT_FLOAT_EQ(InputPersonalInfoViewModel::progressOf(Step::carrier), 1.0f / 3);
    EXPECT_FLOAT_EQ(InputPersonalInfoViewModel::progressOf(Step::RRN), 0.5f);
    EXPECT_FLOAT_EQ(InputPersonalInfoViewModel::progressOf(Step::name), 2.0f / 3);
    EXPECT_FLOAT_EQ(InputPersonalInfoViewModel::progressOf(Step::confirmPersonalInfo), 5.0f / 6);
}

TEST_F(FormModelTest, PhoneCheckOnlyLooksAtTextsLongerThanTwelveCharacters) {
    struct Case {
        std::optional<std::string> text;
        std::optional<bool> expected;
    };
    // The result has three states: no value means too short to judge, false means judged and
    // refused. "010 9999 888" has 12 characters and gets no verdict, while "010 9999 8888" has 13
    // and passes. Length is counted in characters, not bytes, or the emoji row would not show the
    // intended boundary.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},   {"010 9999 888", std::nullopt},  // 12 characters
        {"01099998888", std::nullopt},                                   // a paste without blanks
        {"02 1234 5678", std::nullopt},                                  // ten digits with their separators
        {"010 9999 8888", true},        {"012 3456 7890", false},        // 13 characters, not a mobile number
        {"abc defg hijk", false},       {"😀😀😀 😀😀😀😀 😀😀😀😀", false},        // emoji count as one character each
        {"010-9999-8888", false},                                        // the pattern's dashes are not digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputPersonalInfoViewModel::phoneCheck(c.text), c.expected) << c.text.value_or("(none)");
    }
}

TEST_F(FormModelTest, RegistrationCheckNeedsSixDigitsAndTheSexDigit) {
    // Both parts are required, each made of digits; a missing part counts as a failed check, not
    // as an undecided one.
    EXPECT_FALSE(InputPersonalInfoViewModel::rrnCheck("900101", std::nullopt));
    EXPECT_FALSE(InputPersonalInfoViewModel::rrnCheck("90010", "1"));
    EXPECT_FALSE(InputPersonalInfoViewModel::rrnCheck(std::nullopt, "1"));
    EXPECT_TRUE(InputPersonalInfoViewModel::rrnCheck("900101", "1"));
    EXPECT_FALSE(InputPersonalInfoViewModel::rrnCheck("abcdef", "1"));
    EXPECT_FALSE(InputPersonalInfoViewModel::rrnCheck("900101", "a"));
}

TEST_F(FormModelTest, AFreshFormOpensAtItsLastStepWithNextEnabled) {
    auto vm = wired();
    EXPECT_FLOAT_EQ(vm->progress().value(), 5.0f / 6);
    EXPECT_TRUE(vm->isAvailableToNext().value());
    std::vector<Step> seen;
    ::rx::DisposeBag bag;
    // Subscribing replays the current step at once, which is the first entry in seen. The bag is
    // declared after seen and so is destroyed before it, which keeps the callback from writing to
    // a dead vector.
    vm->inputStep().asObservable().subscribe([&](Step s) { seen.push_back(s); }).disposed(bag);
    advance(0.029);
    EXPECT_EQ(seen.size(), 1u);
    advance(0.002);
    // The delayed step repeats the same value, so a subscriber must cope with confirmPersonalInfo
    // arriving twice.
    EXPECT_EQ(seen, (std::vector<Step>{Step::confirmPersonalInfo, Step::confirmPersonalInfo}));
}

TEST_F(FormModelTest, WalkingTheFormMovesEachStepThirtyMillisecondsAfterItsTrigger) {
    auto vm = wired();
    StepRecorder steps(*vm);
    // Lets the opening step change pass first, so that it cannot be mistaken for one caused by the
    // input below.
    advance(0.05);

    vm->phoneNumber().accept("010 9999 888");
    EXPECT_TRUE(steps.steps.empty());
    vm->phoneNumber().accept("010 9999 8888");
    // The request for the carrier sheet goes out at once, without the clock moving; only the
    // form's own step waits 30 ms.
    EXPECT_EQ(steps.names(), (std::vector<std::string>{"PhoneAuthStep.selectCarrier"}));
    advance(0.031);
    EXPECT_EQ(vm->inputStep().value(), Step::carrier);
    EXPECT_FLOAT_EQ(vm->progress().value(), 1.0f / 3);

    // Editing the number again neither opens the sheet nor moves the step.
    vm->phoneNumber().accept("010 1234 5678");
    advance(0.05);
    EXPECT_EQ(steps.steps.size(), 1u);

    // Two delays follow each other here. The first brings the carrier into the model and asks to
    // close the sheet, the second moves the form to RRN, so one wait of 31 ms is not enough.
    qev::UserManager::shared().rx().selectedCarrier().accept(qev::K::Carrier::SKT);
    advance(0.031);
    EXPECT_EQ(vm->carrier().value(), qev::K::Carrier(qev::K::Carrier::SKT));
    EXPECT_EQ(steps.names().back(), "PhoneAuthStep.parentScreen");
    advance(0.031);
    EXPECT_EQ(vm->inputStep().value(), Step::RRN);

    vm->rrnNumber().accept("900101");
    advance(0.05);
    // Six digits without the sex digit fail the registration check, so the form stays where it is.
    EXPECT_EQ(vm->inputStep().value(), Step::RRN);
    vm->sexNumber().accept("1");
    advance(0.031);
    EXPECT_EQ(vm->inputStep().value(), Step::name);

    // A blank name does not complete the form; a name does, 30 ms later.
    vm->name().accept("   ");
    advance(0.05);
    EXPECT_EQ(vm->inputStep().value(), Step::name);
    vm->name().accept("홍길동");
    advance(0.029);
    EXPECT_EQ(vm->inputStep().value(), Step::name);
    advance(0.002);
    EXPECT_EQ(vm->inputStep().value(), Step::confirmPersonalInfo);
    EXPECT_FLOAT_EQ(vm->progress().value(), 5.0f / 6);
}

TEST_F(FormModelTest, ACarrierKeptFromAnEarlierPassLeadsToTheRegistrationStep) {
    // The carrier is set before the model exists, so the model must pick up the value already
    // held, not only later changes. That value moves a fresh form from its last step to RRN.
    qev::UserManager::shared().rx().selectedCarrier().accept(qev::K::Carrier::KTmvno);
    auto vm = wired();
    StepRecorder steps(*vm);
    advance(0.031);
    EXPECT_EQ(steps.names(), (std::vector<std::string>{"PhoneAuthStep.parentScreen"}));
    advance(0.031);
    EXPECT_EQ(vm->inputStep().value(), Step::RRN);
}

TEST_F(FormModelTest, NextCarriesWhatWasEntered) {
    auto vm = wired();
    StepRecorder steps(*vm);
    vm->name().accept("홍길동");
    vm->rrnNumber().accept("900101");
    vm->sexNumber().accept("1");
    vm->phoneNumber().accept("010 9999 8888");
    qev::UserManager::shared().rx().selectedCarrier().accept(qev::K::Carrier::LGUmvno);
    advance(0.1);
    vm->tappedNextButton().accept({});
    // The phone number and the carrier send steps of their own before the tap, so the payload is
    // read from the last step.
    const auto* step = steps.steps.back().as<qev::PhoneAuthStep>();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(step->authCode());
    EXPECT_EQ(step->authCode()->name, "홍길동");
    EXPECT_EQ(step->authCode()->rrnNumber, "900101");
    EXPECT_EQ(step->authCode()->sexNumber, "1");
    // The model holds the grouped text "010 9999 8888", but the payload carries the 11 digits
    // without blanks.
    EXPECT_EQ(step->authCode()->phoneNumber, "01099998888");
    EXPECT_EQ(step->authCode()->carrier, qev::K::Carrier(qev::K::Carrier::LGUmvno));
    // The step names its case only.
    EXPECT_EQ(steps.steps.back().description(), "PhoneAuthStep.inputAuthCode");
}

TEST_F(FormModelTest, NextWithoutACarrierCarriesKT) {
    auto vm = wired();
    StepRecorder steps(*vm);
    vm->tappedNextButton().accept({});
    vm->tappedNextButton().accept({});
    // Each tap sends its own step; nothing suppresses the repeat.
    ASSERT_EQ(steps.steps.size(), 2u);
    const auto* step = steps.steps.back().as<qev::PhoneAuthStep>();
    ASSERT_TRUE(step && step->authCode());
    EXPECT_EQ(step->authCode()->name, "");
    // With no carrier picked the payload falls back to KT, and a name that was never entered goes
    // out as an empty string.
    EXPECT_EQ(step->authCode()->carrier, qev::K::Carrier(qev::K::Carrier::KT));
}

TEST_F(FormModelTest, TheDimViewAndTheCarrierFieldAskForTheSheetSteps) {
    auto vm = wired();
    StepRecorder steps(*vm);
    vm->tappedBackgroundDimView().accept({});
    vm->tappedSelectCarrierField().accept({});
    vm->tappedSelectCarrierField().accept({});
    // Both taps on the carrier field count, so the sheet can be asked for again after it was
    // closed.
    EXPECT_EQ(steps.names(), (std::vector<std::string>{"PhoneAuthStep.parentScreen", "PhoneAuthStep.selectCarrier",
                                                       "PhoneAuthStep.selectCarrier"}));
}

TEST_F(FormModelTest, AMissingBundleIsAFatalError) {
    auto vm = std::make_shared<InputPersonalInfoViewModel>();
    EXPECT_THROW(vm->setServices(std::nullopt), qev::FatalError);
}

TEST_F(FormModelTest, TheViewModelIsFreedWithItsLastOwner) {
    std::weak_ptr<InputPersonalInfoViewModel> weak;
    {
        auto vm = wired();
        weak = vm;
        // Both inputs set off work that is still waiting on its 30 ms delay when the block ends.
        // Neither that work nor the subscription to the shared UserManager may keep the model
        // alive.
        vm->phoneNumber().accept("010 9999 8888");
        qev::UserManager::shared().rx().selectedCarrier().accept(qev::K::Carrier::SKT);
    }
    advance(0.1);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
