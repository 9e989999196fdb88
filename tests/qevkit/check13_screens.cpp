// The five document check screens, each shown alone in a journey
// navigation controller: texts, fields, title, progress, bar items,
// geometry, the mends, and pictures in light and dark.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/ThemeMananger.h"
#include "Util/Localize.h"
#include "check13_support.h"
#include "gfx/Color.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationItem.h"

namespace check13test {
namespace {

// Every step the view model emits, by description ("QEVStep.customerService").
class StepLog {
public:
    // The subscription holds `this`, so a log has to stay where it was made. Only steps emitted
    // after its construction are recorded, which is why the tests build it before the first tap.
    explicit StepLog(const flow::Stepper& stepper) {
        bag_.insert(stepper.steps().asObservable().subscribe(
            [this](const flow::Step& step) { steps.push_back(step.description()); }));
    }
    std::vector<std::string> steps;

private:
    // Declared after `steps`, so it is destroyed first: the subscription ends before the vector it
    // writes to is gone.
    rx::DisposeBag bag_;
};

// Each TEST_P below runs once per row of checkCases(), so what it expects has to hold for all five
// screens or be guarded by the row, as `hasNext` does for the Next button.
class CheckScreens : public CheckTest, public ::testing::WithParamInterface<CheckCase> {};

// The fixed texts are looked up anywhere on the screen, while the placeholders are compared as one
// ordered list. displayFields() sorts by window position, so the resident card has to read name,
// 000000, 0, 2024, 01, 31; a field that moves past its neighbour fails the test just as a changed
// text does.
TEST_P(CheckScreens, ShowTheirTextsAsWrittenAndOnlyDisabledPlaceholders) {
    const auto& c = GetParam();
    showScreen(c);
    for (const auto& text : c.texts) EXPECT_NE(driver.findByText(text), nullptr) << text;

    const auto fields = displayFields();
    std::vector<std::string> placeholders;
    for (const auto& field : fields) {
        placeholders.push_back(ui::testing::visibleText(*field->textField()).value_or("<none>"));
        EXPECT_FALSE(field->isEnabled());
        EXPECT_FALSE(field->textField()->isEnabled());
        // Accepts both no text and an empty text; what the user sees in the field is its
        // placeholder only.
        EXPECT_FALSE(field->text().has_value() && !field->text()->empty());
    }
    EXPECT_EQ(placeholders, c.placeholders);
}

// The relay carries the lookup key and the label the localised result. For the three cards the key
// differs from the Korean title, so checking both proves that the label went through the lookup;
// for the two passports the strings are equal and only the English half tells them apart.
TEST_P(CheckScreens, TitleIsALocalisedKeyAndProgressAndBarItemsAreTheJourneys) {
    const auto& c = GetParam();
    qev::Localize::setCurrentLanguage("ko");
    auto& s = showScreen(c);
    EXPECT_EQ(s.viewModel->relayTitle().value(), c.titleKey);
    EXPECT_EQ(s.title->text(), c.koTitle);
    // The passports expect 1/6, which has no exact floating-point value, hence the tolerance.
    EXPECT_NEAR(s.progressBar->progress(), c.progress, 1e-6);

    const auto& items = s.screen->navigationItem()->rightBarButtonItems();
    // Stops the test here on a wrong count, as the lines below index both items.
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0]->customView()->accessibilityIdentifier(), "qev.close");
    EXPECT_EQ(items[1]->customView()->accessibilityIdentifier(), "qev.language");

    // The language changes while the screen is up, so the label has to follow without the screen
    // being made again.
    qev::Localize::setCurrentLanguage("en");
    settle();
    EXPECT_EQ(s.title->text(), c.enTitle);
}

