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

// Named, not anonymous: test files share a unity translation unit.
namespace screen6_parts_test {

using screen6test::PlainSampleScreen;
using screen6test::SampleViewModel;
using screen6test::ScreenTest;
using screen6test::ScrollSampleScreen;
using screen6test::ThemeServices;

// A sample screen in a journey's navigation controller, on screen.
class PartsTest : public ScreenTest {
protected:
    template <class Screen>
    std::shared_ptr<Screen> showSample() {
        viewModel = std::make_shared<SampleViewModel>();
        auto screen = Screen::instantiate(viewModel, ThemeServices{});
        navigation = qev::NavigationContoller::make(screen);
        show(navigation);
        settle(3);
        return screen;
    }
    // The top of the screen view's safe area, in window coordinates.
    static double safeTop(ui::ViewController& screen) {
        return frameInWindow(*screen.view()).origin.y + screen.view()->safeAreaInsets().top;
    }
    static double viewBottom(ui::ViewController& screen) { return frameInWindow(*screen.view()).maxY(); }

    std::shared_ptr<SampleViewModel> viewModel;
    std::shared_ptr<qev::NavigationContoller> navigation;
};

// ---- layout on the 390 x 844 device

TEST_F(PartsTest, PlainPartsSitOnTheLayoutGrid) {
    auto screen = showSample<PlainSampleScreen>();
    const double top = safeTop(*screen);
    const double bottom = viewBottom(*screen);
    EXPECT_EQ(frameInWindow(*screen->_titleLabel).origin, (gfx::Point{24, top + 74}));
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_titleLabel).maxX(), 390 - 150);
    EXPECT_EQ(frameInWindow(*screen->_serviceButton), (gfx::Rect{{390 - 24 - 93, top + 74}, {93, 28}}));
    EXPECT_EQ(frameInWindow(*screen->_progressBar), (gfx::Rect{{24, top + 50}, {342, 4}}));
    EXPECT_EQ(frameInWindow(*screen->_bottomView), (gfx::Rect{{0, bottom - 47}, {390, 47}}));
    EXPECT_EQ(frameInWindow(*screen->_nextButton), (gfx::Rect{{24, bottom - 47 - 52}, {342, 52}}))
        << "the Next button rests on the logo strip";
    EXPECT_EQ(bottom, 844) << "the strip ends at the view's bottom, below the home indicator";
    // The strip's images: the mark's bottom 25.75 and the logo's 24 above it.
    const auto& strip = screen->_bottomView->subviews();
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
    EXPECT_DOUBLE_EQ(frameInWindow(*screen->_nextButton).maxY(), 844 - 336) << "on the keyboard's top";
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
    const double coveredByNext = frameInWindow(*scroll).maxY() - frameInWindow(*screen->_nextButton).minY();
    EXPECT_DOUBLE_EQ(coveredByNext, 52);
    EXPECT_DOUBLE_EQ(scroll->contentSize().height, content.maxY() + 10 + coveredByNext);

    // Scrolling moves the title and the button, not the bar or Next.
    const double nextY = frameInWindow(*screen->_nextButton).minY();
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

TEST_F(PartsTest, TheContentMarginDependsOnTheBottomInsetAndIsSafeWithoutAWindow) {
    auto screen = ScrollOnlyScreen::instantiate(std::make_shared<SampleViewModel>(), ThemeServices{});
    auto label = ui::Label::make({{0, 0}, {100, 500}});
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
    EXPECT_DOUBLE_EQ(frameInWindow(*ownStrip).height(), 47);
}

// ---- bindings, language and style

