/*
 * Checks the title parts on sheets and full screens: font, place, and whether the text is read
 * again after a change. Sheets go through attach(), which puts a parent screen in the window
 * first; full screens become the root of a navigation controller. Time is virtual, so delayed work
 * runs only when a test moves the clock, and several checks depend on not moving it. Positions are
 * compared in window coordinates, relative to the sheet's edge or the screen's safe area.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Component/ViewController/NavigationSettingViewController.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/MiddleTitleProtocol.h"
#include "Component/ViewController/Protocol/SmallLeftTitleProtocol.h"
#include "Component/ViewController/Protocol/TopTitleProtocol.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "rx/BehaviorRelay.h"
#include "rx/PublishRelay.h"
#include "screen6_support.h"
#include "ui/Label.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace screen6_titles_test {

using screen6test::ScreenTest;
using screen6test::ThemeServices;

class SheetViewModel : public qev::ServicesViewModel<ThemeServices>,
                       public qev::TitleProtocol,
                       public qev::NextButtonProtocol {
public:
    // Public so that a test can set it before the sheet is made or change it afterwards. title()
    // returns a copy, so a later change reaches a label only if its part asks again.
    std::string text = "휴대폰 본인인증을 위해\n약관에 동의해 주세요";
    std::string title() const override { return text; }
    const rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return next_; }
    const rx::PublishRelay<std::monostate>& tappedNextButton() const override { return tapped_; }

private:
    rx::BehaviorRelay<std::optional<std::string>> next_{std::string("Next")};
    rx::PublishRelay<std::monostate> tapped_;
};

// The agreement sheet's shape: a small left title and a Next button.
class AgreementSheet : public qev::BottomSheetWithDragBarViewController,
                       public qev::ViewModelBased<AgreementSheet, SheetViewModel>,
                       public qev::ViewControllerBased,
                       public qev::SmallLeftTitleProtocol<AgreementSheet>,
                       public qev::BottomNextButtonProtocol<AgreementSheet> {};

// The carrier sheet's shape: a centred top title.
class CarrierSheet : public qev::BottomSheetWithDragBarViewController,
                     public qev::ViewModelBased<CarrierSheet, SheetViewModel>,
                     public qev::ViewControllerBased,
                     public qev::TopTitleProtocol<CarrierSheet> {};

// The full-screen small left title, which no journey screen uses.
class SmallTitleScreen : public qev::NavigationSettingViewController,
                         public qev::ViewModelBased<SmallTitleScreen, SheetViewModel>,
                         public qev::ViewControllerBased,
                         public qev::SmallLeftTitleProtocol<SmallTitleScreen> {};

// The subtitle is also the last word of the title, apart from the capital letter. The style checks
// in the middle title test depend on that overlap.
class TwoLineViewModel : public qev::ServicesViewModel<ThemeServices>, public qev::TitleWithSubTitleProtocol {
public:
    std::string title() const override { return "Check your Name"; }
    std::string subTitle() const override { return "name"; }
};

class MiddleTitleScreen : public qev::NavigationSettingViewController,
                          public qev::ViewModelBased<MiddleTitleScreen, TwoLineViewModel>,
                          public qev::ViewControllerBased,
                          public qev::MiddleTitleProtocol<MiddleTitleScreen> {};

class TitleTest : public ScreenTest {
protected:
    // Sheet needs an instantiate() that takes a SheetViewModel and ThemeServices. The view model
    // is the caller's, so the test can still change it once the sheet is up.
    template <class Sheet>
    std::shared_ptr<Sheet> attach(const std::shared_ptr<SheetViewModel>& viewModel) {
        parent = std::make_shared<qev::NavigationSettingViewController>();
        // The parent must be on screen before the sheet is added, so that the sheet is laid out in
        // a real window.
        show(qev::NavigationContoller::make(parent));
        auto sheet = Sheet::instantiate(viewModel, ThemeServices{});
        qev::UIViewController::addBottomSheetController(parent, sheet);
        // Lets the sheet come to rest; frames read before this could belong to a sheet still
        // moving.
        settle();
        return sheet;
    }
    // Set by attach() only, and null in tests that show a full screen directly.
    std::shared_ptr<qev::NavigationSettingViewController> parent;
};

TEST_F(TitleTest, ASheetsSmallLeftTitleIsItsFixedTitleAndIgnoresTheLanguage) {
    auto sheet = attach<AgreementSheet>(std::make_shared<SheetViewModel>());
    // A reference into the sheet, good only while the local sheet pointer keeps it alive.
    const auto& label = sheet->_titleLabel;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font(), qev::UIFont::B2_20());
    EXPECT_EQ(label->text(), "휴대폰 본인인증을 위해\n약관에 동의해 주세요");
    const gfx::Rect frame = frameInWindow(*label);
    const gfx::Rect sheetFrame = frameInWindow(*sheet->view());
    EXPECT_EQ(frame.origin, (gfx::Point{24, sheetFrame.minY() + 48}));
    EXPECT_EQ(sheet->_nextButton->superview(), sheet->view()) << "the Next button in a sheet";
    // Measured upwards from the sheet's lower edge: a sheet ending at y 844 has the button ending
    // at 797.
    EXPECT_DOUBLE_EQ(frameInWindow(*sheet->_nextButton).maxY(), sheetFrame.maxY() - 47);

    // SetUp() chose Korean, so this is a real change. Nothing settles before the checks, so the
    // button has to take its new title at once.
    qev::Localize::setCurrentLanguage("en");
    EXPECT_EQ(label->text(), "휴대폰 본인인증을 위해\n약관에 동의해 주세요");
    EXPECT_EQ(sheet->_nextButton->currentTitle(), "Next") << "the Next button still follows the language";
    setStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(label->textColor(), qev::UIColor::sub::one::dark());
}

TEST_F(TitleTest, ATopTitleIsCentredAtTheSheetsTop) {
    auto viewModel = std::make_shared<SheetViewModel>();
    // Set before attach(), because the label keeps the text it reads while the sheet is being set
    // up.
    viewModel->text = "통신사 선택";
    auto sheet = attach<CarrierSheet>(viewModel);
    const auto& label = sheet->_titleLabel;
    EXPECT_EQ(label->font(), qev::UIFont::B3_17());
    EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::center);
    EXPECT_DOUBLE_EQ(label->attributedText()->attributes(0).paragraphStyle->lineHeightMultiple, 1.16);
    const gfx::Rect frame = frameInWindow(*label);
    const gfx::Rect sheetFrame = frameInWindow(*sheet->view());
    EXPECT_DOUBLE_EQ(frame.minY(), sheetFrame.minY() + 17);
    // The label is as wide as its text, so its centre may fall a fraction off the sheet's; half a
    // point is allowed.
    EXPECT_NEAR(frame.midX(), sheetFrame.midX(), 0.5);
    // The default device is 390 wide, so a label stretched across the sheet would fail here.
    EXPECT_LT(frame.width(), 200) << "as wide as its text";
    // Changes both the source text and the language. A part that called title() again would now
    // show the new text, so the old one proves that it does not.
    viewModel->text = "바뀐 제목";
    qev::Localize::setCurrentLanguage("en");
    EXPECT_EQ(label->text(), "통신사 선택") << "read once";
}

// Uses the same title part as AgreementSheet, but on a full screen it takes the larger font and is
// placed from the safe area instead of the sheet's top edge.
TEST_F(TitleTest, AFullScreenSmallLeftTitleIsStyledOnceAndPlacedOnTheGrid) {
    auto screen = SmallTitleScreen::instantiate(std::make_shared<SheetViewModel>(), ThemeServices{});
    show(qev::NavigationContoller::make(screen));
    const auto& label = screen->_titleLabel;
    EXPECT_EQ(label->font(), qev::UIFont::B1_26());
    EXPECT_DOUBLE_EQ(label->attributedText()->attributes(0).paragraphStyle->lineHeightMultiple, 1.16);
    const double safeTop = frameInWindow(*screen->view()).minY() + screen->view()->safeAreaInsets().top;
    // With a safe area starting at y 47, for example, the label starts at 121.
    EXPECT_EQ(frameInWindow(*label).origin, (gfx::Point{24, safeTop + 74}));
}

TEST_F(TitleTest, TheMiddleTitleShowsAfterTenMillisecondsWithTheSubtitleStyleWinning) {
    auto screen = MiddleTitleScreen::instantiate(std::make_shared<TwoLineViewModel>(), ThemeServices{});
    show(qev::NavigationContoller::make(screen));
    const auto& label = screen->_titleLabel;
    ASSERT_NE(label, nullptr);
    // show() ran the clock on; load a fresh one to see the delay.
    auto fresh = MiddleTitleScreen::instantiate(std::make_shared<TwoLineViewModel>(), ThemeServices{});
    // Builds the view without a window and without moving the clock, so the delayed text is still
    // waiting at the next check.
    fresh->loadViewIfNeeded();
    EXPECT_FALSE(fresh->_titleLabel->text().has_value()) << "nothing before the debounce";
    // One millisecond past the ten of the delay; a shorter step would leave the label empty.
    main().advance(0.011);
    main().runUntilIdle(1);
    ASSERT_TRUE(fresh->_titleLabel->attributedText().has_value());

    const gfx::AttributedString text = *fresh->_titleLabel->attributedText();
    // Title and subtitle share one label, joined by a line break, so the offsets below count
    // through both.
    EXPECT_EQ(text.string(), "Check your Name\nname");
    EXPECT_DOUBLE_EQ(text.attributes(0).paragraphStyle->lineSpacing, 8);
    EXPECT_EQ(text.attributes(0).font, qev::UIFont::middleTitle()) << "the title line";
    // "Check your " takes offsets 0 to 10, so 11 is the N of "Name". It matches the subtitle
    // "name" although the case differs, and the subtitle's font replaces the title's there.
    EXPECT_EQ(text.attributes(11).font, qev::UIFont::middleSubTitle())
        << "\"Name\" in the title takes the subtitle's style";
    // The title fills offsets 0 to 14 and the line break is 15, so 16 is the first letter of the
    // subtitle line.
    EXPECT_EQ(text.attributes(16).font, qev::UIFont::middleSubTitle());
    const double safeTop = frameInWindow(*screen->view()).minY() + screen->view()->safeAreaInsets().top;
    // Reads the label of the screen that was shown; the fresh one is in no window and has no place
    // to compare.
    EXPECT_EQ(frameInWindow(*label).origin, (gfx::Point{16, safeTop + 20}));
}

TEST_F(TitleTest, TitleScreensAreFreedOnceGone) {
    auto root = std::make_shared<qev::NavigationSettingViewController>();
    auto navigation = qev::NavigationContoller::make(root);
    show(navigation);
    // Weak pointers watch the screens without owning them. The inner blocks end the local strong
    // pointers, so whatever is still alive afterwards is held by something else.
    std::weak_ptr<MiddleTitleScreen> middle;
    std::weak_ptr<AgreementSheet> sheet;
    {
        auto screen = MiddleTitleScreen::instantiate(std::make_shared<TwoLineViewModel>(), ThemeServices{});
        middle = screen;
        navigation->pushViewController(screen, false);
        settle();
        // No settle() comes between the style change and the pop, so work queued by the change is
        // still waiting when the screen leaves.
        setStyle(ui::UserInterfaceStyle::dark);
        navigation->popViewController(false);
    }
    {
        auto attached = AgreementSheet::instantiate(std::make_shared<SheetViewModel>(), ThemeServices{});
        sheet = attached;
        qev::UIViewController::addBottomSheetController(root, attached);
        settle();
        qev::UIViewController::removeBottomSheetController(root, attached);
    }
    // Lets the removal and any queued work finish before the check. The root and the navigation
    // controller are still alive, so the screens cannot have gone merely because their owners did.
    settle();
    EXPECT_TRUE(middle.expired()) << "the middle title's pending rebuild does not keep its screen";
    EXPECT_TRUE(sheet.expired());
}

}  // namespace screen6_titles_test