// Captions, units and placeholders are fixed Korean text and have to survive the switch to
// English; the title, the customer service caption and Next have to change. A new localised text
// on these screens therefore has to leave the `texts` list of its row.
TEST_P(CheckScreens, ALanguageChangeRelabelsOnlyTheTitleNextAndCustomerService) {
    const auto& c = GetParam();
    qev::Localize::setCurrentLanguage("ko");
    auto& s = showScreen(c);
    // Counted under Korean, so that a field lost or added by the relabelling is noticed apart from
    // a changed placeholder.
    const auto placeholdersBefore = displayFields().size();
    EXPECT_NE(driver.findByText("고객센터"), nullptr);
    // The three card screens have no Next button and `nextButton` is null there, so the row's flag
    // has to be asked before the pointer is used.
    if (c.hasNext) {
        EXPECT_EQ(s.nextButton->title(ui::ControlState::normal), "다음");
    }

    qev::Localize::setCurrentLanguage("en");
    settle();
    for (const auto& text : c.texts) EXPECT_NE(driver.findByText(text), nullptr) << text;
    std::vector<std::string> placeholders;
    for (const auto& field : displayFields()) {
        placeholders.push_back(ui::testing::visibleText(*field->textField()).value_or("<none>"));
    }
    EXPECT_EQ(placeholders.size(), placeholdersBefore);
    EXPECT_EQ(placeholders, c.placeholders);
    EXPECT_EQ(s.title->text(), c.enTitle);
    EXPECT_NE(driver.findByText("Customer service"), nullptr);
    // Finding the English caption is not enough: the Korean one must be gone too, or a second
    // label could have been added beside the first.
    EXPECT_EQ(driver.findByText("고객센터"), nullptr);
    // The Next title is held as its key, so it follows the language
    // instead of keeping the Korean it was made with.
    if (c.hasNext) {
        EXPECT_EQ(s.nextButton->title(ui::ControlState::normal), "Next");
    }
}

TEST_P(CheckScreens, TappingAFieldRaisesNoKeyboardAndNoErrorLine) {
    const auto& c = GetParam();
    showScreen(c);
    for (const auto& field : displayFields()) {
        // The centre is worked out in window coordinates, the space tapAt takes. A field from 24
        // to 183, for example, is tapped at x = 103.5.
        const auto frame = field->convertTo(field->bounds(), nullptr);
        driver.tapAt({frame.midX(), frame.midY()});
        settle();
        EXPECT_FALSE(ui::Keyboard::shared().isVisible());
        EXPECT_FALSE(field->textField()->isFirstResponder());
        EXPECT_FALSE(field->isWrong());
        EXPECT_FALSE(field->errorMessage().has_value());
    }
    EXPECT_EQ(journeyRoot->topViewController(), shown.screen);
}

TEST_P(CheckScreens, DarkStyleChangesTheBackgroundOnly) {
    const auto& c = GetParam();
    auto& s = showScreen(c);
    EXPECT_EQ(s.screen->view()->backgroundColor(), gfx::Color::white());
    setStyle(ui::UserInterfaceStyle::dark);
    settle();
    EXPECT_EQ(s.screen->view()->backgroundColor(), gfx::Color::fromHex("#212123"));
    for (const auto& text : c.texts) EXPECT_NE(driver.findByText(text), nullptr) << text;
    // The retake button keeps its black; the accept button keeps #3DB657 in
    // light and takes the darker green of its family in dark, on which its
    // white caption reads (3.64:1 against 2.61:1 on #3DB657).
    for (const auto& button : driver.findAllByType<qev::RoundButton>()) {
        if (button == s.nextButton) continue;
        const auto title = button->title(ui::ControlState::normal).value_or("");
        const bool accept = title == "네 맞아요";
        if (!accept && title != "다시 찍기") continue;
        // Both styles are resolved explicitly, so the light colour can be checked although the
        // screen is dark by now.
        EXPECT_EQ(button->backgroundColor().resolved(gfx::Style::light),
                  gfx::Color::fromHex(accept ? "#3DB657" : "#000000"))
            << title;
        EXPECT_EQ(button->backgroundColor().resolved(gfx::Style::dark),
                  gfx::Color::fromHex(accept ? "#2F9945" : "#000000"))
            << title;
    }
}

