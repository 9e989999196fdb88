// The customer-due-diligence journey's address: the search from the form,
// its tips and results, and the detail screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/Views/Cell/AddrSearchRstCell.h"
#include "ViewContrller/CDD/CddAddrDetailViewController.h"
#include "ViewContrller/CDD/CddAddrStep1ViewController.h"
#include "ViewContrller/CDD/addrTestEnum.h"
#include "cdd15_support.h"
#include "ui/TextField.h"
#include "ui/testing/Audit.h"

namespace cdd15_address_tests {

class CddAddressTest : public cdd15test::CddFormTest {};

TEST_F(CddAddressTest, LeavingTheAddressSearchBeforeItsStepPushesNothing) {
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

TEST_F(CddAddressTest, TheDetailScreenShowsTheSampleOnlyWhenNoAddressWasHandedOver) {
    const qev::CddAddrDetailViewModel none;
    EXPECT_EQ(none.address().roadNm, qev::CddAddrDetailViewModel::sampleAddress().roadNm);
    EXPECT_EQ(none.address().grndNm, qev::CddAddrDetailViewModel::sampleAddress().grndNm);
    EXPECT_TRUE(thirdOfFourParts(none.address().roadNm).ends_with("로")) << none.address().roadNm;
    EXPECT_TRUE(thirdOfFourParts(none.address().grndNm).ends_with("동")) << none.address().grndNm;
    const qev::CddAddrDetailViewModel chosen(qev::CddAddress{"도로", "지번"});
    EXPECT_EQ(chosen.address().roadNm, "도로");
}

TEST_F(CddAddressTest, TheSearchFieldShowsItsSampleAddressWhole) {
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

TEST_F(CddAddressTest, AChosenAddressRowLeadsToOneDetailScreenWithItsTexts) {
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

}  // namespace cdd15_address_tests