TEST_F(PartsTest, TitlesFollowTheRelayAndTheLanguage) {
    auto screen = showSample<PlainSampleScreen>();
    const auto& title = screen->_titleLabel;
    ASSERT_TRUE(title->attributedText());
    EXPECT_EQ(title->text(), "계좌번호를 입력해 주세요");
    EXPECT_DOUBLE_EQ(title->attributedText()->attributes(0).paragraphStyle->lineHeightMultiple, 1.16);
    EXPECT_EQ(screen->_nextButton->currentTitle(), "다음");

    viewModel->relayTitle().accept(std::nullopt);
    EXPECT_EQ(title->text(), "계좌번호를 입력해 주세요") << "clearing the relay keeps the last text";
    viewModel->relayTitle().accept(std::string(""));
    EXPECT_EQ(title->text().value_or("?"), "") << "an empty title is shown empty";
    viewModel->relayTitle().accept(std::string("Please enter your name"));
    viewModel->nextButtonTitle().accept(std::string("Confirm"));
    EXPECT_EQ(screen->_nextButton->currentTitle(), "다음") << "a new Next key waits for a language change";

    qev::Localize::setCurrentLanguage("en");
    EXPECT_EQ(title->text(), "Please enter your name");
    EXPECT_DOUBLE_EQ(title->attributedText()->attributes(0).paragraphStyle->lineHeightMultiple, 1.16);
    EXPECT_EQ(screen->_nextButton->currentTitle(), "Confirm");
    EXPECT_NE(ui::testing::Driver().findByText("Customer service"), nullptr);
    settle();
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(PartsTest, ALanguageChangeBeforeAnyTitleLeavesTheTitleEmptyAndNoNextTitleIsNone) {
    viewModel = std::make_shared<SampleViewModel>();
    viewModel->relayTitle().accept(std::nullopt);
    viewModel->nextButtonTitle().accept(std::nullopt);
    auto screen = PlainSampleScreen::instantiate(viewModel, ThemeServices{});
    show(qev::NavigationContoller::make(screen));
    qev::Localize::setCurrentLanguage("en");
    EXPECT_FALSE(screen->_titleLabel->text().has_value() && !screen->_titleLabel->text()->empty());
    EXPECT_FALSE(screen->_nextButton->currentTitle().has_value());
}

TEST_F(PartsTest, ColoursFollowTheStyleAndTheNextButtonItsEnabledState) {
    auto screen = showSample<PlainSampleScreen>();
    using namespace qev::UIColor;
    EXPECT_EQ(screen->view()->backgroundColor(), backgroundColor::light());
    EXPECT_EQ(screen->_titleLabel->textColor(), sub::one::light());
    EXPECT_EQ(screen->_nextButton->backgroundColor(), primary::main::green()) << "enabled at creation";

    screen->_nextButton->setEnabled(false);
    EXPECT_EQ(screen->_nextButton->backgroundColor(), primary::main_light::green1());
    setStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(screen->view()->backgroundColor(), backgroundColor::dark());
    EXPECT_EQ(screen->_titleLabel->textColor(), sub::one::dark());
    EXPECT_EQ(screen->_nextButton->backgroundColor(), primary::main_light::green1()) << "still disabled";
    screen->_nextButton->setEnabled(true);
    // The darker green of the family: its white title reads 3.64:1.
    EXPECT_EQ(screen->_nextButton->backgroundColor(), primary::main_dark::green1());
}

TEST_F(PartsTest, TheProgressStripsFrostFollowsTheStyle) {
    auto screen = showSample<ScrollSampleScreen>();
    auto strip = std::dynamic_pointer_cast<kits::BlurView>(screen->_progressBar->superview());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->style(), kits::BlurView::Style::light);
    // In dark style a light frost would lay a pale band over the dark screen.
    setStyle(ui::UserInterfaceStyle::dark);
    settle(0.2);
    EXPECT_EQ(strip->style(), kits::BlurView::Style::dark);
    const auto picture = ui::Renderer::renderWindow(*window, 1);
    const auto stripFrame = frameInWindow(*strip);
    const auto pixel = picture.pixelAt(int(stripFrame.midX()), int(stripFrame.minY() + 10));
    EXPECT_LT(int(pixel.r) + int(pixel.g) + int(pixel.b), 3 * 0x40) << "the strip over the dark screen stays dark";
    setStyle(ui::UserInterfaceStyle::light);
    EXPECT_EQ(strip->style(), kits::BlurView::Style::light);
}

