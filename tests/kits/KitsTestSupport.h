#pragma once

// Shared by the kit tests: every case starts on a fresh virtual timeline at
// 0 with the default device, the event dispatcher and the animation engine
// installed, the keyboard down and the keyboard manager off, and a
// screen-sized window with a root view.

#include <gtest/gtest.h>

#include <memory>

#include "dispatch/MainQueue.h"
#include "kits/KeyboardManager.h"
#include "ui/AnimationEngine.h"
#include "ui/Device.h"
#include "ui/EventDispatcher.h"
#include "ui/Keyboard.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace kitstest {

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.reset();
        main.useVirtualClock(0.0);
        ui::Device::current().reset();
        ui::EventDispatcher::install();
        ui::AnimationEngine::shared();
        ui::View::setAnimationsEnabled(true);
        ui::Keyboard::shared().reset();
        kits::KeyboardManager::shared().reset();
        window = ui::Window::make();
        root = ui::View::make(window->bounds());
        window->addSubview(root);
    }
    void TearDown() override {
        kits::KeyboardManager::shared().reset();
        ui::Keyboard::shared().reset();
        root.reset();
        window.reset();
        ui::Device::current().reset();
        // Drops what is left unrun: it may refer to the test's locals.
        main.reset();
    }

    // Moves the clock to `t` (absolute), firing what is due on the way. Float
    // steps can land an ulp short of `t`: step again until there.
    void advanceTo(double t) {
        for (int i = 0; i < 4 && main.now() < t; ++i) main.advance(t - main.now());
        main.drain();
    }
    void advance(double seconds) { advanceTo(main.now() + seconds); }
    void tap(gfx::Point p) { ui::EventDispatcher::tap(window, p); }

    dispatch::MainQueue& main = dispatch::MainQueue::shared();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
};

}  // namespace kitstest
