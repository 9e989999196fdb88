/*
 * Runs the notification manager's banners and its splash and loading overlays against a test
 * window, moving time forward by hand and then inspecting the views. Progress values and text
 * messages both end up in the one shared MessageBanner, so either kind can be the current banner.
 * The overlays are views the manager creates, puts on the key window and hands out again on later
 * calls. Time has to be advanced before the banners and the delayed splash content are checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Manager/NotiManager.h"
#include "alert7_support.h"
#include "kits/MessageBanner.h"
#include "kits/MessageView.h"
#include "ui/GradientLayer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace alert7_banners_overlays_test {

using alert7test::PopupTest;

// A manager of its own per case: the overlays it makes are kept for its
// life, so the shared one would carry them from case to case.
class FreshNotiManager : public qev::NotiManager {
public:
    FreshNotiManager() = default;
};

class NotiManagerBannerTest : public PopupTest {
protected:
    // The banner presenter is shared by all managers, so this reports whatever is on screen,
    // whichever manager asked for it. It is null when nothing is shown.
    std::shared_ptr<ui::View> currentBanner() const { return kits::MessageBanner::shared().current(); }
};

// 0.1 and 0.9 themselves show the banner; below or above hides every
// banner, text banners too; a value inside only moves the bar.
TEST_F(NotiManagerBannerTest, ProgressBannerThresholds) {
    FreshNotiManager manager;
    // No value has been sent yet, so the stream's starting value must not bring up the bar.
    advance(0.1);
    EXPECT_TRUE(manager.isHiddenProgressBar());
    EXPECT_EQ(currentBanner(), nullptr);

    manager.progress().accept(0.5f);
    advance(0.5);
    EXPECT_FALSE(manager.isHiddenProgressBar());
    EXPECT_EQ(currentBanner(), manager.notiProgressView());
    EXPECT_FLOAT_EQ(manager.notiProgressView()->progress().value(), 0.5f);

    manager.progress().accept(0.6f);
    advance(0.5);
    // The value moved inside the range, so the same view stays up and just its progress changes.
    EXPECT_EQ(currentBanner(), manager.notiProgressView());
    EXPECT_FLOAT_EQ(manager.notiProgressView()->progress().value(), 0.6f);

    manager.progress().accept(0.95f);
    advance(1);
    EXPECT_TRUE(manager.isHiddenProgressBar());
    EXPECT_EQ(currentBanner(), nullptr);

    struct Case {
        float value;
        bool shown;
    };
    // The values alternate between shown and hidden, starting from the state hidden by 0.95, so
    // each one has to cause a real change. The pairs 0.1 / 0.09 and 0.9 / 0.91 test the two sides
    // of each limit.
    for (const auto& c : {Case{0.1f, true}, Case{0.09f, false}, Case{0.9f, true}, Case{0.91f, false}}) {
        manager.progress().accept(c.value);
        advance(1);
        EXPECT_EQ(!manager.isHiddenProgressBar(), c.shown) << c.value;
        EXPECT_EQ(currentBanner() != nullptr, c.shown) << c.value;
    }

    manager.showMessage("hello");
    advance(1);
    ASSERT_NE(currentBanner(), nullptr);
    // The value before this, 0.91, was already outside the range. Hiding therefore follows from
    // the new value itself and not from crossing a limit.
    manager.progress().accept(0.0f);
    advance(1);
    EXPECT_EQ(currentBanner(), nullptr) << "a value outside hides the text banner too";

    const auto& config = manager.progressMessageConfig();
    // The bar has no timeout and cannot be dismissed by a gesture, so it stays until a progress
    // value outside the range takes it away.
    EXPECT_TRUE(config.duration.isForever());
    EXPECT_FALSE(config.interactiveHide);
    EXPECT_EQ(config.presentationContext.windowLevel, ui::WindowLevel::statusBar);
}

TEST_F(NotiManagerBannerTest, TextBannerIsAGreyCardWithoutButton) {
    FreshNotiManager manager;
    manager.showMessage("");  // empty text still lays out
    advance(1);
    // The first banner has been up for about a second, so this one waits in the queue until that
    // one has finished.
    manager.showMessage("Copied");
    advance(3);  // the first one's two seconds, then the second slides in
    // The cast gives null if nothing is showing or if the current banner is another kind of view,
    // and the ASSERT then stops before it is used.
    auto view = std::dynamic_pointer_cast<kits::MessageView>(currentBanner());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->bodyLabel()->text(), "Copied");
    EXPECT_EQ(view->backgroundView()->backgroundColor(), gfx::Color::gray());
    EXPECT_TRUE(view->button()->isHidden());
    EXPECT_EQ(kits::MessageBanner::shared().currentWindow()->windowLevel(), ui::WindowLevel::statusBar);
}

// Made on the first show, laid over the key window, only hidden and shown
// again afterwards; the splash's gradient comes 0.05 s later with the frame
// the view had then.
TEST_F(NotiManagerBannerTest, SplashAndLoadingOverlaysShowAndHide) {
    FreshNotiManager manager;
    // Hiding before anything was shown must neither fail nor create a view.
    manager.hideSpalshView();
    manager.hideLoadingView();
    EXPECT_EQ(manager.splashBackgroundView(), nullptr);

    manager.showSplashView();
    auto splash = manager.splashBackgroundView();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->superview(), window);
    // The two steps add up to 0.06 s and so fall on either side of the 0.05 s delay: at 0.04 the
    // view is still empty, at 0.06 it has its content.
    advance(0.04);
    EXPECT_TRUE(splash->subviews().empty()) << "the logo comes with the gradient";
    advance(0.02);
    EXPECT_EQ(splash->frame(), window->bounds());
    ASSERT_FALSE(splash->subviews().empty());
    auto logo = std::dynamic_pointer_cast<ui::ImageView>(splash->subviews().back());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->frame().size, gfx::Size(200, 54));
    std::shared_ptr<ui::GradientLayer> gradient;
    // The gradient is searched for by type, so its position among the sublayers does not matter.
    for (const auto& layer : splash->layer()->sublayers()) {
        if (auto g = std::dynamic_pointer_cast<ui::GradientLayer>(layer)) gradient = g;
    }
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->colors().size(), 2u);
    // Both points have y = 0.5, so the colours run horizontally, changing between a quarter and
    // three quarters of the width.
    EXPECT_EQ(gradient->startPoint(), gfx::Point(0.25, 0.5));
    EXPECT_EQ(gradient->endPoint(), gfx::Point(0.75, 0.5));

    manager.hideSpalshView();
    EXPECT_TRUE(splash->isHidden());
    // The second show has to reveal the existing view, as a new one would leave the first behind
    // in the window.
    manager.showSplashView();
    EXPECT_EQ(manager.splashBackgroundView(), splash) << "one splash view";
    EXPECT_FALSE(splash->isHidden());

    manager.showLoadingView();
    auto loading = manager.loadingBackgroundView();
    ASSERT_NE(loading, nullptr);
    advance(0.1);
    EXPECT_EQ(loading->frame(), window->bounds());
    std::shared_ptr<ui::Label> label;
    for (const auto& view : loading->subviews()) {
        if (auto l = std::dynamic_pointer_cast<ui::Label>(view)) label = l;
    }
    ASSERT_NE(label, nullptr);
    // The comparison is exact, including the line break and the space at the end.
    EXPECT_EQ(label->attributedText()->string(), "데이터를 불러오고 있어요\n잠시만 기다려 주세요 ");
    EXPECT_EQ(label->textColor(), qev::UIColor::sub::one::light());
    EXPECT_DOUBLE_EQ(label->frame().size.height, 48);
    // 422 is the middle of the 844-point-high window, so the label's top belongs 87 points below
    // it, at 509.
    EXPECT_DOUBLE_EQ(label->frame().minY(), 422 + 27 + 60);
    manager.hideLoadingView();
    EXPECT_TRUE(loading->isHidden());
    manager.showLoadingView();
    EXPECT_EQ(manager.loadingBackgroundView(), loading);
    EXPECT_FALSE(loading->isHidden());
}

// Without a key window nothing is made (a warning says so), and a later
// call, with a window, shows the overlay.
TEST_F(NotiManagerBannerTest, NoKeyWindowMakesNothingUntilThereIsOne) {
    FreshNotiManager manager;
    // The test's own references go first and the application is reset after them, so no key window
    // is left for the manager to find.
    screen.reset();
    window.reset();
    ui::Application::shared().reset();
    manager.showSplashView();
    manager.showLoadingView();
    advance(0.1);
    EXPECT_EQ(manager.splashBackgroundView(), nullptr);
    EXPECT_EQ(manager.loadingBackgroundView(), nullptr);
    // Two calls were refused and each logged one warning. The size is asserted because the next
    // line reads the first entry.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("no key window"), std::string::npos);

    auto later = ui::WindowRoot::make();
    later->makeKeyAndVisible();
    // The same manager is used again: the refused calls must not have marked the overlays as made.
    manager.showSplashView();
    manager.showLoadingView();
    ASSERT_NE(manager.splashBackgroundView(), nullptr);
    EXPECT_EQ(manager.splashBackgroundView()->superview(), later);
    EXPECT_EQ(manager.loadingBackgroundView()->superview(), later);
    // Lets the splash's delayed step run while the manager and the window still exist.
    advance(0.1);
}

}  // namespace alert7_banners_overlays_test
