#pragma once

// Shared by the screen-framework tests: a clean main queue on the virtual
// clock, the default device (390 x 844, safe area 47 / 34), a clean
// application and bar appearance, the module's fonts, Korean as the
// language and light as the style; stand-in service bundles (the flows'
// own come later) and small helpers to put a screen in a key window.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Define/UIFont.h"
#include "Manager/Navigation/Flow/HasServices.h"
#include "Manager/ThemeMananger.h"
#include "Manager/UIScreen.h"
#include "Util/Localize.h"
#include "dispatch/MainQueue.h"
#include "foundation/Application.h"
#include "foundation/Logger.h"
#include "foundation/UserDefaults.h"
#include "gfx/Image.h"
#include "ui/AnimationEngine.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/EventDispatcher.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"
#include "ui/testing/Driver.h"

namespace screen6test {

// A service bundle that holds the theme service only, as every bundle does.
struct ThemeServices : qev::HasThemeService {
    qev::ThemeMananger& themeService() const override { return qev::ThemeMananger::shared(); }
};

// Two images showing the same pixels (decoded apart or not).
inline bool samePicture(const std::optional<gfx::Image>& a, const gfx::Image& b) {
    if (!a || a->isEmpty() || b.isEmpty()) return false;
    if (a->pixelWidth() != b.pixelWidth() || a->pixelHeight() != b.pixelHeight()) return false;
    for (int y = 0; y < b.pixelHeight(); ++y) {
        for (int x = 0; x < b.pixelWidth(); ++x) {
            if (!(a->pixelAt(x, y) == b.pixelAt(x, y))) return false;
        }
    }
    return true;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        main().reset();
        main().useVirtualClock(0.0);
        ui::Device::current().reset();
        ui::Application::shared().reset();
        ui::EventDispatcher::install();
        ui::AnimationEngine::shared();
        ui::View::setAnimationsEnabled(true);
        ui::Keyboard::shared().reset();
        ui::NavigationBar::resetAppearance();
        qev::UIFont::registerFontsIfNeeded();
        foundation::Logger::shared().setSink([this](foundation::Logger::Level level, std::string_view message) {
            if (level >= foundation::Logger::Level::warning) logged.emplace_back(message);
        });
        home = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "screen6" / "home" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        foundation::Application::setHomeDirectory(home);
        foundation::UserDefaults::resetStandard();
        qev::Localize::setCurrentLanguage("ko");
        qev::UIScreen::main().traitCollectionDidChange(gfx::Style::light);
    }
    void TearDown() override {
        window.reset();
        ui::Application::shared().reset();
        ui::Keyboard::shared().reset();
        ui::NavigationBar::resetAppearance();
        qev::UIScreen::main().traitCollectionDidChange(gfx::Style::light);
        foundation::UserDefaults::resetStandard();
        foundation::Application::setHomeDirectory({});
        ui::Device::current().reset();
        // Drops what is left unrun: it may refer to the test's locals.
        main().reset();
        foundation::Logger::shared().setSink(nullptr);
    }

    static dispatch::MainQueue& main() { return dispatch::MainQueue::shared(); }

    // Makes `root` the root of a new key window and lets it appear.
    void show(const std::shared_ptr<ui::ViewController>& root) {
        window = ui::WindowRoot::make();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }
    // Runs what is due and lets transitions and animations end.
    void settle(double seconds = 1) {
        main().advance(seconds);
        if (window) window->layoutIfNeeded();
    }
    // Light or dark, as the toolkit and the theme service see it.
    void setStyle(ui::UserInterfaceStyle style) {
        ui::testing::Driver().setStyle(style);
        qev::UIScreen::main().traitCollectionDidChange(style == ui::UserInterfaceStyle::dark ? gfx::Style::dark
                                                                                             : gfx::Style::light);
    }
    // A view's frame in window coordinates.
    static gfx::Rect frameInWindow(const ui::View& view) { return view.convertTo(view.bounds(), nullptr); }

    std::shared_ptr<ui::WindowRoot> window;
    std::vector<std::string> logged;
    std::filesystem::path home;
};

}  // namespace screen6test