// Close, language, the card buttons and customer service are tapped in turn on one screen, and the
// log is compared after each. Close speaks through its own relay and not through a step, so it
// needs a counter of its own.
TEST_P(CheckScreens, ControlsEmitOnlyTheirOwnSteps) {
    const auto& c = GetParam();
    auto& s = showScreen(c);
    StepLog log(*s.viewModel);
    int closes = 0;
    rx::DisposeBag bag;
    bag.insert(s.viewModel->tappedToClose().asObservable().subscribe([&](const std::monostate&) { ++closes; }));

    driver.tap("qev.close");
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(log.steps.empty());

    driver.tap("qev.language");
    driver.tap("qev.language");
    // Two taps give two equal steps: repeated steps are neither merged nor dropped.
    EXPECT_EQ(log.steps, (std::vector<std::string>{"QEVStep.eddPurposeIsRequired", "QEVStep.eddPurposeIsRequired"}));

    // Emptied so that the check after the loop speaks of the retake and accept buttons alone.
    log.steps.clear();
    for (const auto& text : {"다시 찍기", "네 맞아요"}) {
        // The passports show neither caption, so a text that is not found is passed over.
        if (auto button = driver.findByText(text)) driver.tap(button);
    }
    EXPECT_TRUE(log.steps.empty());

    driver.tap("qev.customerService");
    EXPECT_EQ(log.steps, std::vector<std::string>{"QEVStep.customerService"});
    // Emitting the step does not move the screen by itself; leaving the journey is covered by the
    // flow tests.
    EXPECT_EQ(journeyRoot->topViewController(), s.screen);
}

// The action and the step relay are taken out of the view model and outlive it. The action must
// not keep its view model alive, and calling it afterwards must neither crash nor emit.
TEST_P(CheckScreens, TheBarActionDoesNothingOnceTheViewModelIsGone) {
    const auto& c = GetParam();
    auto made = c.make();
    auto action = made.viewModel->buttonDatas().front().action;
    // Compares addresses: two calls have to return the same stored list, not one built anew for
    // each call.
    EXPECT_EQ(&made.viewModel->buttonDatas(), &made.viewModel->buttonDatas());
    // Held apart from the view model so that a step sent late would still reach `seen`; without it
    // the empty list at the end would prove little.
    const auto steps = made.viewModel->steps();
    std::vector<std::string> seen;
    rx::DisposeBag bag;
    bag.insert(steps.asObservable().subscribe([&](const flow::Step& step) { seen.push_back(step.caseName()); }));

    std::weak_ptr<qev::OcrCheckViewModel> weakViewModel = made.viewModel;
    std::weak_ptr<ui::ViewController> weakScreen = made.screen;
    // Drops the strong references this test holds to the screen and its view model. If either weak
    // pointer stays alive, the two own each other or the copied action owns one of them.
    made = Shown{};
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakViewModel.expired());
    action();
    EXPECT_TRUE(seen.empty());
}

TEST_P(CheckScreens, IsFreedWhenItLeavesTheWindow) {
    const auto& c = GetParam();
    showScreen(c);
    std::weak_ptr<ui::ViewController> weakScreen = shown.screen;
    std::weak_ptr<qev::OcrCheckViewModel> weakViewModel = shown.viewModel;
    // The window, `shown` and `journeyRoot` all hold the screen, directly or through the
    // navigation controller, so all three have to let go. The settling afterwards runs queued work
    // that may still hold it, and only then are the weak pointers read.
    window->setRootViewController(hostRoot);
    shown = Shown{};
    journeyRoot.reset();
    settle(3);
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakViewModel.expired());
}

TEST_P(CheckScreens, RendersInLightAndDark) {
    const auto& c = GetParam();
    // Fixes the language so that the pictures do not depend on what an earlier test left set.
    qev::Localize::setCurrentLanguage("ko");
    showScreen(c);
    shoot("check13", c.name);
    // Only the presence of the two pictures is checked, for example jumin-light.png and
    // jumin-dark.png; no pixels are compared.
    const auto dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "check13";
    EXPECT_TRUE(std::filesystem::exists(dir / (c.name + "-light.png")));
    EXPECT_TRUE(std::filesystem::exists(dir / (c.name + "-dark.png")));
}

// caseName puts the row's name at the end of the test name, as in
// Check13/CheckScreens.RendersInLightAndDark/jumin. GoogleTest wants these names unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Check13, CheckScreens, ::testing::ValuesIn(checkCases()), caseName);

// ---- geometry on 390 x 844

gfx::Rect inWindow(const ui::View& view) {
    // The null target stands for the window, which makes frames of views with different parents
    // comparable.
    return view.convertTo(view.bounds(), nullptr);
}