TEST_F(PartsTest, ProgressIsClampedToTheBar) {
    auto screen = showSample<PlainSampleScreen>();
    EXPECT_FLOAT_EQ(static_cast<float>(screen->_progressBar->progress()), 0.4F);
    struct Case {
        float value;
        float shown;
    };
    for (auto c : {Case{0.75F, 0.75F}, Case{1.5F, 1}, Case{-0.5F, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                   Case{std::numeric_limits<float>::infinity(), 1}}) {
        viewModel->progress().accept(c.value);
        settle(3);
        EXPECT_FLOAT_EQ(static_cast<float>(screen->_progressBar->progress()), c.shown) << c.value;
    }
}

// ---- emissions

TEST_F(PartsTest, TapsReachTheViewModelAndTheFlow) {
    auto screen = showSample<PlainSampleScreen>();
    std::vector<std::string> steps;
    int nextTaps = 0;
    int serviceTaps = 0;
    int closeTaps = 0;
    rx::DisposeBag bag;
    bag.insert(viewModel->steps().asObservable().subscribe(
        [&](const flow::Step& step) { steps.push_back(step.description()); }));
    bag.insert(viewModel->tappedNextButton().asObservable().subscribe([&](std::monostate) { ++nextTaps; }));
    bag.insert(viewModel->tapped().asObservable().subscribe([&](std::monostate) { ++serviceTaps; }));
    bag.insert(viewModel->tappedToClose().asObservable().subscribe([&](std::monostate) { ++closeTaps; }));

    ui::testing::Driver driver;
    driver.tap("qev.next");
    driver.tap("qev.customerService");
    driver.tap("qev.language");
    driver.tap("qev.language");
    driver.tap("qev.close");
    EXPECT_EQ(nextTaps, 1);
    EXPECT_EQ(serviceTaps, 0) << "the button part emits the step itself";
    EXPECT_EQ(closeTaps, 1);
    EXPECT_EQ(steps,
              (std::vector<std::string>{"QEVStep.customerService", "QEVStep.selectLanguage", "QEVStep.selectLanguage"}))
        << "the full-screen close emits no step";
    EXPECT_EQ(driver.find("qev.topProgress"), screen->_progressBar);
}

// ---- lifetime

TEST_F(PartsTest, ScreensAreFreedWhenPoppedOrDismissed) {
    auto root = std::make_shared<ui::ViewController>();
    auto navigation = qev::NavigationContoller::make(root);
    show(navigation);

    std::weak_ptr<PlainSampleScreen> plain;
    std::weak_ptr<ScrollSampleScreen> scrolled;
    std::weak_ptr<SampleViewModel> model;
    {
        auto viewModel = std::make_shared<SampleViewModel>();
        model = viewModel;
        auto screen = PlainSampleScreen::instantiate(viewModel, ThemeServices{});
        plain = screen;
        navigation->pushViewController(screen, true);
    }
    settle(3);
    ui::Keyboard::shared().show();
    ui::Keyboard::shared().hide();
    navigation->popViewController(true);
    settle(3);
    EXPECT_TRUE(plain.expired()) << "a popped screen is freed";
    EXPECT_TRUE(model.expired()) << "and its view model";

    {
        auto screen = ScrollSampleScreen::instantiate(std::make_shared<SampleViewModel>(), ThemeServices{});
        scrolled = screen;
        root->present(qev::NavigationContoller::make(screen), true);
    }
    settle(3);
    ASSERT_FALSE(scrolled.expired());
    root->dismiss(true);
    settle(3);
    EXPECT_TRUE(scrolled.expired()) << "a dismissed screen is freed";
}

// ---- bad input

TEST_F(PartsTest, AMissingPartImageIsTheCataloguesClearError) {
    const auto empty = home / "empty.bundle";
    std::filesystem::create_directories(empty / "Assets");
    qev::R::setBundlePath(empty);
    auto screen = PlainSampleScreen::instantiate(std::make_shared<SampleViewModel>(), ThemeServices{});
    try {
        screen->loadViewIfNeeded();
        ADD_FAILURE() << "no error";
    } catch (const qev::FatalError& error) {
        EXPECT_NE(std::string(error.what()).find("is not existed"), std::string::npos) << error.what();
    }
    qev::R::setBundlePath({});
}

}  // namespace screen6_parts_test
