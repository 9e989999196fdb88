/*
 * Tests three button components: the rounded button, the row with a check box, and the customer
 * service pill. A test makes the component with its factory, places it in the fixture's window,
 * acts on it by setter, binder or tap, and then reads frames, colours and published values. Inner
 * parts are found by view type or by position among the subviews, so the order in which a
 * component adds its parts matters here. The pill tests also depend on process-wide state, the
 * language, user defaults and home folder, which their fixture sets before and clears after each
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/Views/Button/CustomerServiceCenterButton.h"
#include "Component/Views/Button/CustomerServiceCenterButtonRx.h"
#include "Component/Views/Button/LabelCheckButton.h"
#include "Component/Views/Button/LabelCheckButtonRx.h"
#include "Component/Views/Button/RoundButton.h"
#include "Component/Views/Button/RoundButtonRx.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Manager/ThemeMananger.h"
#include "Util/Localize.h"
#include "comp4_support.h"
#include "foundation/Application.h"
#include "foundation/UserDefaults.h"
#include "kits/CheckBox.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comp4_button_tests {

namespace fs = std::filesystem;
namespace UIColor = qev::UIColor;
using gfx::Color;
using qev::CustomerServiceCenterButton;
using qev::LabelCheckButton;
using qev::RoundButton;

using Comp4RoundButtonTest = comp4test::ComponentTest;

TEST_F(Comp4RoundButtonTest, LooksTheSameInEveryState) {
    auto button = RoundButton::make();
    button->setTitle("다음", ui::ControlState::normal);
    // The width of 342 gives the 171 expected below for the middle of the title, which is measured
    // in the button's own coordinates.
    place(button, {24, 700}, 342, 50);
    EXPECT_EQ(button->buttonType(), ui::ButtonType::custom);
    EXPECT_EQ(button->layer()->cornerRadius(), 12);
    EXPECT_FALSE(button->clipsToBounds());
    EXPECT_EQ(button->titleLabel()->font(), qev::UIFont::B4_15());
    EXPECT_EQ(button->currentTitleColor(), Color::white());
    EXPECT_EQ(button->backgroundColor(), UIColor::themed::filledGreen());
    EXPECT_EQ(button->type(), qev::RoundButtonType::normal);
    // Centred by the button itself.
    EXPECT_NEAR(button->titleLabel()->frame().midX(), 171, 0.5);

    // The fill is compared again after disabling and once more after the type change, so neither
    // may bring in a colour of its own.
    button->setEnabled(false);
    EXPECT_EQ(button->backgroundColor(), UIColor::themed::filledGreen());
    button->setType(qev::RoundButtonType::custom);
    EXPECT_EQ(button->backgroundColor(), UIColor::themed::filledGreen());
}

TEST_F(Comp4RoundButtonTest, SideImagesSitLeftOfTheTitle) {
    auto button = RoundButton::make();
    button->setTitle("송금하기", ui::ControlState::normal);
    place(button, {24, 700}, 342, 50);
    auto image = qev::UIImage::image("Check");
    // The call returns the button itself, which is what lets it be chained. Passing the same image
    // twice must still add two views.
    EXPECT_EQ(button->addSideImage(image)->addSideImage(image), button);
    window->layoutIfNeeded();
    auto images = subviewsOf<ui::ImageView>(*button);
    std::vector<std::shared_ptr<ui::ImageView>> added;
    // The button's own image view has the same type as the added ones, so it is left out before
    // counting.
    for (const auto& view : images) {
        if (view != button->imageView()) added.push_back(view);
    }
    ASSERT_EQ(added.size(), 2u);
    for (const auto& view : added) {
        EXPECT_EQ(view->frame().size, (gfx::Size{18, 18}));
        // Both images are held to the same place, 5 points left of the title and at half the
        // height of 50. A second image therefore lies over the first instead of moving further
        // left.
        EXPECT_DOUBLE_EQ(view->frame().maxX(), button->titleLabel()->frame().minX() - 5);
        EXPECT_DOUBLE_EQ(view->frame().midY(), 25);
    }
    EXPECT_FALSE(loggedConflict());
}

TEST_F(Comp4RoundButtonTest, TitleColourBinderPaintsEveryStateAndIgnoresNone) {
    auto button = RoundButton::make();
    // None is tried twice, here before any colour was set, when white must stay, and at the end,
    // when the green must stay. It means "no change", not "back to the default".
    button->rx().titleColor().onNext(std::nullopt);
    EXPECT_EQ(button->titleColor(ui::ControlState::normal), Color::white());
    button->rx().titleColor().onNext(UIColor::primary::main_dark::green1());
    // One value from the binder has to reach all four states, since the button keeps a title
    // colour for each.
    for (auto state : {ui::ControlState::normal, ui::ControlState::highlighted, ui::ControlState::selected,
                       ui::ControlState::disabled}) {
        EXPECT_EQ(button->titleColor(state), UIColor::primary::main_dark::green1());
    }
    button->rx().titleColor().onNext(std::nullopt);
    EXPECT_EQ(button->titleColor(ui::ControlState::disabled), UIColor::primary::main_dark::green1());
}

class Comp4CheckRowTest : public comp4test::ComponentTest {
protected:
    // No height is passed, so it comes from the row's own constraints: 28 points with one line of
    // text, more when the text wraps.
    std::shared_ptr<LabelCheckButton> makeRow(LabelCheckButton::Mode mode = LabelCheckButton::Mode::sub) {
        auto row = LabelCheckButton::make(mode);
        row->setContent("서비스 이용약관 동의");
        place(row, {24, 300}, 342);
        return row;
    }
    // The at() calls in these helpers throw when a part is missing, which fails the test there
    // instead of reading past the end.
    static std::shared_ptr<kits::CheckBox> box(const LabelCheckButton& row) {
        return subviewsOf<kits::CheckBox>(row).at(0);
    }
    static std::shared_ptr<ui::Label> label(const LabelCheckButton& row) { return subviewsOf<ui::Label>(row).at(0); }
    // The area has no type of its own to search for, so it is taken as the third subview; adding a
    // part before it in the row breaks this helper.
    static std::shared_ptr<ui::View> arrowArea(const LabelCheckButton& row) { return row.subviews().at(2); }
    static std::shared_ptr<ui::ImageView> arrow(const LabelCheckButton& row) {
        return subviewsOf<ui::ImageView>(*arrowArea(row)).at(0);
    }
};

TEST_F(Comp4CheckRowTest, TapsToggleTheSelectionAndPublishIt) {
    auto row = makeRow();
    std::vector<bool> published;
    // Subscribing delivers the current selection at once, hence the single false before any tap.
    auto following = row->rx().changedSelecting().asObservable().subscribe([&](bool s) { published.push_back(s); });
    EXPECT_EQ(published, std::vector<bool>{false});
    EXPECT_EQ(box(*row)->checkState(), kits::CheckBox::CheckState::unchecked);

    // The label and the box are tapped in turn, because either one has to toggle the row. The
    // selection and check state change at once, while the box's animation is still running; it
    // must be gone 0.2 seconds later.
    tapIn(label(*row));
    EXPECT_TRUE(row->isSelected());
    EXPECT_EQ(box(*row)->checkState(), kits::CheckBox::CheckState::checked);
    EXPECT_TRUE(box(*row)->selectedBoxLayer()->hasAnimations());
    advance(0.2);
    EXPECT_FALSE(box(*row)->selectedBoxLayer()->hasAnimations());

    tapIn(box(*row));
    EXPECT_FALSE(row->isSelected());
    EXPECT_EQ(published, (std::vector<bool>{false, true, false}));

    // A repeated value does nothing at all, by property or binder: feeding
    // the selection back makes no loop.
    row->setIsSelected(false);
    // Of the three writes here only the first true differs from the current value, so the
    // published list grows by one entry, from three to four.
    rx::just(true).bind(row->rx().isSelected());
    rx::just(true).bind(row->rx().isSelected());
    EXPECT_EQ(published, (std::vector<bool>{false, true, false, true}));

    // A value pushed into the relay reaches its subscribers, not the box.
    row->rx().changedSelecting().accept(false);
    // The relay's latest value and the row's selection now disagree, so code that needs the real
    // state has to ask the row.
    EXPECT_EQ(published.back(), false);
    EXPECT_TRUE(row->isSelected());
    EXPECT_EQ(box(*row)->checkState(), kits::CheckBox::CheckState::checked);
    following.dispose();
}

TEST_F(Comp4CheckRowTest, ArrowTakesItsTapsOnlyWhileShownAndObserved) {
    // A tap on the arrow's area has exactly one effect: it toggles the row or it counts as an
    // arrow tap. The arrow gets it only if it is both shown and subscribed to; in the other cases
    // it must not be lost.
    struct Case {
        const char* name;
        bool arrowHidden;
        bool observed;
        bool toggles;
        int arrowTaps;
    };
    const Case cases[] = {
        {"hidden arrow", true, true, true, 0},
        {"shown and observed", false, true, false, 1},
        {"shown, nobody listens", false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This is a sub row, whose arrow area spans 318 to 342 across and 0 to 24 down, so the tap
        // at {330, 12} hits its middle.
        auto row = makeRow();
        row->setIsHiddenArrow(c.arrowHidden);
        EXPECT_EQ(arrowArea(*row)->isHidden(), c.arrowHidden);
        int arrowTaps = 0;
        // Declared outside the branch so that the subscription outlives it; it stays empty, and is
        // still disposed below, in the case where nobody listens.
        rx::Disposable observing;
        if (c.observed) {
            observing = row->rx().tappedArrow().subscribe([&](const std::monostate&) { ++arrowTaps; });
        }
        // The right end of the row, where the arrow's area is.
        tapIn(row, {330, 12});
        EXPECT_EQ(row->isSelected(), c.toggles);
        EXPECT_EQ(arrowTaps, c.arrowTaps);
        observing.dispose();
        // Each case places its row at the same spot, so the old one must go before the next tap.
        row->removeFromSuperview();
    }
}

TEST_F(Comp4CheckRowTest, MainAndSubLayouts) {
    struct Case {
        LabelCheckButton::Mode mode;
        gfx::Rect box;
        double labelX;
        gfx::Rect arrowArea;
    };
    // The label starts 12 points after the box: 20 + 12 = 32 in main, 18 + 12 = 30 in sub. The
    // arrow's area ends at the row's right edge in both, so it starts at 342 - 28 = 314 or 342 -
    // 24 = 318.
    const Case cases[] = {
        {LabelCheckButton::Mode::main, {0, 4, 20, 20}, 32, {314, 0, 28, 28}},
        {LabelCheckButton::Mode::sub, {0, 3, 18, 18}, 30, {318, 0, 24, 24}},
    };
    for (const Case& c : cases) {
        auto row = makeRow(c.mode);
        row->setIsHiddenArrow(false);
        window->layoutIfNeeded();
        // The height is the same in both modes, though the sub mode's arrow area is only 24 high.
        EXPECT_EQ(row->frame().height(), 28);
        EXPECT_EQ(row->layer()->cornerRadius(), 12);
        EXPECT_EQ(box(*row)->frame(), c.box);
        EXPECT_EQ(label(*row)->frame().minX(), c.labelX);
        EXPECT_EQ(arrowArea(*row)->frame(), c.arrowArea);
        // This frame is relative to the arrow's area, not to the row. The 20-point image touches
        // the area's right edge and is centred in its height, so its middle is at 14 in main and
        // 12 in sub.
        const gfx::Rect arrowFrame = arrow(*row)->frame();
        EXPECT_EQ(arrowFrame.size, (gfx::Size{20, 20}));
        EXPECT_EQ(arrowFrame.maxX(), c.arrowArea.width());
        EXPECT_EQ(arrowFrame.midY(), c.arrowArea.height() / 2);
        row->removeFromSuperview();
    }
    EXPECT_FALSE(loggedConflict());
}

TEST_F(Comp4CheckRowTest, TextAndColours) {
    auto row = makeRow();
    auto text = label(*row);
    EXPECT_EQ(text->font(), qev::UIFont::R1_17());
    row->setFont(qev::UIFont::B3_17());
    EXPECT_EQ(text->font(), qev::UIFont::B3_17());
    // None does not keep the font set before; it falls back to the system font at 17 points.
    row->setFont(std::nullopt);
    EXPECT_EQ(text->font(), gfx::Font::systemFont(17));

    // A line break gives two lines; the row grows to hold them (it hung
    // below the 28-point row, outside what the row draws and takes).
    row->setContent("개인정보 수집 및\n이용 동의");
    // Frames change only in a layout pass, so each new text needs one before its measurements are
    // read.
    window->layoutIfNeeded();
    EXPECT_EQ(text->frame().minY(), 0);
    EXPECT_GT(text->frame().maxY(), 28);
    EXPECT_DOUBLE_EQ(row->frame().height(), text->frame().maxY());
    // Going back to one line shows that the row also shrinks again and stops at 28.
    row->setContent("이용 동의");
    window->layoutIfNeeded();
    EXPECT_EQ(row->frame().height(), 28);

    row->rx().textColor().onNext(UIColor::states::active2());
    EXPECT_EQ(text->textColor(), UIColor::states::active2());
    row->rx().arrowColor().onNext(UIColor::states::active());
    EXPECT_EQ(arrow(*row)->tintColor(), UIColor::states::active());
    EXPECT_TRUE(arrow(*row)->image()->isTemplate());

    row->setCode("terms-01");
    EXPECT_EQ(row->code(), "terms-01");
}

class Comp4CustomerServiceTest : public comp4test::ComponentTest {
protected:
    void SetUp() override {
        // The base fixture comes first here and last in TearDown, so the settings made in between
        // are undone while it is still set up.
        ComponentTest::SetUp();
        home = fs::path(QEV_TEST_OUTPUT_DIR) / "comp4" / "home" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(home);
        // For the parameterised test the name contains a slash, as in PillHoldsItsWholeCaption/ko,
        // so more than one level of folders has to be made.
        fs::create_directories(home);
        foundation::Application::setHomeDirectory(home);
        // The defaults are reset after the home folder has changed and before the language is
        // chosen, so each test starts from an empty folder and Korean.
        foundation::UserDefaults::resetStandard();
        qev::Localize::setCurrentLanguage("ko");
    }
    void TearDown() override {
        foundation::UserDefaults::resetStandard();
        // An empty path takes back the per-test folder, so that later tests in the same process do
        // not go on using it.
        foundation::Application::setHomeDirectory({});
        ComponentTest::TearDown();
    }
    std::shared_ptr<CustomerServiceCenterButton> makeButton() {
        auto button = CustomerServiceCenterButton::make();
        place(button, {273, 121}, 93, 28);
        return button;
    }
    static std::shared_ptr<ui::Label> caption(const CustomerServiceCenterButton& b) {
        return subviewsOf<ui::Label>(b).at(0);
    }
    fs::path home;
};

TEST_F(Comp4CustomerServiceTest, CaptionFollowsTheLanguage) {
    auto button = makeButton();
    EXPECT_EQ(caption(*button)->text(), "고객센터");

    // The theme manager's stream carries plain strings while the button's binder takes optional
    // ones, so each code is wrapped before binding.
    auto languages = qev::ThemeMananger::shared().rx().changedLaguage() |
                     rx::map([](const std::string& code) { return std::optional<std::string>(code); });
    auto binding = languages.bind(button->rx().changedLanguage());
    // No call to the button is made here: the change has to travel through the stream and the
    // binding to reach the caption.
    qev::Localize::setCurrentLanguage("en");
    EXPECT_EQ(caption(*button)->text(), "Customer service");
    qev::Localize::setCurrentLanguage("zh-Hans");
    EXPECT_EQ(caption(*button)->text(), "客服中心");

    // The value pushed in is not used: the current language is.
    qev::Localize::setCurrentLanguage("en");
    button->rx().changedLanguage().accept(std::nullopt);
    EXPECT_EQ(caption(*button)->text(), "Customer service");
    // Pushing "ko" while the language is English must leave the English caption, which shows that
    // the event is only a signal to read the language again.
    button->rx().changedLanguage().accept(std::string("ko"));
    EXPECT_EQ(caption(*button)->text(), "Customer service");
    binding.dispose();

    // A new button shows the current language before any event.
    EXPECT_EQ(caption(*makeButton())->text(), "Customer service");
}

TEST_F(Comp4CustomerServiceTest, PillLayoutAndTaps) {
    auto button = makeButton();
    EXPECT_EQ(button->backgroundColor(), UIColor::primary::main_light::green2());
    EXPECT_EQ(button->layer()->cornerRadius(), 16);
    auto icon = subviewsOf<ui::ImageView>(*button).at(0);
    EXPECT_EQ(icon->frame(), (gfx::Rect{3, 0, 28, 28}));
    EXPECT_TRUE(icon->image()->isTemplate());
    // The light palette's green; in the dark style the family's darker green,
    // readable on the pill, which stays pale.
    EXPECT_EQ(icon->tintColor().rgba(gfx::Style::light), UIColor::primary::main_dark::green1().rgba(gfx::Style::light));
    EXPECT_EQ(icon->tintColor().rgba(gfx::Style::dark), UIColor::primary::main_dark::green3().rgba(gfx::Style::dark));
    auto label = caption(*button);
    // The caption ends 9 points before the pill's right edge, 93 - 9 = 84, and is centred in the
    // height: 5 + 18 + 5 = 28.
    EXPECT_EQ(label->frame().maxX(), 84);
    EXPECT_EQ(label->frame().minY(), 5);
    EXPECT_EQ(label->frame().height(), 18);
    EXPECT_EQ(label->font(), qev::UIFont::R2_15());
    EXPECT_EQ(label->textColor().rgba(gfx::Style::light), UIColor::primary::main_dark::green1().rgba(gfx::Style::light));
    EXPECT_EQ(label->textColor().rgba(gfx::Style::dark), UIColor::primary::main_dark::green3().rgba(gfx::Style::dark));
    EXPECT_FALSE(loggedConflict());

    int taps = 0, outerTaps = 0;
    auto tapping = button->rx().tap().subscribe([&](const std::monostate&) { ++taps; });
    // A second recogniser on the container competes for the same touches. One tap on the pill and
    // one on its icon must give two taps for the button and none for the container.
    auto outer = ui::TapGestureRecognizer::make();
    outer->addAction([&] { ++outerTaps; });
    root->addGestureRecognizer(outer);
    tapIn(button);
    tapIn(icon);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(outerTaps, 0);
    tapping.dispose();
}

// The pill as the screens lay it out (93 wide at the least, its right edge
// fixed), with each language's caption: the caption is drawn whole and
// clear of the icon, and Korean keeps the Part's 93 points.
struct PillCase {
    std::string language;
    // True where the caption fits at 93 points wide and 15-point type; false where the pill has to
    // widen and the type has to shrink.
    bool keepsPartWidth;
};

class Comp4CustomerServiceWidth : public Comp4CustomerServiceTest, public ::testing::WithParamInterface<PillCase> {};

TEST_P(Comp4CustomerServiceWidth, PillHoldsItsWholeCaption) {
    // The language must be set before the button is made, because nothing is bound here and the
    // caption is taken from the language current at creation.
    qev::Localize::setCurrentLanguage(GetParam().language);
    auto button = CustomerServiceCenterButton::make();
    root->addSubview(button);
    qev::part::constrainCustomerServiceButton(button, root->top(), root);
    window->layoutIfNeeded();
    window->layoutIfNeeded();

    auto label = caption(*button);
    // Measured after layout, so it is the width needed at the font size the caption ended up with,
    // not at the original 15 points.
    const double needed = label->intrinsicContentSize().width;
    EXPECT_GE(label->frame().width(), needed);
    // Clear of the icon's right earpiece, drawn up to 28.4 points from the
    // pill's left, by about the room the Korean caption has.
    EXPECT_GE(label->frame().minX(), 31);
    // The same 9-point margin as in the fixed layout, now measured from whatever width the pill
    // got. The next check keeps its right edge 24 points inside the container, so a longer caption
    // widens it to the left.
    EXPECT_EQ(label->frame().maxX(), button->bounds().width() - 9);
    EXPECT_EQ(button->frame().maxX(), root->bounds().width() - 24);
    if (GetParam().keepsPartWidth) {
        EXPECT_EQ(button->frame().width(), 93);
        EXPECT_EQ(label->font().pointSize(), 15);
    } else {
        EXPECT_GT(button->frame().width(), 93);
        // Shrunk a little to clear the icon, no less than 0.8 of its size.
        EXPECT_LT(label->font().pointSize(), 15);
        // The lower limit is 12 points, so a shrunk caption lies between 12 and just under 15.
        EXPECT_GE(label->font().pointSize(), 0.8 * 15);
    }
    EXPECT_FALSE(loggedConflict());
}

INSTANTIATE_TEST_SUITE_P(Languages, Comp4CustomerServiceWidth,
                         ::testing::Values(PillCase{"ko", true}, PillCase{"en", false}, PillCase{"zh-Hans", false}),
                         [](const ::testing::TestParamInfo<PillCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the hyphen in "zh-Hans" has to go.
                             return info.param.language == "zh-Hans" ? std::string("zh") : info.param.language;
                         });

}  // namespace comp4_button_tests
