#pragma once

// Shared by the event tests: a clean clock, device and keyboard per test, a
// screen-sized window with the dispatcher installed, views that log the
// touches they get, a text field stand-in and a recorder of gesture actions.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/MainQueue.h"
#include "ui/Control.h"
#include "ui/Device.h"
#include "ui/EventDispatcher.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/TextInput.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace eventtest {

using Log = std::vector<std::string>;

class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useVirtualClock();
        ui::Device::current().reset();
        ui::EventDispatcher::install();
        ui::Keyboard::shared().reset();
        window = ui::Window::make();
        root = ui::View::make(window->bounds());
        window->addSubview(root);
    }
    void TearDown() override {
        window.reset();
        root.reset();
        ui::Keyboard::shared().reset();
        ui::Device::current().reset();
        dispatch::MainQueue::shared().reset();
    }

    void tapAt(gfx::Point p, int taps = 1, int touches = 1) { ui::EventDispatcher::tap(window, p, taps, touches); }
    void drag(gfx::Point from, gfx::Point delta, double duration = 0.2, int steps = 10) {
        ui::EventDispatcher::drag(window, from, delta, duration, steps);
    }
    void advance(double seconds) { dispatch::MainQueue::shared().advance(seconds); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
};

// Logs "<name> began|moved|ended|cancelled"; passes touches on up the chain
// unless it handles them.
class TouchLogView : public ui::View {
public:
    TouchLogView(Log* log, std::string name, gfx::Rect frame, bool handles = true)
        : View(frame), log_(log), name_(std::move(name)), handles_(handles) {}

    void touchesBegan(const ui::TouchSet& t, const ui::Event& e) override {
        note("began");
        if (!handles_) View::touchesBegan(t, e);
    }
    void touchesMoved(const ui::TouchSet& t, const ui::Event& e) override {
        note("moved");
        if (!handles_) View::touchesMoved(t, e);
    }
    void touchesEnded(const ui::TouchSet& t, const ui::Event& e) override {
        note("ended");
        if (!handles_) View::touchesEnded(t, e);
    }
    void touchesCancelled(const ui::TouchSet& t, const ui::Event& e) override {
        note("cancelled");
        if (!handles_) View::touchesCancelled(t, e);
    }

private:
    void note(const char* what) {
        // Repeated moves read as one line.
        std::string line = name_ + " " + what;
        if (!(log_->size() && log_->back() == line && std::string(what) == "moved")) log_->push_back(line);
    }
    Log* log_;
    std::string name_;
    bool handles_;
};

inline std::shared_ptr<TouchLogView> logView(Log& log, std::string name, gfx::Rect frame, bool handles = true) {
    return std::make_shared<TouchLogView>(&log, std::move(name), frame, handles);
}

// Appends "<name> <state>" for every action of `r`.
inline void record(const std::shared_ptr<ui::GestureRecognizer>& r, Log& log, const std::string& name) {
    r->addAction([&log, name](ui::GestureRecognizer& g) { log.push_back(name + " " + ui::toString(g.state())); });
}

// A text field as far as the event system sees one: a control that takes
// key input and refuses first responder while disabled. A tap makes it
// first responder; the return key runs `onReturn`.
class FakeField : public ui::Control, public ui::TextInput {
public:
    explicit FakeField(gfx::Rect frame = {0, 0, 200, 40}) : Control(frame) {
        addAction([this] { becomeFirstResponder(); }, ui::ControlEvent::touchUpInside);
    }

    bool canBecomeFirstResponder() const override { return isEnabled(); }

    bool hasText() const override { return !text.empty(); }
    void insertText(const std::string& t) override {
        calls.push_back("insert " + t);
        if (t == "\n") {
            if (onReturn) onReturn();
            return;
        }
        text += t;
    }
    void deleteBackward() override {
        calls.push_back("delete");
        if (!text.empty()) text.pop_back();  // the tests type ASCII here
    }
    void paste(const std::string& t) override {
        calls.push_back("paste " + t);
        text += t;
    }
    void clear() override {
        calls.push_back("clear");
        text.clear();
    }

    std::string text;
    Log calls;
    std::function<void()> onReturn;
};

}  // namespace eventtest
