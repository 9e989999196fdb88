#pragma once

// Shared by the toolkit core's tests: a clean main queue and device per
// test, captured log lines, and a view with a fixed intrinsic size standing
// in for a label.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "ui/Device.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace uicoretest {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useVirtualClock();
        ui::Device::current().reset();
        foundation::Logger::shared().setSink([this](foundation::Logger::Level level, std::string_view line) {
            if (level >= foundation::Logger::Level::warning) warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        window.reset();  // before the device changes under views of the test
        foundation::Logger::shared().setSink(nullptr);
        ui::Device::current().reset();
        dispatch::MainQueue::shared().reset();
    }

    // A screen-sized window with one full-screen root view, as a screen
    // would have.
    std::shared_ptr<ui::View> makeScreen() {
        window = ui::Window::make();
        auto root = ui::View::make(window->bounds());
        window->addSubview(root);
        return root;
    }

    std::shared_ptr<ui::Window> window;
    std::vector<std::string> warnings;
};

// Stands in for a label: a fixed natural size.
class SizedView : public ui::View {
public:
    explicit SizedView(gfx::Size intrinsic = {noMetric, noMetric}) : intrinsic_(intrinsic) {}
    static constexpr double noMetric = ui::noIntrinsicMetric;

    gfx::Size intrinsicContentSize() const override { return intrinsic_; }
    void setIntrinsic(gfx::Size s) {
        intrinsic_ = s;
        invalidateIntrinsicContentSize();
    }
    std::string className() const override { return "SizedView"; }

private:
    gfx::Size intrinsic_;
};

inline std::shared_ptr<SizedView> sized(double w, double h, const std::string& id = {}) {
    auto v = std::make_shared<SizedView>(gfx::Size{w, h});
    v->setAccessibilityIdentifier(id);
    return v;
}

}  // namespace uicoretest
