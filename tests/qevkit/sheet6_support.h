#pragma once

// Shared by the sheet tests: a key window whose root is a plain screen (the
// parent of the sheets), the device's default profile (390 x 844, bottom
// inset 34), the event dispatcher and the animation engine on a fresh
// virtual timeline, and a sheet that records its hooks and animations.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Component/ViewController/BottomSheet/BottomSheetController.h"
#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Define/UIFont.h"
#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "ui/AnimationEngine.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/EventDispatcher.h"
#include "ui/Keyboard.h"
#include "ui/Layer.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"
#include "ui/testing/Driver.h"

namespace sheet6test {

// One call of bottomSheetControllerAnimate.
struct AnimateCall {
    qev::BottomSheetController::Action action;
    double duration;
};

// Records what a sheet hears; `Base` is the sheet class under test.
template <class Base>
class Recording : public Base {
public:
    using Action = qev::BottomSheetController::Action;

    void bottomSheetControllerWillMove(double point) override { hooks.push_back("willMove " + text(point)); }
    void bottomSheetControllerDidMove(double point) override { hooks.push_back("didMove " + text(point)); }
    void bottomSheetControllerDidDrag(double point) override {
        hooks.push_back("didDrag " + text(point));
        Base::bottomSheetControllerDidDrag(point);
    }
    void bottomSheetControllerAnimate(Action action, double duration, std::function<void()> animations,
                                      std::function<void(bool)> completion) override {
        animations_.push_back({action, duration});
        Base::bottomSheetControllerAnimate(action, duration, std::move(animations), std::move(completion));
    }

    // The last move that was asked for with a duration above 0.
    std::optional<double> lastTimedMove() const {
        for (auto it = animations_.rbegin(); it != animations_.rend(); ++it) {
            if (it->action == Action::move && it->duration > 0) return it->duration;
        }
        return std::nullopt;
    }

    static std::string text(double v) {
        const double rounded = std::round(v * 100) / 100;
        std::string s = std::to_string(rounded);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    std::vector<std::string> hooks;
    std::vector<AnimateCall> animations_;
};

// The general sheet with hooks a test may set.
class TestSheet : public Recording<qev::BottomSheetController> {
public:
    gfx::Size bottomSheetControllerPreferredSize() override {
        return preferredSize ? *preferredSize : BottomSheetController::bottomSheetControllerPreferredSize();
    }
    std::vector<double> bottomSheetControllerMiddleStickyPoints() override { return middle; }
    double bottomSheetControllerBounceOffset() override { return bounce; }

    std::optional<gfx::Size> preferredSize;
    std::vector<double> middle;
    double bounce = 0;
};

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.reset();
        main.useVirtualClock(0.0);
        ui::Device::current().reset();
        ui::Application::shared().reset();
        ui::EventDispatcher::install();
        ui::Layer::setAnimationEngine(&ui::AnimationEngine::shared());
        ui::View::setAnimationsEnabled(true);
        ui::Keyboard::shared().reset();
        qev::UIFont::registerFontsIfNeeded();
        foundation::Logger::shared().setSink([this](foundation::Logger::Level level, std::string_view line) {
            if (level >= foundation::Logger::Level::warning) warnings.emplace_back(line);
        });
        window = ui::WindowRoot::make();
        parent = std::make_shared<ui::ViewController>();
        window->setRootViewController(parent);
        window->makeKeyAndVisible();
        main.drain();
        window->layoutIfNeeded();
    }
    void TearDown() override {
        parent.reset();
        window.reset();
        ui::Application::shared().reset();
        ui::Keyboard::shared().reset();
        ui::Device::current().reset();
        main.reset();
        foundation::Logger::shared().setSink(nullptr);
    }

    // Attaches without animation, at `initial` (the default point when
    // none), and lets every animation end.
    template <class Sheet>
    void attach(const std::shared_ptr<Sheet>& sheet, std::optional<double> initial = std::nullopt) {
        qev::UIViewController::addBottomSheetController(parent, sheet, initial, false);
        settle();
    }
    void settle(double seconds = 1) { main.advance(seconds); }

    // The sheet's visible height: from its top edge down to the parent's
    // bottom edge (the model value, final at once).
    double visible(const std::shared_ptr<qev::BottomSheetController>& sheet) const {
        window->layoutIfNeeded();
        return parent->view()->frame().size.height - sheet->view()->frame().origin.y;
    }

    // `view`'s frame in the window's coordinates (after a layout pass).
    gfx::Rect windowFrame(const ui::View& view) const {
        window->layoutIfNeeded();
        return view.convertTo(view.bounds(), nullptr);
    }

    // A finger on the sheet moved by `dy` at `speed` points per second and
    // lifted (the pan then reads that speed).
    void drag(const std::shared_ptr<qev::BottomSheetController>& sheet, double dy, double speed) {
        driver.drag(sheet->view(), 0, dy, speed);
    }

    dispatch::MainQueue& main = dispatch::MainQueue::shared();
    std::shared_ptr<ui::WindowRoot> window;
    std::shared_ptr<ui::ViewController> parent;
    ui::testing::Driver driver;
    std::vector<std::string> warnings;
};

}  // namespace sheet6test
