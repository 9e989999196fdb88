#pragma once

// Small fakes for the flow tests: a screen whose visibility and dismissal
// the test sets, a stepper that records when it is read and readied, flows
// whose navigate the test scripts, and a journal that shows the order of
// it all.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dispatch/MainQueue.h"
#include "flow/Flow.h"
#include "flow/FlowContributor.h"
#include "flow/FlowCoordinator.h"
#include "flow/Flows.h"
#include "flow/Presentable.h"
#include "flow/Step.h"
#include "flow/Stepper.h"
#include "foundation/Logger.h"
#include "rx/BehaviorRelay.h"
#include "rx/Filter.h"
#include "rx/Map.h"
#include "rx/Take.h"

namespace flowtest {

// A journey's step type, as the module writes them: a case name and
// nothing else that matters here.
struct TestStep {
    std::string name;
    int count = 0;
    std::string caseName() const { return name; }
};

inline flow::Step step(std::string name) {
    return TestStep{std::move(name)};
}

using Journal = std::vector<std::string>;

// A screen: visible and dismissed when the test says so.
class FakeScreen : public flow::Presentable {
public:
    static std::shared_ptr<FakeScreen> make(bool visible = false) {
        auto screen = std::make_shared<FakeScreen>();
        screen->setVisible(visible);
        return screen;
    }

    void setVisible(bool visible) {
        if (visible_.value() != visible) visible_.accept(visible);
    }
    void dismiss() { dismissed_.accept(true); }

    rx::Observable<bool> rxVisible() const override { return visible_.asObservable(); }
    rx::Observable<std::monostate> rxDismissed() const override {
        return dismissed_ | rx::filter([](bool d) { return d; }) | rx::take(1) |
               rx::map([](bool) { return std::monostate{}; });
    }

private:
    rx::BehaviorRelay<bool> visible_{false};
    rx::BehaviorRelay<bool> dismissed_{false};
};

// A stepper that writes "<name>.initial" when its initial step is read and
// "<name>.ready" when it is readied.
class FakeStepper : public flow::Stepper {
public:
    FakeStepper(std::shared_ptr<Journal> journal, std::string name, flow::Step initial = {})
        : journal_(std::move(journal)), name_(std::move(name)), initial_(std::move(initial)) {}

    flow::Step initialStep() const override {
        journal_->push_back(name_ + ".initial");
        return initial_;
    }
    void readyToEmitSteps() override {
        journal_->push_back(name_ + ".ready");
        if (onReady) onReady();
    }

    void emit(const flow::Step& s) const { steps().accept(s); }

    std::function<void()> onReady;

private:
    std::shared_ptr<Journal> journal_;
    std::string name_;
    flow::Step initial_;
};

// A flow whose navigate writes "<name>:<case>" and then does what the test
// scripted; its root is a FakeScreen.
class ScriptedFlow : public flow::Flow {
public:
    ScriptedFlow(std::shared_ptr<Journal> journal, std::string name)
        : rootScreen(FakeScreen::make(true)), journal_(std::move(journal)), name_(std::move(name)) {}

    std::shared_ptr<flow::Presentable> root() const override { return rootScreen; }

    rx::Observable<flow::Step> adapt(const flow::Step& s) override {
        return onAdapt ? onAdapt(s) : flow::Flow::adapt(s);
    }

    flow::FlowContributors navigate(const flow::Step& s) override {
        journal_->push_back(name_ + ":" + s.caseName());
        return onNavigate ? onNavigate(s) : flow::FlowContributors::none();
    }

    const std::string& name() const { return name_; }

    std::shared_ptr<FakeScreen> rootScreen;
    std::function<rx::Observable<flow::Step>(const flow::Step&)> onAdapt;
    std::function<flow::FlowContributors(const flow::Step&)> onNavigate;

protected:
    std::shared_ptr<Journal> journal_;
    std::string name_;
};

// Flows that write their release line, as the module's flows do.
class ParentFlow final : public ScriptedFlow {
public:
    using ScriptedFlow::ScriptedFlow;
    ~ParentFlow() override { flow::logDeinit(this); }
};

class ChildFlow final : public ScriptedFlow {
public:
    using ScriptedFlow::ScriptedFlow;
    ~ChildFlow() override { flow::logDeinit(this); }
};

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useVirtualClock();
        foundation::Logger::shared().setSink([this](foundation::Logger::Level level, std::string_view line) {
            logged.push_back({level, std::string(line)});
        });
    }
    void TearDown() override {
        foundation::Logger::shared().setSink(nullptr);
        dispatch::MainQueue::shared().reset();
    }

    std::vector<std::string> lines(foundation::Logger::Level level = foundation::Logger::Level::info) const {
        std::vector<std::string> out;
        for (const auto& [l, text] : logged) {
            if (l == level) out.push_back(text);
        }
        return out;
    }

    std::shared_ptr<FakeStepper> stepper(std::string name, flow::Step initial = {}) {
        return std::make_shared<FakeStepper>(journal, std::move(name), std::move(initial));
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::vector<std::pair<foundation::Logger::Level, std::string>> logged;
};

}  // namespace flowtest
