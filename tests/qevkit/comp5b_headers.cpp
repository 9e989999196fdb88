/*
 * Checks two folding headers whose state is the relay behind rx().isExpanded(). A tap on the arrow
 * inverts that relay; true leaves the arrow unrotated and false gives it a half turn.
 * comp5bConfigure ties the header to a section's relay, so a tap travels from the arrow to the
 * header's relay and on to the section. The typed suite runs the same folding, seeding, reuse and
 * animation cases on both header types, and two plain suites cover the layout of each.
 * Subscriptions sit in the header's dispose bag and end with prepareForReuse.
 */
#include <gtest/gtest.h>

#include "ui/GradientLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/HeaderFooterView/FAQHeaderView.h"
#include "Component/Views/HeaderFooterView/FAQHeaderViewRx.h"
#include "Component/Views/HeaderFooterView/TermDateHeaderView.h"
#include "Component/Views/HeaderFooterView/TermDateHeaderViewRx.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "comp4_support.h"
#include "rx/BehaviorRelay.h"
#include "rx/Skip.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comp5b_header_tests {

namespace UIColor = qev::UIColor;
namespace UIFont = qev::UIFont;

// The tests compare this with ==. The sine of the double nearest to pi is not exactly 0, so a half
// turn typed in as whole numbers could differ from the one rotation() computes.
const gfx::AffineTransform comp5bUp = gfx::AffineTransform::rotation(std::numbers::pi);

// The page's side of the contract: seed the header from the section, then
// forward every later value back into the section.
template <class Header>
void comp5bConfigure(const std::shared_ptr<Header>& header, const std::string& title,
                     const rx::BehaviorRelay<bool>& section) {
    header->setItem(title);
    auto expanded = header->rx().isExpanded();
    // The seed goes in before the subscription is made, and skip(1) drops the current value that a
    // behavior relay replays to a new subscriber. Nothing is therefore echoed to the section at
    // the start: with a section at false, the first value forwarded is the true from a tap. The
    // lambda holds a copy of the section relay that shares its state with the caller's. The
    // subscription goes into the header's bag, so it has to be made again after reuse.
    expanded.accept(section.value());
    (expanded.asObservable() | rx::skip(1))
        .subscribe([section](const bool& v) { section.accept(v); })
        .disposed(header->disposeBag());
}

template <class Header>
class Comp5bFoldingHeaderTest : public comp4test::ComponentTest {};

using Comp5bHeaderTypes = ::testing::Types<qev::FAQHeaderView, qev::TermDateHeaderView>;
// Registers the suite, so that the TYPED_TEST bodies below run once per header type.
TYPED_TEST_SUITE(Comp5bFoldingHeaderTest, Comp5bHeaderTypes);

TYPED_TEST(Comp5bFoldingHeaderTest, ArrowTapFoldsAndUnfoldsThroughTheRelay) {
    auto header = qev::makeReusable<TypeParam>(std::string("h"));
    // The fixture's base depends on the template parameter, so inherited members are reached
    // through this->.
    this->place(header, {0, 0}, 375, 109);
    rx::BehaviorRelay<bool> section(true);
    comp5bConfigure(header, "2024.01.01 개정", section);
    this->main.drain();
    EXPECT_EQ(header->foldArrowImageView()->transform(), gfx::AffineTransform::identity());

    this->tapIn(header->foldArrowImageView());
    this->main.drain();
    EXPECT_FALSE(header->rx().isExpanded().value());
    EXPECT_FALSE(section.value());
    // The view's transform already holds the final value although the turn is still being
    // animated.
    EXPECT_EQ(header->foldArrowImageView()->transform(), comp5bUp);
    // Lets the time of the turn pass before the arrow is tapped again.
    this->advance(0.2);

    this->tapIn(header->foldArrowImageView());
    this->main.drain();
    EXPECT_TRUE(section.value());
    EXPECT_EQ(header->foldArrowImageView()->transform(), gfx::AffineTransform::identity());
}

