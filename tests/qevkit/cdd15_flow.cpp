// The customer-due-diligence journey through its flow: the form, its
// sheets stacking over it, the pickers and the user state, the address
// search and the detail screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/Views/Cell/AddrSearchRstCell.h"
#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "Define/KJobEnum.h"
#include "Define/KNationEnum.h"
#include "Manager/UserManager.h"
#include "ViewContrller/CDD/CddAdditionalInfoViewController.h"
#include "ViewContrller/CDD/CddAddrDetailViewController.h"
#include "ViewContrller/CDD/CddAddrStep1ViewController.h"
#include "ViewContrller/CDD/CddJobViewController.h"
#include "ViewContrller/CDD/CddNameAnounceViewController.h"
#include "ViewContrller/CDD/CddNationViewController.h"
#include "ViewContrller/CDD/addrTestEnum.h"
#include "cdd15_support.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/testing/Audit.h"

namespace cdd15_flow_tests {

using cdd15test::DueDiligenceTest;
using qev::K::JobEnum;
using qev::K::NationEnum;

class CddFlowTest : public DueDiligenceTest {
protected:
    void SetUp() override {
        DueDiligenceTest::SetUp();
        clearUserChoices();
        start(qev::QEVStep::Kind::InputAddInfoIsRequired);
        form = top<qev::CddAdditionalInfoViewController>();
        ASSERT_TRUE(form);
    }
    void TearDown() override {
        form.reset();
        DueDiligenceTest::TearDown();
        clearUserChoices();
    }
    static void clearUserChoices() {
        qev::UserManager::shared().rx().selectedNation().accept(std::nullopt);
        qev::UserManager::shared().rx().selectedJob().accept(std::nullopt);
    }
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

