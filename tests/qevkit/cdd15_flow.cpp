// The customer-due-diligence journey through its flow: the form, its
// sheets stacking over it, the pickers and the user state (the address
// search and the detail screen: cdd15_address.cpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "Define/KJobEnum.h"
#include "Define/KNationEnum.h"
#include "Manager/UserManager.h"
#include "ViewContrller/CDD/CddAdditionalInfoViewController.h"
#include "ViewContrller/CDD/CddJobViewController.h"
#include "ViewContrller/CDD/CddNameAnounceViewController.h"
#include "ViewContrller/CDD/CddNationViewController.h"
#include "cdd15_support.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/testing/Audit.h"

namespace cdd15_flow_tests {

using cdd15test::DueDiligenceTest;
using qev::K::JobEnum;
using qev::K::NationEnum;

class CddFlowTest : public cdd15test::CddFormTest {
protected:
    static const rx::BehaviorRelay<std::optional<NationEnum>>& nation() {
        return qev::UserManager::shared().rx().selectedNation();
    }
    static const rx::BehaviorRelay<std::optional<JobEnum>>& job() {
        return qev::UserManager::shared().rx().selectedJob();
    }
    // Opens the nationality sheet from the form (the attachment comes on
    // the next main-queue turn).
    std::shared_ptr<qev::CddNationViewController> openNations() {
        driver.tap(form->selectNationField());
        pass(0.5);
        auto found = sheets<qev::CddNationViewController>();
        return found.empty() ? nullptr : found.back();
    }
    template <class Sheet>
    void tapRow(const std::shared_ptr<Sheet>& sheet, std::size_t row) {
        driver.tap(cellAt<qev::IconTextSelectionCell>(sheet->tableView(), row));
    }
};

TEST_F(CddFlowTest, TheFormStartsTheJourneyWithNextDisabledAndTheJobFieldInert) {
    EXPECT_TRUE(driver.findByText("영문 성(Surname)"));
    EXPECT_TRUE(driver.findByText("영문 명(Given Name)"));
    EXPECT_FALSE(form->_nextButton->isEnabled());
    EXPECT_EQ(form->_nextButton->title(ui::ControlState::normal).value_or(""),
              qev::String::localized("저장 후 다음단계"));
    EXPECT_FLOAT_EQ(form->requireViewModel().progress().value(), 1.0f / 6.0f);
    // The notice label takes touches (a recogniser alone would not do).
    EXPECT_TRUE(form->noticeTitle()->isUserInteractionEnabled());

    // Any script and emoji in the fields.
    // Right-to-left text once upset the layout solver (a hugging bound that
    // grew while typing).
    const std::string typed = "Ñoño 김 😀 عربي";
    driver.tap(driver.findById("qev.cdd.surname"));
    driver.type(typed);
    EXPECT_EQ(form->enSurTextField()->text().value_or(""), typed);

    driver.tap(form->selectJobField());
    driver.tap(driver.findById("qev.close"));
    pass(2);
    EXPECT_TRUE(sheets<ui::ViewController>().empty());
    EXPECT_EQ(top<qev::CddAdditionalInfoViewController>(), form);
    EXPECT_FALSE(form->_nextButton->isEnabled());
    shoot("cdd15", "form");
}

TEST_F(CddFlowTest, TheNameGuideReadsInTheDarkStyle) {
    driver.tap(form->noticeTitle());
    pass(1.5);
    setStyle(ui::UserInterfaceStyle::dark);
    settle();
    std::string found;
    for (const auto& f : ui::testing::audit(driver)) {
        if (f.rule == ui::testing::AuditRule::contrast) found += f.line() + "\n";
    }
    setStyle(ui::UserInterfaceStyle::light);
    EXPECT_EQ(found, "");
}

TEST_F(CddFlowTest, TheNoticeOpensTheNameGuideWhoseCloseRemovesIt) {
    driver.tap(form->noticeTitle());
    pass(0.5);
    auto guides = sheets<qev::CddNameAnounceViewController>();
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_TRUE(driver.findByText("영문명 입력방법"));
    EXPECT_TRUE(driver.findByText("Kim QE"));
    pass(1);
    shoot("cdd15", "name-guide");
    std::weak_ptr<qev::CddNameAnounceViewController> weak = guides.front();
    guides.clear();
    driver.tap(driver.findById("qev.sheetClose"));
    settle();
    EXPECT_TRUE(sheets<ui::ViewController>().empty());
    EXPECT_TRUE(weak.expired());
}

TEST_F(CddFlowTest, PickersShowTheStoredChoiceAndChangeTheUserStateOnlyOnTaps) {
    nation().accept(NationEnum::미국);
    int nationWrites = 0;
    rx::DisposeBag watch;
    watch.insert(nation().asObservable().subscribe([&](const auto&) { ++nationWrites; }));
    nationWrites = 0;

    auto nations = openNations();
    ASSERT_TRUE(nations);
    pass(5);
    // 미국 is the third row: checked, and nothing written while idle.
    EXPECT_TRUE(nations->requireViewModel().nations().value()[2].isSelected().value());
    EXPECT_EQ(nations->requireViewModel().selectedNation().value()->code(), "미국");
    EXPECT_EQ(nationWrites, 0);
    EXPECT_EQ(nation().value(), NationEnum::미국);
    shoot("cdd15", "nation-sheet");

    tapRow(nations, 3);  // 중국
    EXPECT_EQ(nation().value(), NationEnum::중국);
    EXPECT_FALSE(nations->requireViewModel().nations().value()[2].isSelected().value());
    EXPECT_TRUE(sheets<qev::CddJobViewController>().empty());
    pass(1.1);
    // The job sheet comes on top; the nationality sheet stays under it.
    auto stacked = sheets<qev::BottomSheetController>();
    ASSERT_EQ(stacked.size(), 2u);
    EXPECT_EQ(stacked[0], nations);
    auto jobs = std::dynamic_pointer_cast<qev::CddJobViewController>(stacked[1]);
    ASSERT_TRUE(jobs);
    EXPECT_TRUE(driver.findByText("직업 선택"));
    pass(1);
    shoot("cdd15", "job-sheet");

    // Two taps within a second: one step, for the second choice; it takes
    // the job sheet away (the one on top), not the nationality sheet.
    tapRow(jobs, 3);  // 학생
    pass(0.4);
    tapRow(jobs, 2);  // 주부
    EXPECT_EQ(job().value(), JobEnum::주부);
    pass(0.8);
    EXPECT_EQ(sheets<qev::CddJobViewController>().size(), 1u);
    pass(1);
    EXPECT_TRUE(sheets<qev::CddJobViewController>().empty());
    ASSERT_EQ(sheets<qev::CddNationViewController>().size(), 1u);
    pass(3);
    EXPECT_EQ(sheets<qev::CddNationViewController>().size(), 1u);
    EXPECT_EQ(job().value(), JobEnum::주부);
    EXPECT_EQ(nation().value(), NationEnum::중국);

    // The nationality sheet, covered and uncovered again, is still wired:
    // a new choice there counts and opens the job sheet again.
    tapRow(nations, 0);
    EXPECT_EQ(nation().value(), NationEnum::대한민국);
    pass(1.1);
    ASSERT_EQ(sheets<qev::CddJobViewController>().size(), 1u);
    pass(1);
    driver.tap(sheets<qev::CddJobViewController>().front()->closeButton);
    pass(1);
    EXPECT_TRUE(sheets<qev::CddJobViewController>().empty());

    driver.tap(driver.findById("qev.sheetClose"));
    settle();
    EXPECT_TRUE(sheets<ui::ViewController>().empty());
}

TEST_F(CddFlowTest, ASheetTakenAwayBeforeItsStepSendsNone) {
    auto nations = openNations();
    ASSERT_TRUE(nations);
    tapRow(nations, 0);
    pass(0.2);
    driver.tap(driver.findById("qev.sheetClose"));
    pass(3);
    EXPECT_TRUE(sheets<ui::ViewController>().empty());
    // The user state keeps the choice.
    EXPECT_EQ(nation().value(), NationEnum::대한민국);
}

TEST_F(CddFlowTest, ASecondTapOnTheNationFieldWhileItsSheetIsUpOpensNoSecondSheet) {
    auto nations = openNations();
    ASSERT_TRUE(nations);
    form->requireViewModel().steps().accept(qev::CDDStep::ShowNationPopup());
    pass(0.5);
    EXPECT_EQ(sheets<qev::CddNationViewController>().size(), 1u);
}

TEST_F(CddFlowTest, ALanguageChangeLeavesAttachedSheetsAsTheyAre) {
    auto nations = openNations();
    ASSERT_TRUE(nations);
    qev::Localize::setCurrentLanguage("zh-Hans");
    pass(0.5);
    qev::Localize::setCurrentLanguage("ko");
    pass(0.5);
    EXPECT_EQ(sheets<qev::CddNationViewController>().size(), 1u);
    EXPECT_TRUE(driver.findByText("국적 선택"));
    EXPECT_TRUE(driver.findByText("말레이시아"));
    EXPECT_EQ(nation().value(), std::nullopt);
}


}  // namespace cdd15_flow_tests
