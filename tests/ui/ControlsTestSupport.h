#pragma once

// Shared by the controls' tests: a clean main queue (virtual clock) and
// device per test, a window, and fingers that touch down, move and lift
// through the window's event delivery.

#include <gtest/gtest.h>

#include <memory>

#include "dispatch/MainQueue.h"
#include "ui/Device.h"
#include "ui/Keyboard.h"
#include "ui/Touch.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace controlstest {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useVirtualClock();
        ui::Device::current().reset();
        ui::Keyboard::shared().reset();
        window = ui::Window::make();
    }
    void TearDown() override {
        window.reset();
        ui::Keyboard::shared().reset();
        ui::Device::current().reset();
        dispatch::MainQueue::shared().reset();
    }

    // A finger on the window: down at a point (hit-tested once), then moved
    // and lifted, each step delivered as the window delivers events.
    class Finger {
    public:
        Finger(const std::shared_ptr<ui::Window>& window, gfx::Point at) : window_(window) {
            touch_ = std::make_shared<ui::Touch>(window, window->hitTest(at, nullptr), at, now());
            send();
        }
        void moveTo(gfx::Point at) {
            touch_->update(ui::TouchPhase::moved, at, now());
            send();
        }
        void lift() { lift(touch_->locationInWindow()); }
        void lift(gfx::Point at) {
            touch_->update(ui::TouchPhase::ended, at, now());
            send();
        }
        std::shared_ptr<ui::View> view() const { return touch_->view(); }

    private:
        static double now() { return dispatch::MainQueue::shared().now(); }
        void send() {
            ui::Event event(ui::EventType::touches, now());
            event.addTouch(touch_);
            window_->sendEvent(event);
        }
        std::shared_ptr<ui::Window> window_;
        std::shared_ptr<ui::Touch> touch_;
    };

    // Down and up at the same point.
    void tap(gfx::Point at) { Finger(window, at).lift(); }
    // At the centre of a view in the window.
    void tap(const ui::View& view) {
        gfx::Rect b = view.bounds();
        tap(view.convertTo(gfx::Point{b.midX(), b.midY()}, nullptr));
    }

    std::shared_ptr<ui::Window> window;
};

}  // namespace controlstest
