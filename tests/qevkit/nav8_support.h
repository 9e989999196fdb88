#pragma once

// Shared by the navigation and journey tests: the screen-framework fixture
// plus a host of its own (a plain root screen in a key window, as the host
// application has), the module's entry calls, everything the module logs,
// and pictures of the window in light and dark under the test output
// folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Interface/QEV.h"
#include "Manager/KeyboardManagerSwitch.h"
#include "Manager/Navigation/NavigationManager.h"
#include "Manager/UserManager.h"
#include "screen6_support.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"

namespace nav8test {

class JourneyTest : public screen6test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Every line, warnings and release lines alike.
        foundation::Logger::shared().setSink(
            [this](foundation::Logger::Level, std::string_view message) { lines.emplace_back(message); });
        resetFlag();
        qev::Localize::setCurrentLanguage("en");
        hostRoot = std::make_shared<ui::ViewController>();
        show(hostRoot);
    }
    void TearDown() override {
        // A journey still showing ends with the test, so nothing of it
        // outlives the window.
        if (windowRoot() != hostRoot) qev::NavigationManager::shared().terminate();
        settle();
        hostRoot.reset();
        resetFlag();
        qev::KeyboardManagerSwitch::setEnable(false);
        ScreenTest::TearDown();
    }

    // The verified flag back to false without a value the root stepper
    // would hear (it hears every value written, an equal one too).
    static void resetFlag() {
        const auto& flag = qev::UserManager::shared().rx().isAlreadyAuthenticated();
        if (flag.value()) flag.accept(false);
    }

    void launch() {
        qev::QEV::shared().launch();
        settle();
    }
    void gotoSettings() {
        qev::QEV::shared().gotoSettings();
        settle();
    }

    std::shared_ptr<ui::ViewController> windowRoot() const { return window ? window->rootViewController() : nullptr; }
    // The journey's navigation controller at the window's root, if any.
    std::shared_ptr<ui::NavigationController> journey() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(windowRoot());
    }
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        auto navigation = journey();
        return navigation ? std::dynamic_pointer_cast<Screen>(navigation->topViewController()) : nullptr;
    }
    bool logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::size_t count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    // A light and a dark picture of the window: <output>/<folder>/<name>-light.png, -dark.png.
    void shoot(const std::string& folder, const std::string& name) {
        const auto dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / folder;
        std::filesystem::create_directories(dir);
        for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
            setStyle(style);
            settle();
            driver.snapshot(
                (dir / (name + (style == ui::UserInterfaceStyle::light ? "-light.png" : "-dark.png"))).string());
        }
        setStyle(ui::UserInterfaceStyle::light);
        settle();
    }

    ui::testing::Driver driver;
    std::shared_ptr<ui::ViewController> hostRoot;
    std::vector<std::string> lines;
};

}  // namespace nav8test
