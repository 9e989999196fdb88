// The consent sheet attached over a screen and the agreement document
// screen: rows, ticks, colours, closing and the documents' sections.

#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "ViewContrller/PhoneAuth/PhoneAuthAgreementViewController.h"
#include "ViewContrller/PhoneAuth/TermsViewController.h"
#include "phone11_support.h"
#include "ui/ViewController.h"
namespace {

using phone11test::PhoneSheetTest;

// Drives the consent sheet through its check buttons and taps, and reads the ticks and the Confirm
// state back from the views, not from the model. The model is made first because the sheet is
// instantiated from it, and teardown drops the sheet, then the model, then the base fixture's
// state. The later tests need no sheet: one calls the section builder directly, the other shows a
// document screen in a navigation controller and folds a section against the clock.
class ConsentSheetTest : public PhoneSheetTest {
protected:
    void SetUp() override {
        PhoneSheetTest::SetUp();
        vm = std::make_shared<qev::PhoneAuthAgreementViewModel>();
        sheet = qev::PhoneAuthAgreementViewController::instantiate(vm, phone11test::phoneServices());
        attach(sheet);
    }
    void TearDown() override {
        sheet.reset();
        vm.reset();
        PhoneSheetTest::TearDown();
    }
    void tick(std::size_t row) {
        // Flips whatever state the row has, so calling it twice with one row undoes the first
        // call. The short settle lets the all tick and Confirm follow before a test reads them.
        auto& button = sheet->agreementCheckButtons()[row];
        button->setIsSelected(!button->isSelected());
        settle(0.01);
    }
    std::vector<bool> rows() const {
        std::vector<bool> out;
        for (const auto& b : sheet->agreementCheckButtons()) out.push_back(b->isSelected());
        return out;
    }
    bool all() const { return sheet->allAgreementCheckButton()->isSelected(); }
    bool confirm() const { return sheet->_nextButton->isEnabled(); }

    std::shared_ptr<qev::PhoneAuthAgreementViewModel> vm;
    std::shared_ptr<qev::PhoneAuthAgreementViewController> sheet;
};

TEST_F(ConsentSheetTest, AFreshSheetIsUnticked) {
    EXPECT_EQ(rows(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(all());
    EXPECT_FALSE(confirm());
    shoot("consent_sheet");
}

TEST_F(ConsentSheetTest, TheTickTable) {
    // usage and privacy only: Confirm, not all.
    tick(0);
    tick(1);
    EXPECT_TRUE(confirm());
    EXPECT_FALSE(all());
    // the third ticks all.
    tick(2);
    EXPECT_TRUE(all());
    // unticking marketing unticks all only.
    tick(2);
    EXPECT_FALSE(all());
    EXPECT_EQ(rows(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(confirm());
    // ticking all ticks every row, text and arrow turn green.
    sheet->allAgreementCheckButton()->setIsSelected(true);
    settle(0.01);
    EXPECT_EQ(rows(), (std::vector<bool>{true, true, true}));
    shoot("consent_sheet_all");
    // unticking usage: Confirm off, all off, the others stay.
    tick(0);
    EXPECT_FALSE(confirm());
    EXPECT_FALSE(all());
    EXPECT_EQ(rows(), (std::vector<bool>{false, true, true}));
    // unticking all while every row is ticked unticks them all.
    tick(0);
    // The second tick of usage completes the three rows, so all comes back by itself. Clearing it
    // next is then a real change from on to off.
    EXPECT_TRUE(all());
    sheet->allAgreementCheckButton()->setIsSelected(false);
    settle(0.01);
    EXPECT_EQ(rows(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(confirm());
}

TEST_F(ConsentSheetTest, ConfirmChangesNothingAndCloseAsksToGo) {
    phone11test::StepRecorder steps(*vm);
    tick(0);
    tick(1);
    driver.tap("qev.next");
    settle(0.1);
    // Usage and privacy are ticked, so Confirm is enabled here and the empty list is not due to a
    // disabled button.
    EXPECT_TRUE(steps.steps.empty());
    driver.tap("qev.sheetClose");
    EXPECT_EQ(steps.names(), (std::vector<std::string>{"QEVStep.parentScreen"}));
}

TEST(TermsSections, DatesAreZeroPaddedAndFollowedByTheirEffect) {
    // 1736251200 is noon UTC on 7 January 2025, so month 1 and day 7 must come out as 01 and 07.
    const auto sections = qev::TermsViewModel::sectionsOf(
        {qev::K::Agreement::Item(foundation::Date::fromTimeIntervalSince1970(1736251200), "a")});
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].title, "2025년 01월 07일 시행");
}

class TermsScreenTest : public phone11test::PhoneTest {};

TEST_F(TermsScreenTest, TheUsageDocumentShowsTwoSectionsThatFold) {
    auto vm = std::make_shared<qev::TermsViewModel>(qev::K::Agreement::usage);
    auto screen = qev::TermsViewController::instantiate(vm, phone11test::phoneServices());
    showInNavigation(screen);
    ASSERT_EQ(vm->sections().value().size(), 2u);
    for (const auto& section : vm->sections().value()) {
        EXPECT_NE(section.title.find(" 시행"), std::string::npos);
    }
    settle(1);
    EXPECT_GT(screen->tableView()->rectForRow(ui::IndexPath(0, 0)).height(), 0);
    shoot("terms");
    vm->sections().value()[0].isExpanded.accept(false);
    // The fold reaches the table about 0.3 s after the relay changes: at 0.29 s the row still has
    // its height, and past 0.31 s it must be exactly 0.
    advance(0.29);
    EXPECT_GT(screen->tableView()->rectForRow(ui::IndexPath(0, 0)).height(), 0);
    advance(0.02);
    settle(0.2);
    EXPECT_DOUBLE_EQ(screen->tableView()->rectForRow(ui::IndexPath(0, 0)).height(), 0);
}
}  // namespace
