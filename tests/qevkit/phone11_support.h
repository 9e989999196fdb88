#pragma once

// Shared by the phone and call verification tests: a fresh virtual
// timeline, the user state as a new process has it (nothing chosen, not
// verified), the service bundles built from the shared managers, and a
// recorder of the steps a stepper emits (case names, and the steps
// themselves for their payloads).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "Manager/Navigation/SharedServices.h"
#include "Manager/ThemeMananger.h"
#include "Manager/UserManager.h"
#include "Util/Localize.h"
#include "flow/Stepper.h"
#include "rx/DisposeBag.h"
#include "screen6_support.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/testing/Driver.h"

namespace phone11test {

inline qev::PhoneAuthServices phoneServices() {
    return qev::sharedServices<qev::PhoneAuthServices>();
}
inline qev::ARSAuthServices arsServices() {
    return qev::sharedServices<qev::ARSAuthServices>();
}

// Every step a stepper emits, in order.
class StepRecorder {
public:
    explicit StepRecorder(const flow::Stepper& stepper) {
        stepper.steps()
            .asObservable()
            .subscribe([this](const flow::Step& step) { steps.push_back(step); })
            .disposed(bag_);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& s : steps) out.push_back(s.description());
        return out;
    }
    std::vector<flow::Step> steps;

private:
    ::rx::DisposeBag bag_;
};

class PhoneTest : public screen6test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        resetUserState();
    }
    void TearDown() override {
        resetUserState();
        ScreenTest::TearDown();
    }
    // Moves the clock by `seconds`, firing what is due on the way.
    void advance(double seconds) { main().advance(seconds); }

    // Puts `screen` on a navigation controller in a new key window.
    std::shared_ptr<ui::NavigationController> showInNavigation(const std::shared_ptr<ui::ViewController>& screen) {
        auto navigation = ui::NavigationController::make(screen);
        show(navigation);
        return navigation;
    }

    // Writes the window light and dark, in Korean and English, under
    // <output>/phone11/<name>_<ko|en>_<light|dark>.png.
    void shoot(const std::string& name) {
        const auto folder = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "phone11";
        std::filesystem::create_directories(folder);
        for (const char* language : {"ko", "en"}) {
            qev::Localize::setCurrentLanguage(language);
            for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
                setStyle(style);
                settle(2);
                const auto path = folder / (name + "_" + language +
                                            (style == ui::UserInterfaceStyle::light ? "_light.png" : "_dark.png"));
                ui::testing::Driver().snapshot(path.string(), 1);
                EXPECT_TRUE(std::filesystem::exists(path)) << path;
            }
        }
        setStyle(ui::UserInterfaceStyle::light);
        qev::Localize::setCurrentLanguage("ko");
        settle();
    }
    static void resetUserState() {
        qev::UserManager::shared().rx().selectedCarrier().accept(std::nullopt);
        qev::UserManager::shared().rx().isAlreadyAuthenticated().accept(false);
    }
};

// A screen in a navigation controller that sheets are attached to.
class PhoneSheetTest : public PhoneTest {
protected:
    void SetUp() override {
        PhoneTest::SetUp();
        below = std::make_shared<ui::ViewController>();
        navigation = showInNavigation(below);
    }
    void attach(const std::shared_ptr<qev::BottomSheetController>& sheet) {
        qev::UIViewController::addBottomSheetController(below, sheet);
        settle(1);
    }
    void remove(const std::shared_ptr<qev::BottomSheetController>& sheet) {
        qev::UIViewController::removeBottomSheetController(below, sheet, true);
        settle(1);
    }

    ui::testing::Driver driver;
    std::shared_ptr<ui::ViewController> below;
    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace phone11test
