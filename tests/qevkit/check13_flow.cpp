// The check screens reached through the capture flow: each check step
// shows its screen, the bar and close buttons leave it in place, customer
// service gives the host its root back, and the alien registration card's
// help button brings the serial-number sheet, one at a time.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Manager/Navigation/Flow/OCRStep.h"
#include "ViewContrller/OCR/OcrFirstStepViewController.h"
#include "ViewContrller/OCR/OcrFnPopupViewController.h"
#include "cdd15_support.h"
#include "check13_support.h"

namespace check13test {
namespace {

class CheckFlow : public cdd15test::DueDiligenceTest, public ::testing::WithParamInterface<CheckCase> {
protected:
    // The capture journey on its document choice, then `step` from there.
    std::shared_ptr<ui::ViewController> showThroughFlow(const qev::OCRStep& step) {
        start(qev::QEVStep::Kind::OcrSelectRequired);
        auto choice = top<qev::OcrFirstStepViewController>();
        if (!choice) return nullptr;
        choice->requireViewModel().steps().accept(step);
        settle(3);
        return journey() ? journey()->topViewController() : nullptr;
    }
};

TEST_P(CheckFlow, EachCheckStepShowsItsScreenAndCustomerServiceEndsTheJourney) {
    const auto& c = GetParam();
    qev::Localize::setCurrentLanguage("ko");
    auto screen = showThroughFlow(c.step());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(journey()->viewControllers().size(), 2U);
    EXPECT_NE(driver.findByText(c.koTitle), nullptr);
    for (const auto& text : c.texts) EXPECT_NE(driver.findByText(text), nullptr) << text;

    // Close feeds an unobserved relay; the bar button's step has no route.
    driver.tap("qev.close");
    driver.tap("qev.language");
    settle();
    EXPECT_EQ(journey()->topViewController(), screen);

    std::weak_ptr<ui::ViewController> weak = screen;
    screen.reset();
    driver.tap("qev.customerService");
    settle(3);
    EXPECT_EQ(windowRoot(), hostRoot);
    EXPECT_TRUE(weak.expired());
}

INSTANTIATE_TEST_SUITE_P(Check13, CheckFlow, ::testing::ValuesIn(checkCases()), caseName);

class CheckFlowSheet : public CheckFlow {};

TEST_F(CheckFlowSheet, HelpButtonOpensTheSerialNumberSheetOneAtATime) {
    auto screen = std::dynamic_pointer_cast<qev::OcrForiegnViewController>(
        showThroughFlow(qev::OCRStep::OcrCheckForiegnRequired()));
    ASSERT_NE(screen, nullptr);
    using Sheet = qev::OcrForiegnPopupViewController;

    driver.tap("qev.ocrForiegn.lisQuestion");
    settle();
    ASSERT_EQ(sheets<Sheet>().size(), 1U);
    const auto first = sheets<Sheet>().front();

    // A second tap while the sheet is up does not stack a second sheet.
    screen->lisQuestion()->sendActions(ui::ControlEvent::touchUpInside);
    settle();
    ASSERT_EQ(sheets<Sheet>().size(), 1U);
    EXPECT_EQ(sheets<Sheet>().front(), first);

    // Its close removes it; the next tap brings it again.
    driver.tap("qev.sheetClose");
    settle();
    EXPECT_TRUE(sheets<Sheet>().empty());
    driver.tap("qev.ocrForiegn.lisQuestion");
    settle();
    EXPECT_EQ(sheets<Sheet>().size(), 1U);
    EXPECT_EQ(journey()->topViewController(), screen);
}

TEST_F(CheckFlowSheet, KoreanPassportNextTapInTheJourneyStaysOnTheScreen) {
    auto screen = std::dynamic_pointer_cast<qev::OcrPassportKoViewController>(
        showThroughFlow(qev::OCRStep::OcrCheckPassKoRequired()));
    ASSERT_NE(screen, nullptr);
    int taps = 0;
    rx::DisposeBag bag;
    bag.insert(
        screen->requireViewModel().tappedNextButton().asObservable().subscribe([&](const std::monostate&) { ++taps; }));
    driver.tap("qev.next");
    settle();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(journey()->topViewController(), screen);
}

}  // namespace
}  // namespace check13test
