/*
 * Checks how the parts of a sample screen behave once it is shown. In one direction a test sends
 * values into the view model's relays, or changes the language or the interface style, and reads
 * the views. In the other it taps views by identifier and counts what reaches the view model and
 * its steps. The last tests cover when screens are freed and what a missing image does at load.
 * Language and bundle path are set through static calls and not on a screen, so they act beyond
 * the screen under test.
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
namespace screen6_part_bindings_test {

using screen6test::PlainSampleScreen;
using screen6test::SampleViewModel;
using screen6test::PartsTest;
using screen6test::ScrollSampleScreen;
using screen6test::ThemeServices;

// ---- bindings, language and style

TEST_F(PartsTest, TitlesFollowTheRelayAndTheLanguage) {
    // Both texts are in place once the screen is shown, before this test touches a relay. Later
    // checks rely on these starting values to tell a kept text from a replaced one.
    auto screen = showSample<PlainSampleScreen>();
    const auto& title = screen->_titleLabel;
    ASSERT_TRUE(title->attributedText());
    EXPECT_EQ(title->text(), "계좌번호를 입력해 주세요");
    EXPECT_DOUBLE_EQ(title->attributedText()->attributes(0).paragraphStyle->lineHeightMultiple, 1.16);
    EXPECT_EQ(screen->_nextButton->currentTitle(), "다음");

    // An absent title and an empty one are different inputs: nullopt leaves the label alone, while
    // an empty string replaces its text.
    viewModel->relayTitle().accept(std::nullopt);
    EXPECT_EQ(title->text(), "계좌번호를 입력해 주세요") << "clearing the relay keeps the last text";
    viewModel->relayTitle().accept(std::string(""));
    // The "?" stands in for a label without any text, so a missing text fails here and isn't taken
    // for an empty one.
    EXPECT_EQ(title->text().value_or("?"), "") << "an empty title is shown empty";
    viewModel->relayTitle().accept(std::string("Please enter your name"));
    // The two relays differ. A new title is shown when it is sent, but a new Next title is only
    // picked up by the language change below, which then turns the button to "Confirm".
    viewModel->nextButtonTitle().accept(std::string("Confirm"));
    EXPECT_EQ(screen->_nextButton->currentTitle(), "다음") << "a new Next key waits for a language change";

    qev::Localize::setCurrentLanguage("en");
    EXPECT_EQ(title->text(), "Please enter your name");
    // Checked again because the label now holds a new attributed string, and the line height has
    // to be applied each time one is built.
    EXPECT_DOUBLE_EQ(title->attributedText()->attributes(0).paragraphStyle->lineHeightMultiple, 1.16);
    EXPECT_EQ(screen->_nextButton->currentTitle(), "Confirm");
    EXPECT_NE(ui::testing::Driver().findByText("Customer service"), nullptr);
    settle();
    // front() is evaluated only when the check fails, that is when there is an entry, so it is
    // never called on an empty log.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

// Both relays are cleared before the screen exists, so the language change finds nothing to
// translate. The title may then be absent or empty, and the check accepts either. The button is
// held to the stricter rule and must have no title at all.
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

    // The disabled colour is the same in both styles, while the enabled one differs. The switch to
    // dark therefore leaves the button unchanged, and only enabling it again brings out the dark
    // style's green.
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
    // The strip isn't exposed by the screen, so it is reached as the superview of the progress
    // bar. A null result means that the bar no longer sits directly on a BlurView.
    auto strip = std::dynamic_pointer_cast<kits::BlurView>(screen->_progressBar->superview());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->style(), kits::BlurView::Style::light);
    // In dark style a light frost would lay a pale band over the dark screen.
    setStyle(ui::UserInterfaceStyle::dark);
    settle(0.2);
    EXPECT_EQ(strip->style(), kits::BlurView::Style::dark);
    const auto picture = ui::Renderer::renderWindow(*window, 1);
    const auto stripFrame = frameInWindow(*strip);
    // Samples the middle of the strip, 10 below its top. The progress bar lies 50 below the top,
    // so its colour can't affect the pixel.
    const auto pixel = picture.pixelAt(int(stripFrame.midX()), int(stripFrame.minY() + 10));
    // The limit is 3 * 64 = 192 for the three channels together, an average below 64 out of 255.
    EXPECT_LT(int(pixel.r) + int(pixel.g) + int(pixel.b), 3 * 0x40) << "the strip over the dark screen stays dark";
    setStyle(ui::UserInterfaceStyle::light);
    EXPECT_EQ(strip->style(), kits::BlurView::Style::light);
}

TEST_F(PartsTest, ProgressIsClampedToTheBar) {
    auto screen = showSample<PlainSampleScreen>();
    // Cast to float, the type the relay carries, so that both sides are rounded alike.
    EXPECT_FLOAT_EQ(static_cast<float>(screen->_progressBar->progress()), 0.4F);
    struct Case {
        float value;
        float shown;
    };
    // Covers a value inside the range, one on either side of it, and two that aren't finite. NaN
    // needs care because it compares false with both limits, so a simple range check can let it
    // through; it must show as 0. Infinity clamps to 1 in the same way as 1.5.
    for (auto c : {Case{0.75F, 0.75F}, Case{1.5F, 1}, Case{-0.5F, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                   Case{std::numeric_limits<float>::infinity(), 1}}) {
        viewModel->progress().accept(c.value);
        // The bar is read only after this wait, so the check is of the value it comes to rest at.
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
    // Declared after the counters and the step list, so it is destroyed first. The subscriptions
    // end before the locals that their lambdas refer to.
    rx::DisposeBag bag;
    bag.insert(viewModel->steps().asObservable().subscribe(
        [&](const flow::Step& step) { steps.push_back(step.description()); }));
    bag.insert(viewModel->tappedNextButton().asObservable().subscribe([&](std::monostate) { ++nextTaps; }));
    bag.insert(viewModel->tapped().asObservable().subscribe([&](std::monostate) { ++serviceTaps; }));
    bag.insert(viewModel->tappedToClose().asObservable().subscribe([&](std::monostate) { ++closeTaps; }));

    ui::testing::Driver driver;
    driver.tap("qev.next");
    driver.tap("qev.customerService");
    // Tapped twice on purpose: the list below expects two selectLanguage steps, so an equal step
    // in succession must not be swallowed.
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
        // Hides the fixture's viewModel, which would otherwise keep a reference. When the block
        // ends, the navigation stack is the only owner this test leaves for the screen, and the
        // weak pointers can show when it goes.
        auto viewModel = std::make_shared<SampleViewModel>();
        model = viewModel;
        auto screen = PlainSampleScreen::instantiate(viewModel, ThemeServices{});
        plain = screen;
        navigation->pushViewController(screen, true);
    }
    settle(3);
    // Puts the loaded screen through its keyboard handling once. A lasting strong reference made
    // there would keep the screen alive and fail the check after the pop.
    ui::Keyboard::shared().show();
    ui::Keyboard::shared().hide();
    navigation->popViewController(true);
    // The pop is animated, and the transition may still hold the screen until it has finished.
    settle(3);
    EXPECT_TRUE(plain.expired()) << "a popped screen is freed";
    EXPECT_TRUE(model.expired()) << "and its view model";

    {
        auto screen = ScrollSampleScreen::instantiate(std::make_shared<SampleViewModel>(), ThemeServices{});
        scrolled = screen;
        root->present(qev::NavigationContoller::make(screen), true);
    }
    settle(3);
    // The screen must be alive while it is presented. Without this check, one freed too early
    // would pass the expiry test below.
    ASSERT_FALSE(scrolled.expired());
    root->dismiss(true);
    settle(3);
    EXPECT_TRUE(scrolled.expired()) << "a dismissed screen is freed";
}

// ---- bad input

TEST_F(PartsTest, AMissingPartImageIsTheCataloguesClearError) {
    // The bundle exists and has its Assets folder, but the folder is empty, so the lookup fails on
    // the image itself and not on a missing directory.
    const auto empty = home / "empty.bundle";
    std::filesystem::create_directories(empty / "Assets");
    // Must be set before loading, since the part images are looked up in loadViewIfNeeded().
    qev::R::setBundlePath(empty);
    auto screen = PlainSampleScreen::instantiate(std::make_shared<SampleViewModel>(), ThemeServices{});
    try {
        screen->loadViewIfNeeded();
        ADD_FAILURE() << "no error";
    } catch (const qev::FatalError& error) {
        // Only a fragment of the message is required; the whole text is printed if the fragment
        // isn't found.
        EXPECT_NE(std::string(error.what()).find("is not existed"), std::string::npos) << error.what();
    }
    // The path outlives this test, so it is replaced here and later tests don't look in the empty
    // bundle.
    qev::R::setBundlePath({});
}

}  // namespace screen6_part_bindings_test
