#pragma once

// Shared by the bank journey's screen and flow tests: the screen fixture of
// the screen framework with the bank flow's bundle, a recorder of the steps
// a view model sends, and the screens in a journey's navigation controller.

#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Manager/Navigation/Flow/BankAuthStep.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "Manager/Navigation/SharedServices.h"
#include "Manager/ThemeMananger.h"
#include "Manager/UserManager.h"
#include "flow/Step.h"
#include "flow/Stepper.h"
#include "rx/DisposeBag.h"
#include "screen6_support.h"

namespace bank14test {

inline qev::BankAuthServices bankServices() {
    return qev::sharedServices<qev::BankAuthServices>();
}

// What a stepper sent, as "Type.case" descriptions and as steps.
struct StepLog {
    std::vector<flow::Step> steps;
    rx::DisposeBag bag;

    void follow(const flow::Stepper& stepper) {
        stepper.steps().asObservable().subscribe([this](const flow::Step& s) { steps.push_back(s); }).disposed(bag);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& s : steps) result.push_back(s.description());
        return result;
    }
    const qev::BankAuthStep* lastBankStep() const {
        return steps.empty() ? nullptr : steps.back().as<qev::BankAuthStep>();
    }
};

class BankScreenTest : public screen6test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        qev::UserManager::shared().rx().isAlreadyAuthenticated().accept(false);
    }
    void TearDown() override {
        qev::UserManager::shared().rx().isAlreadyAuthenticated().accept(false);
        navigation.reset();
        ScreenTest::TearDown();
    }

    // `screen` at the bottom of a journey's navigation controller, in a key
    // window, appeared.
    void showInNavigation(const std::shared_ptr<ui::ViewController>& screen) {
        navigation = qev::NavigationContoller::make(screen);
        show(navigation);
    }

    ui::testing::Driver driver;
    std::shared_ptr<qev::NavigationContoller> navigation;
};

}  // namespace bank14test
