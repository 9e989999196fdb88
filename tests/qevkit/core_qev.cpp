#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Define/FontRegistration.h"
#include "Interface/QEV.h"
#include "Manager/KeyboardManagerSwitch.h"
#include "Manager/Navigation/NavigationManager.h"
#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "ui/Application.h"
#include "ui/WindowRoot.h"

// A named namespace, so that test files can share a unity translation unit.
namespace core_qev_tests {

class CoreQEVTest : public ::testing::Test {
protected:
    void SetUp() override {
        qev::KeyboardManagerSwitch::setHandler([this](bool enable) { switched.push_back(enable); });
        foundation::Logger::shared().setSink(
            [this](foundation::Logger::Level, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        foundation::Logger::shared().setSink(nullptr);
        qev::KeyboardManagerSwitch::setHandler(nullptr);
        qev::KeyboardManagerSwitch::setEnable(false);
    }
    std::vector<bool> switched;
    std::vector<std::string> lines;
};

TEST_F(CoreQEVTest, CreatingRegistersFontsAndTouchesNothingElse) {
    qev::KeyboardManagerSwitch::setEnable(false);
    switched.clear();
    qev::QEV::shared();
    EXPECT_TRUE(qev::FontRegistration::shared().fontsRegistered());
    EXPECT_TRUE(switched.empty());
    EXPECT_FALSE(qev::KeyboardManagerSwitch::enable());
    EXPECT_EQ(&qev::QEV::shared(), &qev::QEV::shared());
}

// Without a host window there is nothing to take over: each entry call
// switches the keyboard manager on and, on the main queue, reports that no
// journey starts, instead of crashing.
TEST_F(CoreQEVTest, EntriesWithoutAWindowSwitchTheKeyboardManagerOnAndStartNothing) {
    dispatch::MainQueue::shared().reset();
    dispatch::MainQueue::shared().useVirtualClock();
    ui::Application::shared().reset();
    qev::QEV::shared().launch();
    qev::QEV::shared().launch();
    qev::QEV::shared().gotoSettings();
    EXPECT_EQ(switched, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(qev::KeyboardManagerSwitch::enable());
    dispatch::MainQueue::shared().drain();
    const std::string warning =
        "NavigationManager: the host has no window with a root view controller; no journey starts";
    EXPECT_EQ(lines, (std::vector<std::string>{warning, warning, warning}));
    EXPECT_EQ(qev::NavigationManager::shared().window(), nullptr);
    dispatch::MainQueue::shared().reset();
}

}  // namespace core_qev_tests