TYPED_TEST(Comp5bFoldingHeaderTest, SeedTurnsTheArrowWithoutForwardingAndTapsElsewhereDoNothing) {
    auto header = qev::makeReusable<TypeParam>(std::string("h"));
    this->place(header, {0, 0}, 375, 109);
    rx::BehaviorRelay<bool> section(false);
    int forwarded = 0;
    // This counter listens to the section itself and is attached before the header is configured.
    // It gets the replayed value, which makes 1; a forwarded seed would make it 2.
    section.asObservable().subscribe([&](const bool&) { ++forwarded; }).disposed(header->disposeBag());
    comp5bConfigure(header, "title", section);
    this->main.drain();
    EXPECT_EQ(forwarded, 1);  // only the relay's own first value
    EXPECT_EQ(header->foldArrowImageView()->transform(), comp5bUp);
    this->advance(0.3);

    // Away from the arrow (the left end of the title area).
    this->tapIn(header, gfx::Point{30, 40});
    this->main.drain();
    // The header started folded, so a tap that counted here would have turned the value to true.
    EXPECT_FALSE(header->rx().isExpanded().value());
}

TYPED_TEST(Comp5bFoldingHeaderTest, ReuseAndAbsentItemLeaveTheArrowUnbound) {
    auto header = qev::makeReusable<TypeParam>(std::string("h"));
    this->place(header, {0, 0}, 375, 109);
    // The same relay object on every call.
    header->rx().isExpanded().accept(false);
    EXPECT_FALSE(header->rx().isExpanded().value());
    header->rx().isExpanded().accept(true);

    // Without an item no tap binding is made, so the tap below leaves the value at true.
    header->setItem(std::nullopt);  // a new header without an item
    this->tapIn(header->foldArrowImageView());
    this->main.drain();
    EXPECT_TRUE(header->rx().isExpanded().value());

    header->setItem(std::string("bound"));
    // setItem alone adds two subscriptions; the forwarding one from comp5bConfigure is not used in
    // this test.
    EXPECT_EQ(header->disposeBag().count(), 2u);
    header->prepareForReuse();
    EXPECT_EQ(header->disposeBag().count(), 0u);
    header->setItem(std::nullopt);
    this->tapIn(header->foldArrowImageView());
    this->main.drain();
    EXPECT_TRUE(header->rx().isExpanded().value());

    // A second binding without reuse runs next to the first: one tap
    // toggles twice.
    header->setItem(std::string("a"));
    header->setItem(std::string("a"));
    this->tapIn(header->foldArrowImageView());
    this->main.drain();
    // Starting from true, the two toggles give false and then true, so the tap seems to do
    // nothing. This is why a header has to be reused before it is bound again.
    EXPECT_TRUE(header->rx().isExpanded().value());
}

TYPED_TEST(Comp5bFoldingHeaderTest, ArrowTurnsOverTwoTenthsOfASecond) {
    auto header = qev::makeReusable<TypeParam>(std::string("h"));
    this->place(header, {0, 0}, 375, 109);
    header->setItem(std::string("t"));
    header->rx().isExpanded().accept(false);
    // The change reaches the arrow when the main queue is drained, and that starts the animation
    // checked next.
    this->main.drain();
    auto layer = header->foldArrowImageView()->layer();
    EXPECT_FALSE(layer->animationKeys().empty());
    // A quarter of a second is a little more than the 0.2 the turn takes, so the animation has
    // ended and been removed.
    this->advance(0.25);
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_EQ(header->foldArrowImageView()->transform(), comp5bUp);
}

using Comp5bFAQHeaderTest = comp4test::ComponentTest;

