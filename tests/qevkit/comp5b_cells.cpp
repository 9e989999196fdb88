/*
 * Checks the pick-list row, the bank tile and the address row by placing them in a test window and
 * reading back frames, fonts, colours and visibility. The selection lives in the item's isSelected
 * relay, which the test and the bound cell share: a tap on a pick-list row or bank tile inverts
 * it, and the look follows it. Tests bind with setItem, drain the main queue so that relay changes
 * reach the views, and run layout before they read frames. prepareForReuse empties the dispose
 * bag, which cuts the cell off from its item.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Define/DynamicThemeColor.h"
#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/AddrSearchRstCell.h"
#include "Component/Views/Cell/BankCell.h"
#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "comp4_support.h"
#include "comp5_items.h"
#include "rx/BehaviorRelay.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comp5b_cell_tests {

namespace UIColor = qev::UIColor;
namespace UIFont = qev::UIFont;

// Makes a uniform image with four bytes per pixel, so the default 24 by 24 needs 2304 bytes. The
// sides are widened before they are multiplied, which keeps the product out of int arithmetic. A
// zero side gives an empty buffer, and a later test expects that call to throw.
gfx::Image comp5bIcon(int width = 24, int height = 24) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 200);
    return gfx::Image::fromRGBA(width, height, rgba);
}

using Comp5bIconTextSelectionCellTest = comp4test::ComponentTest;

TEST_F(Comp5bIconTextSelectionCellTest, BuiltAsARowOfThePickLists) {
    auto cell = qev::makeReusable<qev::IconTextSelectionCell>();
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::none);
    EXPECT_EQ(cell->titleLabel()->font(), UIFont::R1_17());
    EXPECT_EQ(cell->titleLabel()->textColor(), qev::dynamicThemeColor<UIColor::sub::one>());
    // ASSERT ends the test here when there is no image, because the next line dereferences the
    // optional.
    ASSERT_TRUE(cell->checkImageView()->image().has_value());
    EXPECT_TRUE(cell->checkImageView()->image()->isTemplate());
    EXPECT_EQ(cell->iconImageView()->contentMode(), ui::ContentMode::scaleAspectFit);
    // The check mark is drawn above the title.
    const auto& order = cell->backgroundView()->subviews();
    // The size is asserted before index 2 is read. Later subviews are drawn over earlier ones, so
    // the last index is the top.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[2], cell->checkImageView());
    // A cell that has not been given an item holds no subscriptions.
    EXPECT_EQ(cell->disposeBag().count(), 0u);
}

TEST_F(Comp5bIconTextSelectionCellTest, TitleTakesTheIconsPlaceWhenThereIsNone) {
    auto cell = qev::makeReusable<qev::IconTextSelectionCell>();
    place(cell, {0, 0}, 375, 50);
    struct Case {
        std::optional<gfx::Image> icon;
        double titleLeft;
        bool iconHidden;
    };
    // One cell takes the three cases in turn. The third shows that the title returns to 83 after
    // the row without an icon moved it to 36, and that the icon becomes visible again.
    for (const Case& c : {Case{comp5bIcon(), 83, false}, Case{std::nullopt, 36, true}, Case{comp5bIcon(), 83, false}}) {
        // Clearing the old binding first keeps one item bound at a time, as when a list reuses a
        // row.
        cell->prepareForReuse();
        cell->setItem(std::make_shared<comp5test::Choice>(c.icon, "Title"));
        // The new title position shows up in the frame only after a layout pass.
        window->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(windowFrame(*cell->titleLabel()).minX(), c.titleLeft);
        EXPECT_EQ(cell->iconImageView()->isHidden(), c.iconHidden);
        EXPECT_EQ(cell->iconImageView()->image().has_value(), !c.iconHidden);
    }
    const gfx::Rect icon = windowFrame(*cell->iconImageView());
    // The icon is centred in the row of 50: (50 - 24) / 2 = 13. It ends at 60, which leaves 23
    // before the title at 83.
    EXPECT_EQ(icon, (gfx::Rect{36, 13, 24, 24}));
    // The check mark keeps 20 from the right edge, so it starts at 327, and is centred at (50 -
    // 28) / 2 = 11.
    EXPECT_EQ(windowFrame(*cell->checkImageView()), (gfx::Rect{375 - 20 - 28, 11, 28, 28}));
}

TEST_F(Comp5bIconTextSelectionCellTest, TapInvertsTheRelayAndTheLookFollowsEveryWriter) {
    auto cell = qev::makeReusable<qev::IconTextSelectionCell>();
    place(cell, {0, 100}, 375, 50);
    // No selected argument is passed, so the item starts unselected and the first tap has to turn
    // the relay to true.
    auto item = std::make_shared<comp5test::Choice>(std::nullopt, "KT");
    cell->setItem(item);
    main.drain();
    EXPECT_TRUE(cell->checkImageView()->isHidden());

    // The tap changes the relay, and the look is then updated from the relay, so the checks below
    // cover both directions.
    tapIn(cell);
    main.drain();
    EXPECT_TRUE(item->isSelected().value());
    EXPECT_EQ(cell->titleLabel()->font(), UIFont::B3_17());
    EXPECT_EQ(cell->titleLabel()->textColor(), UIColor::primary::main_dark::green1());
    EXPECT_FALSE(cell->checkImageView()->isHidden());

    // The view model clears it: the row follows without a tap.
    item->isSelected().accept(false);
    main.drain();
    EXPECT_EQ(cell->titleLabel()->font(), UIFont::R1_17());
    EXPECT_EQ(cell->titleLabel()->textColor(), qev::dynamicThemeColor<UIColor::sub::one>());
    EXPECT_TRUE(cell->checkImageView()->isHidden());
}

TEST_F(Comp5bIconTextSelectionCellTest, ReuseEndsThePreviousItemsBindings) {
    auto cell = qev::makeReusable<qev::IconTextSelectionCell>();
    place(cell, {0, 0}, 375, 50);
    auto first = std::make_shared<comp5test::Choice>(std::nullopt, "first", true);
    cell->setItem(first);
    main.drain();
    EXPECT_FALSE(cell->checkImageView()->isHidden());
    EXPECT_EQ(cell->disposeBag().count(), 2u);

    cell->prepareForReuse();
    EXPECT_EQ(cell->disposeBag().count(), 0u);
    // The relay is set to false while the cell is detached. A surviving tap binding would turn it
    // back to true, and a surviving look binding would hide the check mark.
    first->isSelected().accept(false);
    tapIn(cell);
    main.drain();
    EXPECT_FALSE(first->isSelected().value());         // the tap no longer reaches it
    EXPECT_FALSE(cell->checkImageView()->isHidden());  // the look stays until the next item

    auto second = std::make_shared<comp5test::Choice>(std::nullopt, "second");
    cell->setItem(second);
    main.drain();
    EXPECT_EQ(cell->titleLabel()->text(), "second");
    // The second item is unselected, so binding it applies its own current value and clears the
    // look left by the first.
    EXPECT_TRUE(cell->checkImageView()->isHidden());
}

TEST_F(Comp5bIconTextSelectionCellTest, AbsentItemBindsNothing) {
    auto cell = qev::makeReusable<qev::IconTextSelectionCell>();
    // A null item is accepted: nothing is subscribed, and the title stays without a text.
    cell->setItem(nullptr);
    EXPECT_EQ(cell->disposeBag().count(), 0u);
    EXPECT_FALSE(cell->titleLabel()->text().has_value());
}

TEST_F(Comp5bIconTextSelectionCellTest, AnIconWithoutWidthGivesFiniteGeometry) {
    // The image type refuses a zero side outright, and the placement of an
    // empty image size in the icon's aspect-fit box stays finite.
    EXPECT_ANY_THROW(comp5bIcon(0, 24));
    auto cell = qev::makeReusable<qev::IconTextSelectionCell>();
    // Aspect fit compares the box with the image side by side, and 24 / 0 is not finite, so a zero
    // width is the case that could leak infinity or NaN into the frame.
    const gfx::Rect drawn =
        ui::ImageView::imageRect(cell->iconImageView()->contentMode(), gfx::Size{0, 24}, gfx::Rect{0, 0, 24, 24});
    for (double v : {drawn.minX(), drawn.minY(), drawn.width(), drawn.height()}) EXPECT_TRUE(std::isfinite(v));
}

using Comp5bBankCellTest = comp4test::ComponentTest;

TEST_F(Comp5bBankCellTest, TileLaysOutLogoAndNameAndFollowsTheRelay) {
    // The frame given at creation is empty; the tile gets its real size from place.
    auto cell = qev::makeReusable<qev::BankCell>(gfx::Rect{});
    place(cell, {10, 10}, 100, 120);
    auto item = std::make_shared<comp5test::Choice>(comp5bIcon(60, 60), "KB국민");
    cell->setItem(item);
    main.drain();
    window->layoutIfNeeded();
    EXPECT_EQ(cell->layer()->cornerRadius(), 16);
    EXPECT_EQ(cell->imageView()->superview(), cell);
    // The tile starts at 10, 10. The logo is centred across its width, 10 + (100 - 60) / 2 = 30,
    // and sits 11 below its top edge.
    EXPECT_EQ(windowFrame(*cell->imageView()), (gfx::Rect{30, 21, 60, 60}));
    const gfx::Rect name = windowFrame(*cell->textLabel());
    EXPECT_DOUBLE_EQ(name.minX(), 10);
    EXPECT_DOUBLE_EQ(name.width(), 100);
    // The tile's bottom edge is at 10 + 120 = 130, and the name ends 9 above it.
    EXPECT_DOUBLE_EQ(name.maxY(), 130 - 9);
    EXPECT_EQ(cell->textLabel()->text(), "KB국민");
    EXPECT_EQ(cell->textLabel()->font(), UIFont::B4_15());
    EXPECT_EQ(cell->backgroundColor(), gfx::Color::clear());

    tapIn(cell);
    main.drain();
    EXPECT_TRUE(item->isSelected().value());
    EXPECT_EQ(cell->backgroundColor(), UIColor::sub::five());
    // A second tap has to undo the first, which shows that a tap inverts the value and does not
    // just set it.
    tapIn(cell);
    main.drain();
    EXPECT_FALSE(item->isSelected().value());
    EXPECT_EQ(cell->backgroundColor(), gfx::Color::clear());

    cell->prepareForReuse();
    item->isSelected().accept(true);
    EXPECT_EQ(cell->backgroundColor(), gfx::Color::clear());
    // This item is selected from the start, so the highlighted background has to come from binding
    // alone, without a tap.
    auto selected = std::make_shared<comp5test::Choice>(comp5bIcon(60, 60), "신한", true);
    cell->setItem(selected);
    main.drain();
    EXPECT_EQ(cell->textLabel()->text(), "신한");
    EXPECT_EQ(cell->backgroundColor(), UIColor::sub::five());
}

using Comp5bAddrSearchRstCellTest = comp4test::ComponentTest;

TEST_F(Comp5bAddrSearchRstCellTest, LinesFollowTheSelectionAndTheRowTakesNoTouches) {
    auto cell = qev::makeReusable<qev::AddrSearchRstCell>();
    place(cell, {0, 0}, 375, 80);
    EXPECT_EQ(cell->selectBtn()->title(ui::ControlState::normal), "선택");
    EXPECT_EQ(cell->selectBtn()->backgroundColor(), UIColor::primary::main_light::green2());
    EXPECT_FALSE(cell->backgroundView()->isUserInteractionEnabled());
    // Zero means no limit on the number of lines, which lets a long road address wrap.
    EXPECT_EQ(cell->roadNmLabel()->numberOfLines(), 0);

    auto item = std::make_shared<comp5test::Address>("서울특별시 중구 세종대로 110", "서울특별시 중구 태평로1가 31", true);
    cell->setItem(item);
    main.drain();
    window->layoutIfNeeded();
    EXPECT_EQ(cell->roadNmLabel()->text(), item->roadNm());
    EXPECT_EQ(cell->grndNmLabel()->text(), item->grndNm());
    for (const auto& label : {cell->roadNmLabel(), cell->grndNmLabel()}) {
        EXPECT_EQ(label->font(), UIFont::B3_17());
        EXPECT_EQ(label->textColor(), UIColor::primary::main_dark::green1());
    }
    // The road line starts 4 below the top, and the second line hangs 2 under it, so the second
    // moves down when the first wraps.
    EXPECT_DOUBLE_EQ(windowFrame(*cell->roadNmLabel()).minY(), 4);
    EXPECT_DOUBLE_EQ(windowFrame(*cell->grndNmLabel()).minY(), windowFrame(*cell->roadNmLabel()).maxY() + 2);
    EXPECT_DOUBLE_EQ(windowFrame(*cell->selectBtn()).maxX(), 375 - 20);

    // If the button were bound like the pick-list row, this tap would turn the selected item to
    // false.
    tapIn(cell->selectBtn());
    main.drain();
    EXPECT_TRUE(item->isSelected().value());  // nothing in the row writes it

    item->isSelected().accept(false);
    main.drain();
    EXPECT_EQ(cell->roadNmLabel()->font(), UIFont::R2_15());
    EXPECT_EQ(cell->grndNmLabel()->textColor(), qev::dynamicThemeColor<UIColor::sub::one>());

    // After reuse the old result no longer reaches the row; an absent item
    // leaves its texts on screen.
    cell->prepareForReuse();
    item->isSelected().accept(true);
    main.drain();
    cell->setItem(nullptr);
    // R2_15 is the unselected font. Had the old item's change to true still reached the row, the
    // font would be B3_17.
    EXPECT_EQ(cell->roadNmLabel()->font(), UIFont::R2_15());
    EXPECT_EQ(cell->roadNmLabel()->text(), item->roadNm());
    EXPECT_EQ(cell->disposeBag().count(), 0u);
}

TEST_F(Comp5bAddrSearchRstCellTest, LongAddressesWrapShortOfTheButtonAboveAFullSeparator) {
    auto cell = qev::makeReusable<qev::AddrSearchRstCell>();
    place(cell, {0, 0}, 375, 80);
    cell->setItem(std::make_shared<comp5test::Address>("서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)",
                                                       "서울특별시 강남구 역삼동 737"));
    main.drain();
    window->layoutIfNeeded();
    const gfx::Rect button = windowFrame(*cell->selectBtn());
    const gfx::Rect road = windowFrame(*cell->roadNmLabel());
    // At least 8 stays free between the end of the road text and the button.
    EXPECT_LE(road.maxX(), button.minX() - 8);
    EXPECT_GT(road.height(), windowFrame(*cell->grndNmLabel()).height());  // wrapped onto two lines
    // The separator spans the row between insets of 20, so it is 335 wide, and it follows the
    // second line at a distance of 4. Unlike the text, it runs on below the button.
    EXPECT_EQ(windowFrame(*cell->underLineImg()),
              (gfx::Rect{20, windowFrame(*cell->grndNmLabel()).maxY() + 4, 375 - 40, 1}));
    // The wrapped address must not make the constraints contradict each other.
    EXPECT_FALSE(loggedConflict());
}

TEST_F(Comp5bAddrSearchRstCellTest, AStoredInsetConstraintMovesTo83OnBinding) {
    auto cell = qev::makeReusable<qev::AddrSearchRstCell>();
    place(cell, {0, 0}, 375, 80);
    std::shared_ptr<ui::Constraint> left;
    // Remaking drops the label's earlier constraints, so the stored handle is its one left
    // constraint and changing it moves the label.
    cell->roadNmLabel()->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(4);
        left = make.left.equalToSuperview().offset(20).constraint();
    });
    // The handle has to be stored before setItem, because binding is the step that changes the
    // offset from 20 to 83.
    cell->setTextLabelInsetConstraint(left);
    cell->setItem(std::make_shared<comp5test::Address>("a", "b"));
    window->layoutIfNeeded();
    // 83 is also where the pick-list row puts its title when it has an icon.
    EXPECT_DOUBLE_EQ(windowFrame(*cell->roadNmLabel()).minX(), 83);
}

}  // namespace comp5b_cell_tests