    std::shared_ptr<qev::CddAdditionalInfoViewController> form;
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

TEST_F(CddFlowTest, LeavingTheAddressSearchBeforeItsStepPushesNothing) {
    driver.tap(form->selectAddrField());
    pass(1);
    driver.tap(driver.findById("qev.addr.search"));
    pass(0.5);
    driver.tap(driver.findById("qev.addr.select.1"));
    pass(0.2);
    driver.tapBack();
    pass(3);
    EXPECT_EQ(top<qev::CddAdditionalInfoViewController>(), form);
    EXPECT_EQ(journey()->viewControllers().size(), 1u);
}

// The third of the four parts of an address line: the road of a road-name
// address, the neighbourhood of a parcel-number one; empty when the line
// has not four parts.
std::string thirdOfFourParts(const std::string& line) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t space = line.find(' ', start);
        parts.push_back(line.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return parts.size() == 4 ? parts[2] : std::string();
}

TEST_F(CddFlowTest, TheDetailScreenShowsTheSampleOnlyWhenNoAddressWasHandedOver) {
    const qev::CddAddrDetailViewModel none;
    EXPECT_EQ(none.address().roadNm, qev::CddAddrDetailViewModel::sampleAddress().roadNm);
    EXPECT_EQ(none.address().grndNm, qev::CddAddrDetailViewModel::sampleAddress().grndNm);
    EXPECT_TRUE(thirdOfFourParts(none.address().roadNm).ends_with("로")) << none.address().roadNm;
    EXPECT_TRUE(thirdOfFourParts(none.address().grndNm).ends_with("동")) << none.address().grndNm;
    const qev::CddAddrDetailViewModel chosen(qev::CddAddress{"도로", "지번"});
    EXPECT_EQ(chosen.address().roadNm, "도로");
}

TEST_F(CddFlowTest, TheSearchFieldShowsItsSampleAddressWhole) {
    driver.tap(form->selectAddrField());
    pass(1);
    auto search = top<qev::CddAddrStep1ViewController>();
    ASSERT_TRUE(search);
    std::string clipped;
    for (const auto& f : ui::testing::audit(driver)) {
        if (f.rule == ui::testing::AuditRule::clipped) clipped += f.line() + "\n";
    }
    EXPECT_EQ(clipped, "");
    // Shrunk, if at all, to no less than 0.8 of the field's size.
    const auto placeholder = driver.findById("qev.addr.query");
    auto field = std::dynamic_pointer_cast<ui::TextField>(placeholder);
    ASSERT_TRUE(field && field->attributedPlaceholder());
    const auto& runs = field->attributedPlaceholder()->runs();
    ASSERT_FALSE(runs.empty());
    EXPECT_GE(runs[0].attributes.font->pointSize(), 0.8 * field->font().pointSize());
}

TEST_F(CddFlowTest, AChosenAddressRowLeadsToOneDetailScreenWithItsTexts) {
    driver.tap(form->selectAddrField());
    pass(1);
    auto search = top<qev::CddAddrStep1ViewController>();
    ASSERT_TRUE(search);
    EXPECT_TRUE(driver.findByText("주소 검색 Tip"));
    EXPECT_TRUE(search->container2View()->isHidden());
    ASSERT_TRUE(search->tipView()->isShowing());
    EXPECT_EQ(search->tipView()->text(), "터치하여 입력 후\n[돋보기]버튼을 눌러주세요");
    shoot("cdd15", "address-tips");
    // The bubble hangs below the field, right of the tips' heading, which
    // it used to cover; its arrow still points at the field.
    std::string overlapping;
    for (const auto& f : ui::testing::audit(driver)) {
        if (f.rule == ui::testing::AuditRule::overlapping) overlapping += f.line() + "\n";
    }
    EXPECT_EQ(overlapping, "");
    const auto& tip = *search->tipView();
    const gfx::Point arrow = tip.convertTo(tip.arrowTip(), nullptr);
    const gfx::Rect field = search->textField()->convertTo(search->textField()->bounds(), nullptr);
    EXPECT_GT(arrow.x, field.minX());
    EXPECT_LT(arrow.x, field.maxX());
    EXPECT_NEAR(arrow.y, field.maxY(), 4);

    // A tap on the screen puts the tooltip away for good.
    driver.tapAt({195, 700});
    pass(1);
    EXPECT_FALSE(search->tipView()->isShowing());

    driver.tap(driver.findById("qev.addr.query"));
    driver.type("아무 글자");
    driver.tap(driver.findById("qev.addr.search"));
    pass(0.5);
    EXPECT_TRUE(search->container1View()->isHidden());
    EXPECT_FALSE(search->container2View()->isHidden());
    shoot("cdd15", "address-results");

    // Row 3 shares its road-name text with four others; it alone is chosen,
    // and a second tap within the second gives still one detail screen.
    driver.tap(driver.findById("qev.addr.select.3"));
    pass(0.3);
    driver.tap(cellAt<qev::AddrSearchRstCell>(search->searchRstTableView(), 2));
    const auto rows = search->requireViewModel().jobs().value();
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].isSelected().value(), i == 2) << "row " << i;
    pass(1.5);
    auto detail = top<qev::CddAddrDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(journey()->viewControllers().size(), 3u);
    const std::string road = qev::roadNm(qev::addrTestEnum::add3);
    EXPECT_EQ(detail->roadAddrDoc()->text().value_or(""), road);
    EXPECT_EQ(detail->grndAddrDoc()->text().value_or(""), qev::grndNm(qev::addrTestEnum::add3));
    EXPECT_TRUE(thirdOfFourParts(detail->grndAddrDoc()->text().value_or("")).ends_with("동"));
    EXPECT_TRUE(detail->_nextButton->isEnabled());
    EXPECT_TRUE(detail->tipView()->isShowing());
    pass(1);
    shoot("cdd15", "address-detail");

    // Customer service leaves the journey at once.
    driver.tap(driver.findById("qev.customerService"));
    settle();
    EXPECT_EQ(windowRoot(), hostRoot);
}

}  // namespace cdd15_flow_tests
