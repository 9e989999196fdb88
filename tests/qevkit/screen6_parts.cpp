/*
 * Checks where the parts of a screen end up on a 390 by 844 device, with and without a scroll
 * background. Each test shows a screen, converts frames to window coordinates and compares them
 * with offsets from the safe area's top or the view's bottom. Keyboard movement and the content
 * height arrive later than the call that causes them, so those tests call settle() first. The last
 * test stores its own part views before loading and checks which settings the defaults still apply
 * to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Component/Views/AutoContentSetScrollView.h"
#include "Component/Views/Button/CustomerServiceCenterButton.h"
#include "Define/UIColor.h"
#include "Resources/R.h"
#include "kits/BlurView.h"
#include "screen6_sample.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/NavigationBar.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace screen6_parts_test {

using screen6test::PlainSampleScreen;
using screen6test::SampleViewModel;
using screen6test::PartsTest;
using screen6test::ScrollSampleScreen;
using screen6test::ThemeServices;


// ---- layout on the 390 x 844 device

TEST_F(PartsTest, PlainPartsSitOnTheLayoutGrid) {
    auto screen = showSample<PlainSampleScreen>();
    const double top = safeTop(*screen);
    const double bottom = viewBottom(*screen);
    EXPECT_EQ(frameInWindow(*screen->_titleLabel).origin, (gfx::Point{24, top + 74}));
    // The title ends at x 240 and the service button starts at 390 - 24 - 93 = 273, so a long
    // title stays 33 clear of the button.
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_titleLabel).maxX(), 390 - 150);
    EXPECT_EQ(frameInWindow(*screen->_serviceButton), (gfx::Rect{{390 - 24 - 93, top + 74}, {93, 28}}));
    EXPECT_EQ(frameInWindow(*screen->_progressBar), (gfx::Rect{{24, top + 50}, {342, 4}}));
    EXPECT_EQ(frameInWindow(*screen->_bottomView), (gfx::Rect{{0, bottom - 47}, {390, 47}}));
    // With the bottom at 844, the strip covers y 797 to 844 and the button 745 to 797. The width
    // of 342 is 390 less a margin of 24 on each side.
    EXPECT_EQ(frameInWindow(*screen->_nextButton), (gfx::Rect{{24, bottom - 47 - 52}, {342, 52}}))
        << "the Next button rests on the logo strip";
    EXPECT_EQ(bottom, 844) << "the strip ends at the view's bottom, below the home indicator";
    // The strip's images: the mark's bottom 25.75 and the logo's 24 above it.
    const auto& strip = screen->_bottomView->subviews();
    // Fatal on a mismatch, because the lines below index the two images by the order in which they
    // were added.
    ASSERT_EQ(strip.size(), 2u);
    EXPECT_DOUBLE_EQ(frameInWindow(*strip[0]).maxY(), bottom - 25.75);
    EXPECT_DOUBLE_EQ(frameInWindow(*strip[1]).maxY(), bottom - 24);
    EXPECT_DOUBLE_EQ(frameInWindow(*strip[1]).minX(), frameInWindow(*strip[0]).maxX() + 4.05);
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(PartsTest, TheNextButtonRidesTheKeyboard) {
    auto screen = showSample<PlainSampleScreen>();
    ui::Keyboard::shared().show();
    settle();
    // The keyboard is 336 high, so the button's bottom moves from 797 to 508. The strip's 47 isn't
    // added on top of that while the keyboard is up.
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_nextButton).maxY(), 844 - 336) << "on the keyboard's top";
    // The unchanged height shows that the button was moved as a whole and not stretched by a
    // constraint to its old place.
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_nextButton).height(), 52);
    ui::Keyboard::shared().hide();
    settle();
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_nextButton).maxY(), 844 - 47) << "back on the strip";
}

TEST_F(PartsTest, ScrollPartsLieInTheScrollBackgroundBetweenTheSafeAreaAndTheStrip) {
    auto screen = showSample<ScrollSampleScreen>();
    const double top = safeTop(*screen);
    const double bottom = viewBottom(*screen);
    auto scroll = screen->_backgroundScrollView;
    ASSERT_NE(scroll, nullptr);
    // The scroll view ends where the strip begins, at 844 - 47 = 797, so the strip never covers
    // content.
    EXPECT_EQ(frameInWindow(*scroll), (gfx::Rect{{0, top}, {390, bottom - 47 - top}}));
    EXPECT_EQ(screen->_titleLabel->superview(), scroll);
    EXPECT_EQ(screen->_serviceButton->superview(), scroll);
    EXPECT_EQ(screen->_nextButton->superview(), screen->view()) << "the Next button floats above the content";
    EXPECT_EQ(frameInWindow(*screen->_titleLabel).origin, (gfx::Point{24, top + 74}));
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_titleLabel).maxX(), 390 - 150);
    EXPECT_EQ(frameInWindow(*screen->_serviceButton), (gfx::Rect{{390 - 24 - 93, top + 74}, {93, 28}}));

    auto strip = std::dynamic_pointer_cast<kits::BlurView>(screen->_progressBar->superview());
    ASSERT_NE(strip, nullptr) << "the bar sits on a blurred strip";
    EXPECT_EQ(strip->superview(), screen->view());
    EXPECT_EQ(frameInWindow(*strip), (gfx::Rect{{0, top}, {390, 60}}));
    EXPECT_EQ(frameInWindow(*screen->_progressBar), (gfx::Rect{{24, top + 50}, {342, 4}}));

    // The content follows the parts 0.1 s after a layout pass, plus 10 on a
    // device with a bottom inset, plus the height Next covers at the bottom,
    // so that the last field can be scrolled up above Next and tapped.
    settle(0.2);
    gfx::Rect content;
    for (const auto& subview : scroll->subviews()) content = content.union_(subview->frame());
    // The scroll view's bottom is 797 and the button's top is 745, so the button hides the last 52
    // of the visible area. That is the amount added to the content height below.
    const double coveredByNext = frameInWindow(*scroll).maxY() - frameInWindow(*screen->_nextButton).minY();
    EXPECT_DOUBLE_EQ(coveredByNext, 52);
    EXPECT_DOUBLE_EQ(scroll->contentSize().height, content.maxY() + 10 + coveredByNext);

    // Scrolling moves the title and the button, not the bar or Next.
    const double nextY = frameInWindow(*screen->_nextButton).minY();
    // An offset of 30 moves the scroll view's children up by 30. The progress strip and the button
    // are children of the screen's view, so they stay where they are.
    scroll->setContentOffset({0, 30});
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_titleLabel).minY(), top + 74 - 30);
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_serviceButton).minY(), top + 74 - 30);
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_progressBar).minY(), top + 50);
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_nextButton).minY(), nextY);
    EXPECT_TRUE(logged.empty()) << logged.front();
}

// Scroll background without a logo strip: down to the view's bottom.
class ScrollOnlyScreen : public qev::RxViewController,
                         public qev::ViewModelBased<ScrollOnlyScreen, SampleViewModel>,
                         public qev::ViewControllerBased,
                         public qev::BackgroundScrollViewProtocol {};

// The label ends at 500, which makes the margin readable from the result: 510 means 10 with the
// device's bottom inset, and 590 means 90 without one.
TEST_F(PartsTest, TheContentMarginDependsOnTheBottomInsetAndIsSafeWithoutAWindow) {
    auto screen = ScrollOnlyScreen::instantiate(std::make_shared<SampleViewModel>(), ThemeServices{});
    auto label = ui::Label::make({{0, 0}, {100, 500}});
    // Stored before the screen loads, so the screen uses this scroll view and the label in it is
    // the content that gets measured.
    screen->_backgroundScrollView = qev::AutoContentSetScrollView::make();
    screen->_backgroundScrollView->addSubview(label);
    show(screen);
    settle();
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_backgroundScrollView).maxY(), 844) << "no strip: the view's bottom";
    EXPECT_DOUBLE_EQ(screen->_backgroundScrollView->contentSize().height, 510);

    // No window at all when the update runs: taken as no bottom inset.
    screen->defaultMakeContentSize()();
    window.reset();
    ui::Application::shared().reset();
    // Lets the pending update run, now that neither the window nor the application's state is
    // there to give an inset.
    settle();
    EXPECT_DOUBLE_EQ(screen->_backgroundScrollView->contentSize().height, 590);
}

TEST_F(PartsTest, AScreenKeepsThePartViewsItStoredBeforeLoading) {
    auto viewModel = std::make_shared<SampleViewModel>();
    auto screen = PlainSampleScreen::instantiate(viewModel, ThemeServices{});
    auto ownTitle = ui::Label::make();
    ownTitle->setFont(qev::UIFont::R3_12());
    auto ownBar = qev::GradientProgressBar::make();
    auto ownNext = qev::RoundButton::make();
    auto ownStrip = ui::View::make();
    // Stored before show(), because loading fills in only the part views that are still missing.
    // The views keep their own look, yet loading still sets the title's text, puts them in the
    // hierarchy and constrains them.
    screen->_titleLabel = ownTitle;
    screen->_progressBar = ownBar;
    screen->_nextButton = ownNext;
    screen->_bottomView = ownStrip;
    show(qev::NavigationContoller::make(screen));
    EXPECT_EQ(screen->_titleLabel, ownTitle);
    EXPECT_EQ(ownTitle->font(), qev::UIFont::R3_12()) << "kept its own style";
    EXPECT_EQ(ownTitle->text(), "계좌번호를 입력해 주세요") << "and still got the text";
    EXPECT_EQ(ownBar->startColor(), gfx::Color::systemPink()) << "kept its own colours";
    EXPECT_EQ(ownBar->transitionIdentifier(), "topProgress");
    EXPECT_EQ(ownNext->titleLabel()->font(), qev::UIFont::B4_15()) << "kept its own font";
    EXPECT_EQ(ownNext->superview(), screen->view());
    EXPECT_TRUE(ownStrip->subviews().empty()) << "a stored strip gets no images";
    // The strip is laid out at the standard height even though it was supplied by the screen and
    // is empty.
    EXPECT_DOUBLE_EQ(frameInWindow(*ownStrip).height(), 47);
}

}  // namespace screen6_parts_test
