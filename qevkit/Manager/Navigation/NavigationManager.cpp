#include "Manager/Navigation/NavigationManager.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Communication/CommunicationManager.h"
#include "Manager/KeyboardManagerSwitch.h"
#include "Manager/Navigation/Flow/QEVFlow.h"
#include "Manager/NotiManager.h"
#include "Manager/QEVInfoManager.h"
#include "Manager/ThemeMananger.h"
#include "Manager/UserManager.h"
#include "dispatch/MainQueue.h"
#include "flow/FlowCoordinator.h"
#include "foundation/Logger.h"
#include "ui/Application.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"

namespace qev {

NavigationManager& NavigationManager::shared() {
    static auto* instance = new NavigationManager;  // never released
    return *instance;
}

NavigationManager::NavigationManager()
    : qevServices_(QEVInfoManager::shared(), UserManager::shared(), CommunicationManager::shared(),
                   ThemeMananger::shared()),
      coordinator_(std::make_unique<flow::FlowCoordinator>()) {
    // The notification manager is made on the main queue.
    dispatch::MainQueue::shared().async([] { (void)NotiManager::shared(); });
    JourneyWindow::setCurrent(this);
    captureWindow();
}

const std::shared_ptr<QEVStepper>& NavigationManager::appStepper() {
    if (!appStepper_) appStepper_ = std::make_shared<QEVStepper>(qevServices_);
    return appStepper_;
}

void NavigationManager::setAppStepper(std::shared_ptr<QEVStepper> stepper) {
    appStepper_ = std::move(stepper);
}

bool NavigationManager::captureWindow() {
    if (window_.lock()) return true;
    const auto windows = ui::Application::shared().windows();
    auto first = windows.empty() ? nullptr : windows.front();
    if (!first || !first->rootViewController()) return false;
    const bool recapture = captured_;
    captured_ = true;
    window_ = first;
    customerRootViewController_ = first->rootViewController();
    if (recapture) {
        // The window the journeys ran in is gone: so are their flows.
        qevFlow_.reset();
        coordinator_ = std::make_unique<flow::FlowCoordinator>();
    }
    bindAction();
    return true;
}

void NavigationManager::gotoTransaction() {
    dispatch::MainQueue::shared().async([] { NavigationManager::shared().start(false); });
}

void NavigationManager::gotoSettings() {
    dispatch::MainQueue::shared().async([] { NavigationManager::shared().start(true); });
}

void NavigationManager::start(bool settings) {
    if (!captureWindow()) {
        foundation::Logger::shared().warning(
            "NavigationManager: the host has no window with a root view controller; no journey starts");
        return;
    }
    // An entry call while a journey is shown replaces that journey (its flow
    // ends as the new root step arrives): the window goes back to the host's
    // screen first, so the next journey's first screen does not take the
    // ended journey's screen for a running one and open over it (the phone
    // form does, over a journey that runs), leaving it behind once closed.
    if (auto window = window_.lock()) giveHostItsRoot(*window);
    if (!qevFlow_) qevFlow_ = std::make_shared<QEVFlow>(window_, qevServices_);
    const auto& stepper = appStepper();
    if (settings) stepper->setInitialStep(QEVStep::setting());
    coordinator_->coordinate(qevFlow_, stepper);
}

void NavigationManager::terminate() {
    KeyboardManagerSwitch::setEnable(false);
    auto window = window_.lock();
    if (!window) {
        foundation::Logger::shared().warning("NavigationManager: no host window to give back");
    } else {
        giveHostItsRoot(*window);
    }
    if (qevFlow_) qevFlow_->endRunningJourney();
}

void NavigationManager::giveHostItsRoot(ui::WindowRoot& window) {
    if (customerRootViewController_ && window.rootViewController() != customerRootViewController_) {
        window.setRootViewController(customerRootViewController_);
    }
}

void NavigationManager::showJourneyRoot(const std::shared_ptr<ui::ViewController>& root) {
    auto window = window_.lock();
    if (!window || !root) return;
    window->setRootViewController(root);
}

std::shared_ptr<ui::ViewController> NavigationManager::windowRoot() const {
    auto window = window_.lock();
    return window ? window->rootViewController() : nullptr;
}

}  // namespace qev