TEST_F(Comp5bFAQHeaderTest, TitleWrapsBetweenItsMarginsOverAMovingGradient) {
    auto header = qev::makeReusable<qev::FAQHeaderView>(std::string("faq"));
    place(header, {0, 0}, 375, 140);
    header->setItem(std::string(
        "송금은 얼마나 걸리나요? 받는 분의 은행과 국가에 따라 다르며, 보통 영업일 기준으로 하루 안에 도착합니다."));
    window->layoutIfNeeded();
    EXPECT_EQ(header->label()->numberOfLines(), 0);
    EXPECT_EQ(header->label()->font(), UIFont::R1_17());
    const gfx::Rect title = windowFrame(*header->label());
    EXPECT_DOUBLE_EQ(title.minX(), 24);
    // The right margin of 80 keeps the title, from 24 to 295, clear of the arrow, which starts at
    // 335.
    EXPECT_DOUBLE_EQ(title.maxX(), 375 - 80);
    EXPECT_DOUBLE_EQ(title.minY(), 20);
    const gfx::Rect arrow = windowFrame(*header->foldArrowImageView());
    // The arrow is centred in the height of 140: 70 - 8 = 62.
    EXPECT_EQ(arrow, (gfx::Rect{375 - 24 - 16, 70 - 8, 16, 16}));
    // The gradient lies behind the title and the arrow.
    const auto& order = header->subviews();
    // Gives a view's position in the drawing order; a lower index lies further back.
    auto at = [&](const std::shared_ptr<ui::View>& v) {
        return std::find(order.begin(), order.end(), v) - order.begin();
    };
    EXPECT_LT(at(header->gradientView()), at(header->label()));
    EXPECT_LT(at(header->label()), at(header->foldArrowImageView()));
    EXPECT_EQ(header->gradientView()->frame(), header->bounds());

    auto gradient = header->gradientView();
    // Both points share x = 0.5 and y runs from 0 to 1, so the gradient runs from top to bottom.
    EXPECT_EQ(gradient->startPoint(), (gfx::Point{0.5, 0}));
    EXPECT_EQ(gradient->endPoint(), (gfx::Point{0.5, 1}));
    const std::vector<gfx::Color> colors{UIColor::primary::main_light::green2(), gfx::Color::white()};
    // Reads the presentation layer, which holds the colours as they are on screen during the
    // animation, while gradient->colors() gives the values that were set. The cast relies on the
    // gradient view's layer being a GradientLayer.
    auto shown = [&] {
        return std::static_pointer_cast<ui::GradientLayer>(gradient->layer()->presentation())->colors();
    };
    EXPECT_EQ(gradient->colors(), colors);
    EXPECT_TRUE(gradient->isAnimating());
    header->prepareForReuse();
    EXPECT_TRUE(gradient->isAnimating());  // reuse does not stop it
    // The colours on screen change while the gradient moves, so their number is compared and not
    // their values.
    EXPECT_EQ(shown().size(), colors.size());
}

using Comp5bTermDateHeaderTest = comp4test::ComponentTest;

TEST_F(Comp5bTermDateHeaderTest, TitleSitsInABorderedBoxWithTheArrowInside) {
    auto header = qev::makeReusable<qev::TermDateHeaderView>(std::string("term"));
    place(header, {0, 0}, 375, 109);
    header->setItem(std::string("2024.01.01"));
    window->layoutIfNeeded();
    auto box = header->borderLineLabel();
    EXPECT_EQ(box->text(), "2024.01.01");
    EXPECT_EQ(box->insets(), (gfx::EdgeInsets{0, 14, 0, 0}));
    EXPECT_EQ(box->layer()->cornerRadius(), 16);
    EXPECT_EQ(box->layer()->borderWidth(), 2);
    EXPECT_EQ(box->layer()->borderColor(), UIColor::sub::four());
    EXPECT_EQ(box->numberOfLines(), 1);
    // The box keeps 24 free on both sides, which makes it 327 wide and puts its right edge at 351.
    EXPECT_EQ(windowFrame(*box), (gfx::Rect{24, 27, 375 - 48, 52}));
    EXPECT_EQ(header->foldArrowImageView()->superview(), box);
    // The arrow ends 12 inside the box's right edge, 351 - 12 - 24 = 315, and is centred in its
    // height: 27 + (52 - 24) / 2 = 41.
    EXPECT_EQ(windowFrame(*header->foldArrowImageView()), (gfx::Rect{375 - 24 - 12 - 24, 27 + 14, 24, 24}));

    // A reused header left folded turns back down when seeded true.
    header->rx().isExpanded().accept(false);
    main.drain();
    advance(0.3);
    header->prepareForReuse();
    // Reuse removes the bindings but leaves the arrow turned until the next item is bound and its
    // value arrives.
    EXPECT_EQ(header->foldArrowImageView()->transform(), gfx::AffineTransform::rotation(std::numbers::pi));
    header->setItem(std::string("2023.06.01"));
    header->rx().isExpanded().accept(true);
    main.drain();
    EXPECT_EQ(header->foldArrowImageView()->transform(), gfx::AffineTransform::identity());
}

}  // namespace comp5b_header_tests