std::vector<double> lefts(const std::vector<std::shared_ptr<ui::View>>& views) {
    std::vector<double> xs;
    for (const auto& v : views) xs.push_back(inWindow(*v).minX());
    return xs;
}

// The row's elements stand left to right, each 16 points after the one
// before, the first on the group's left edge (24).
void expectRow(const std::vector<std::shared_ptr<ui::View>>& row) {
    const auto xs = lefts(row);
    // Guards front() on an empty row. An ASSERT in a helper leaves the helper only; the calling
    // test goes on.
    ASSERT_FALSE(xs.empty());
    EXPECT_DOUBLE_EQ(xs.front(), 24);
    for (std::size_t i = 1; i < row.size(); ++i) {
        EXPECT_NEAR(xs[i], inWindow(*row[i - 1]).maxX() + 16, 1e-6) << i;
    }
}

// The two halves share the width evenly: 390 less the margins of 24 leaves 342, less a gap of 24
// leaves 318, so each is 159 wide, from 24 to 183 and from 207 to 366. The mask picture lies
// inside the right-hand field.
void expectMaskedNumber(const qev::ocrcheck::MaskedRRNGroup& group) {
    const auto left = inWindow(*group.RRNTextField());
    const auto right = inWindow(*group.sexNumberTextField());
    EXPECT_DOUBLE_EQ(left.minX(), 24);
    EXPECT_DOUBLE_EQ(left.maxX(), 183);
    EXPECT_DOUBLE_EQ(right.minX(), 207);
    EXPECT_DOUBLE_EQ(right.maxX(), 366);

    std::shared_ptr<ui::ImageView> mask;
    for (const auto& sub : group.sexNumberTextField()->subviews()) {
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(sub)) mask = image;
    }
    ASSERT_NE(mask, nullptr);
    const auto field = group.sexNumberTextField()->bounds();
    // In the field's own coordinates: 12 high with its lower edge 13 above the field's bottom, so
    // a field 50 high would have it at y = 25. It follows the field's height instead of a fixed y.
    EXPECT_EQ(mask->frame(), (gfx::Rect{31, field.height() - 13 - 12, 102, 12}));
}

// The group reaches 10 points into the bottom strip, and its two buttons keep the same columns as
// the halves of the masked number.
void expectButtons(const qev::ocrcheck::ButtonGroup& buttons, const ui::View& bottomStrip) {
    EXPECT_DOUBLE_EQ(inWindow(*buttons.field).maxY(), inWindow(bottomStrip).minY() + 10);
    EXPECT_DOUBLE_EQ(inWindow(*buttons.field).height(), 60);
    EXPECT_DOUBLE_EQ(inWindow(*buttons.reTakeBtn).minX(), 24);
    EXPECT_DOUBLE_EQ(inWindow(*buttons.reTakeBtn).maxX(), 183);
    EXPECT_DOUBLE_EQ(inWindow(*buttons.acceptBtn).minX(), 207);
    EXPECT_DOUBLE_EQ(inWindow(*buttons.acceptBtn).maxX(), 366);
}

using Order = qev::ocrcheck::DateGroup::Order;

TEST_F(CheckTest, ResidentCardGeometry) {
    // The row is chosen by position and the cast below is unchecked, so reordering checkCases()
    // means changing the index in each geometry test.
    auto& s = showScreen(checkCases()[0]);
    auto screen = std::static_pointer_cast<qev::OcrCheckJuminViewController>(s.screen);
    EXPECT_EQ(screen->nameField().field->superview(), screen->view());
    EXPECT_DOUBLE_EQ(inWindow(*screen->nameField().field).minY(), inWindow(*s.title).maxY() + 18);
    EXPECT_DOUBLE_EQ(inWindow(*screen->RRNField().field).minY(), inWindow(*screen->nameField().field).maxY() + 36);
    expectMaskedNumber(screen->RRNField());
    const auto& date = screen->calField();
    EXPECT_DOUBLE_EQ(inWindow(*date.field).height(), 22);
    // The group is 22 high but its fields start 32 below its top, so they hang 10 points under its
    // lower edge. Distances to whatever follows depend on which of the two they are measured from.
    EXPECT_DOUBLE_EQ(inWindow(*date.yearField).minY(), inWindow(*date.field).minY() + 32);
    expectRow(date.row(Order::yearMonthDay));
    expectButtons(screen->btnField(), *s.bottomView);
}

