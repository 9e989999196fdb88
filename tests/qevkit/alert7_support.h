#pragma once

// Shared by the popup, banner, overlay and toast tests: every case starts on
// a fresh virtual timeline with the default device, a clean application
// whose key window shows a plain root screen, the keyboard down, the
// module's fonts registered and the captions in English. Warnings of the
// logger are collected. Pictures go under the test output folder, each
// judged by the audit.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Component/Views/Popup/AlertDialog.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Util/Localize.h"
#include "dispatch/MainQueue.h"
#include "foundation/Application.h"
#include "foundation/Logger.h"
#include "foundation/UserDefaults.h"
#include "kits/MessageBanner.h"
#include "render_audit.h"
#include "ui/AnimationEngine.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/EventDispatcher.h"
#include "ui/Keyboard.h"
#include "ui/Renderer.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"
#include "ui/testing/Driver.h"

namespace alert7test {

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.reset();
        main.useVirtualClock(0.0);
        ui::Device::current().reset();
        ui::Application::shared().reset();
        ui::EventDispatcher::install();
        ui::AnimationEngine::shared();
        ui::View::setAnimationsEnabled(true);
        ui::Keyboard::shared().reset();
        qev::UIFont::registerFontsIfNeeded();
        foundation::Logger::shared().setSink([this](foundation::Logger::Level level, std::string_view message) {
            if (level >= foundation::Logger::Level::warning) logged.emplace_back(message);
        });
        home = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "popup-home";
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        foundation::Application::setHomeDirectory(home);
        foundation::UserDefaults::resetStandard();
        qev::Localize::setCurrentLanguage("en");
        screen = std::make_shared<ui::ViewController>();
        window = ui::WindowRoot::make();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        main.drain();
    }
    void TearDown() override {
        // A hidden banner slides out first: let it finish while the queue
        // still runs, or it stays the shared presenter's current banner
        // through the next test.
        kits::MessageBanner::shared().hideAll();
        advance(kits::MessageBanner::hideDuration);
        ui::Keyboard::shared().reset();
        screen.reset();
        window.reset();
        ui::Application::shared().reset();
        ui::Device::current().reset();
        main.reset();
        foundation::UserDefaults::resetStandard();
        foundation::Application::setHomeDirectory({});
        foundation::Logger::shared().setSink(nullptr);
    }

    // Moves the clock by `seconds`, firing what is due on the way.
    void advance(double seconds) {
        const double t = main.now() + seconds;
        for (int i = 0; i < 4 && main.now() < t; ++i) main.advance(t - main.now());
        main.drain();
    }

    // The popup the root screen presents, if any.
    std::shared_ptr<qev::AlertDialog> presentedPopup() const {
        return std::dynamic_pointer_cast<qev::AlertDialog>(screen->presentedViewController());
    }

    static gfx::Rect windowFrame(const ui::View& view) { return view.convertTo(view.bounds(), nullptr); }

    // Settles every animation, then writes `<folder>/<name>_light.png` and
    // `_dark.png` of every window, and audits each (render_audit.h).
    void shoot(const std::string& folderName, const std::string& name) {
        advance(2);
        const auto folder = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / folderName;
        std::filesystem::create_directories(folder);
        for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
            driver.setStyle(style);
            advance(0.5);
            const auto path = folder / (name + (style == ui::UserInterfaceStyle::light ? "_light.png" : "_dark.png"));
            driver.snapshot(path.string(), 2);
            EXPECT_GT(std::filesystem::file_size(path), 0u) << path;
            rendertest::judge(driver, folderName, name, qev::Localize::currentLanguage(), style);
        }
        driver.setStyle(ui::UserInterfaceStyle::light);
    }

    dispatch::MainQueue& main = dispatch::MainQueue::shared();
    std::filesystem::path home;
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::WindowRoot> window;
    ui::testing::Driver driver;
    std::vector<std::string> logged;
};

}  // namespace alert7test
