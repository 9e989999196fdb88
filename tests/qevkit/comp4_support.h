#pragma once

// Shared by the form-control tests: every case starts on a fresh virtual
// timeline at 0 with the default device, the event dispatcher and the
// animation engine installed, the keyboard down, the module's fonts
// registered and a screen-sized window with a root view. Warnings and errors
// of the logger (unsatisfiable constraints among them) are collected.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Define/UIFont.h"
#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "gfx/Geometry.h"
#include "ui/Animation.h"
#include "ui/AnimationEngine.h"
#include "ui/ConstraintMaker.h"
#include "ui/Device.h"
#include "ui/EventDispatcher.h"
#include "ui/Keyboard.h"
#include "ui/MediaTimingFunction.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace comp4test {

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.reset();
        main.useVirtualClock(0.0);
        ui::Device::current().reset();
        ui::EventDispatcher::install();
        ui::AnimationEngine::shared();
        ui::View::setAnimationsEnabled(true);
        ui::Keyboard::shared().reset();
        qev::UIFont::registerFontsIfNeeded();
        foundation::Logger::shared().setSink([this](foundation::Logger::Level level, std::string_view message) {
            if (level >= foundation::Logger::Level::warning) logged.emplace_back(message);
        });
        window = ui::Window::make();
        root = ui::View::make(window->bounds());
        window->addSubview(root);
    }
    void TearDown() override {
        ui::Keyboard::shared().reset();
        root.reset();
        window.reset();
        ui::Device::current().reset();
        // Drops what is left unrun: it may refer to the test's locals.
        main.reset();
        foundation::Logger::shared().setSink(nullptr);
    }

    // Puts `view` in the root at `origin`, `width` wide (and `height` high
    // when given: the controls that size themselves are left their height),
    // and lays the window out.
    void place(const std::shared_ptr<ui::View>& view, gfx::Point origin, double width, double height = 0) {
        root->addSubview(view);
        view->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left.equalToSuperview().offset(origin.x);
            make.top.equalToSuperview().offset(origin.y);
            make.width.equalTo(width);
            if (height > 0) make.height.equalTo(height);
        });
        window->layoutIfNeeded();
    }

    // Moves the clock to `t` (absolute), firing what is due on the way.
    void advanceTo(double t) {
        for (int i = 0; i < 4 && main.now() < t; ++i) main.advance(t - main.now());
        main.drain();
    }
    void advance(double seconds) { advanceTo(main.now() + seconds); }

    // A tap at a point of the window, or at a point of `view` (its own
    // coordinates; its centre by default).
    void tap(gfx::Point p) { ui::EventDispatcher::tap(window, p); }
    void tapIn(const std::shared_ptr<ui::View>& view) {
        tap(view->convertTo(gfx::Point{view->bounds().midX(), view->bounds().midY()}, nullptr));
    }
    void tapIn(const std::shared_ptr<ui::View>& view, gfx::Point local) { tap(view->convertTo(local, nullptr)); }

    // The subviews of `view` of type T, in order.
    template <class T>
    static std::vector<std::shared_ptr<T>> subviewsOf(const ui::View& view) {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& subview : view.subviews()) {
            if (auto typed = std::dynamic_pointer_cast<T>(subview)) found.push_back(typed);
        }
        return found;
    }

    // The frame of `view` in the window's coordinates.
    static gfx::Rect windowFrame(const ui::View& view) { return view.convertTo(view.bounds(), nullptr); }

    bool loggedConflict() const {
        for (const auto& line : logged) {
            if (line.find("Unable to simultaneously satisfy constraints") != std::string::npos) return true;
        }
        return false;
    }

    static bool sameCurve(const std::shared_ptr<ui::MediaTimingFunction>& f, ui::MediaTimingFunctionName name) {
        return f && *f == *ui::MediaTimingFunction::named(name);
    }

    dispatch::MainQueue& main = dispatch::MainQueue::shared();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
    std::vector<std::string> logged;
};

}  // namespace comp4test