TEST_F(CheckTest, DriverLicenceGeometry) {
    auto& s = showScreen(checkCases()[1]);
    auto screen = std::static_pointer_cast<qev::OcrCheckDriverViewController>(s.screen);
    expectMaskedNumber(screen->RRNField());
    EXPECT_DOUBLE_EQ(inWindow(*screen->lisField().field).height(), 22);
    expectRow(screen->lisField().row());
    // The issue date lies 36 under the licence number's fields, which hang
    // under their 22-point group (36 under the group, its caption lay on
    // them).
    EXPECT_DOUBLE_EQ(inWindow(*screen->calField().field).minY(), inWindow(*screen->lisField().parts[0]).maxY() + 36);
    expectRow(screen->calField().row(Order::yearMonthDay));
    expectButtons(screen->btnField(), *s.bottomView);
}

TEST_F(CheckTest, AlienRegistrationCardGeometry) {
    auto& s = showScreen(checkCases()[2]);
    auto screen = std::static_pointer_cast<qev::OcrForiegnViewController>(s.screen);
    const auto notice = inWindow(*screen->noticeTitle());
    EXPECT_DOUBLE_EQ(notice.minY(), inWindow(*s.title).maxY() + 6);
    // The notice reaches 10 points further out than the fields on each side: 14 against 24, and
    // 376 against 366.
    EXPECT_DOUBLE_EQ(notice.minX(), 14);
    EXPECT_DOUBLE_EQ(notice.maxX(), 376);
    // The number has one field across both columns here, so expectMaskedNumber does not fit this
    // screen.
    EXPECT_DOUBLE_EQ(inWindow(*screen->RRNTextField()).minX(), 24);
    EXPECT_DOUBLE_EQ(inWindow(*screen->RRNTextField()).maxX(), 366);
    EXPECT_DOUBLE_EQ(inWindow(*screen->lisField().field).height(), 32);
    expectRow(screen->lisField().row());
    const auto help = inWindow(*screen->lisQuestion());
    EXPECT_DOUBLE_EQ(help.minX(), inWindow(*screen->lisField().title).maxX() + 16);
    EXPECT_DOUBLE_EQ(help.minY(), inWindow(*screen->lisField().field).minY());
    EXPECT_EQ(help.size, (gfx::Size{20, 20}));
    // Measured from the group's lower edge, unlike the driver's licence, where the distance starts
    // at the fields.
    EXPECT_DOUBLE_EQ(inWindow(*screen->calField().field).minY(), inWindow(*screen->lisField().field).maxY() + 76);
    // Month first, matching the row's placeholders 01, 31, 2024.
    expectRow(screen->calField().row(Order::monthDayYear));
    expectButtons(screen->btnField(), *s.bottomView);
}

TEST_F(CheckTest, KoreanPassportGeometry) {
    auto& s = showScreen(checkCases()[3]);
    auto screen = std::static_pointer_cast<qev::OcrPassportKoViewController>(s.screen);
    EXPECT_EQ(screen->nameField().field->superview().get(), screen->_backgroundScrollView.get());
    // 6 under the safe-area top, which lies under the navigation bar.
    EXPECT_DOUBLE_EQ(inWindow(*screen->_backgroundScrollView).minY(),
                     inWindow(*screen->view()).minY() + screen->view()->safeAreaInsets().top + 6);
    // The scroll view runs to the bottom of the window and so lies behind the bottom strip and
    // Next, which is why their order among the siblings matters.
    EXPECT_DOUBLE_EQ(inWindow(*screen->_backgroundScrollView).maxY(), 844);
    expectMaskedNumber(screen->RRNField());
    EXPECT_EQ(screen->PassField().field->transitionIdentifier(), "RRNField");
    EXPECT_DOUBLE_EQ(inWindow(*screen->PassField().leftField).maxX(), 183);
    EXPECT_DOUBLE_EQ(inWindow(*screen->PassField().rightField).minX(), 207);
    EXPECT_DOUBLE_EQ(inWindow(*screen->calField().field).height(), 44);
    expectRow(screen->calField().row(Order::yearMonthDay));
    // With the issue date's group 44 high, the two groups start 110 points apart.
    EXPECT_DOUBLE_EQ(inWindow(*screen->endField().field).minY(), inWindow(*screen->calField().field).maxY() + 66);
    expectRow(screen->endField().row(Order::yearMonthDay));
}

