#pragma once

#include <memory>

#include "Manager/Navigation/Flow/QEVStepper.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "Manager/Navigation/JourneyWindow.h"
#include "rx/DisposeBag.h"

namespace flow {
class FlowCoordinator;
}
namespace ui {
class ViewController;
class WindowRoot;
}  // namespace ui

namespace qev {

class QEVFlow;

// The one object through which the module takes the host's window over and
// gives it back. It keeps the host's window and that window's root view
// controller, the root service bundle, the flow coordinator, the root flow
// and the root stepper.
//
// The window is captured at the first entry call that finds the
// application's first window with a root view controller; until then an
// entry call logs a warning and does nothing. A captured window that no
// longer exists is captured anew (with a fresh root flow and coordinator)
// at the next entry call. Every change of the window's root goes to the
// captured window; the host's root view controller is held while a
// journey shows.
//
// Main thread only (the entry calls hop there).
class NavigationManager final : public JourneyWindow {
public:
    static NavigationManager& shared();

    // Starts the root flow with the root stepper on the main queue: the
    // journey the user's state asks for (QEVStepper). Returns at once.
    void gotoTransaction();
    // The same as a settings start: the settings journey only.
    void gotoSettings();
    // Switches the keyboard manager off, gives the host its root view
    // controller back and releases the running journey. Runs at once.
    void terminate() override;

    // An empty hook, run when a window is captured.
    void bindAction() {}

    const QEVServices& qevServices() const { return qevServices_; }

    // The root stepper (made on first read). A host may put a stepper of
    // its own in its place, which every later start uses.
    const std::shared_ptr<QEVStepper>& appStepper();
    void setAppStepper(std::shared_ptr<QEVStepper> stepper);

    // The captured window, or null.
    std::shared_ptr<ui::WindowRoot> window() const { return window_.lock(); }
    // The host's root view controller captured with the window, or null
    // before a window was captured.
    const std::shared_ptr<ui::ViewController>& customerRootViewController() const {
        return customerRootViewController_;
    }
    // The root flow, or null before the first start.
    const std::shared_ptr<QEVFlow>& qevFlow() const { return qevFlow_; }

    // ---- JourneyWindow
    void showJourneyRoot(const std::shared_ptr<ui::ViewController>& root) override;
    std::shared_ptr<ui::ViewController> windowRoot() const override;

    NavigationManager(const NavigationManager&) = delete;
    NavigationManager& operator=(const NavigationManager&) = delete;

private:
    NavigationManager();

    void start(bool settings);
    // True when a usable window is captured (captures it if needed).
    bool captureWindow();
    // Puts the host's captured root back in `window` when a journey's is there.
    void giveHostItsRoot(ui::WindowRoot& window);

    rx::DisposeBag disposeBag_;
    QEVServices qevServices_;
    std::shared_ptr<QEVFlow> qevFlow_;
    std::shared_ptr<QEVStepper> appStepper_;
    bool captured_ = false;
    std::weak_ptr<ui::WindowRoot> window_;
    std::shared_ptr<ui::ViewController> customerRootViewController_;
    std::unique_ptr<flow::FlowCoordinator> coordinator_;
};

}  // namespace qev