TEST_F(CheckTest, ForeignPassportGeometry) {
    auto& s = showScreen(checkCases()[4]);
    auto screen = std::static_pointer_cast<qev::OcrPassportFnViewController>(s.screen);
    EXPECT_EQ(screen->selectNationField()->superview(), screen->view());
    // The nationality is a selection field whose inner text field is disabled, so it cannot be
    // typed into.
    EXPECT_EQ(screen->selectNationField()->type(), qev::TitleLineTextField::InputType::selection);
    EXPECT_FALSE(screen->selectNationField()->textField()->isEnabled());
    EXPECT_DOUBLE_EQ(inWindow(*screen->selectNationField()).minY(), inWindow(*s.title).maxY() + 30);
    EXPECT_DOUBLE_EQ(inWindow(*screen->PassField().leftField).maxX(), 183);
    EXPECT_DOUBLE_EQ(inWindow(*screen->PassField().rightField).minX(), 207);
    EXPECT_DOUBLE_EQ(inWindow(*screen->calField().field).minY(), inWindow(*screen->PassField().field).maxY() + 76);
    expectRow(screen->calField().row(Order::monthDayYear));
}

// The Korean passport's scroll view is brought to the front over the
// progress strip; the logo strip and the Next button must stay in front of
// it, or the scroll view takes the taps meant for Next.
TEST_F(CheckTest, KoreanPassportNextTapReachesTheButton) {
    auto& s = showScreen(checkCases()[3]);
    int taps = 0;
    rx::DisposeBag bag;
    // Shown holds the view model by its base type; the relay for Next is reached through the
    // passport's own type.
    auto viewModel = std::dynamic_pointer_cast<qev::OcrPassportKoViewModel>(s.viewModel);
    bag.insert(viewModel->tappedNextButton().asObservable().subscribe([&](const std::monostate&) { ++taps; }));
    StepLog log(*viewModel);
    driver.tap(s.nextButton);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(log.steps.empty());
    EXPECT_TRUE(s.nextButton->isEnabled());

    const auto& siblings = s.screen->view()->subviews();
    // Position among the siblings, a later one lying further in front. A view that is not a child
    // of the screen's view gets the size of the list.
    const auto index = [&](const std::shared_ptr<ui::View>& v) {
        return std::find(siblings.begin(), siblings.end(), v) - siblings.begin();
    };
    auto screen = std::static_pointer_cast<qev::OcrPassportKoViewController>(s.screen);
    EXPECT_GT(index(s.nextButton), index(screen->_backgroundScrollView));
    EXPECT_GT(index(s.bottomView), index(screen->_backgroundScrollView));
}

// The button emits on each tap and does not hold back a repeat, so the limit of one sheet at a
// time that the flow tests check does not come from here.
TEST_F(CheckTest, AlienRegistrationHelpButtonEmitsOnEveryTap) {
    auto& s = showScreen(checkCases()[2]);
    StepLog log(*s.viewModel);
    driver.tap("qev.ocrForiegn.lisQuestion");
    driver.tap("qev.ocrForiegn.lisQuestion");
    EXPECT_EQ(log.steps, (std::vector<std::string>{"OCRStep.OcrAnouncePopup", "OCRStep.OcrAnouncePopup"}));
}

// A missing bundle throws at once instead of leaving a half-bound view model, and the same object
// still accepts a bundle afterwards.
TEST_F(CheckTest, AnAbsentBundleIsAnError) {
    auto viewModel = std::make_shared<qev::OcrCheckJuminViewModel>();
    EXPECT_THROW(viewModel->setServices(std::nullopt), qev::FatalError);
    viewModel->setServices(qev::sharedServices<qev::OCRServices>());
    // A second bundle adds a binding into the same relay: same colour.
    viewModel->setServices(qev::sharedServices<qev::OCRServices>());
    EXPECT_EQ(viewModel->backgroundColor().value(), gfx::Color::white());
}

}  // namespace
}  // namespace check13test
