#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

class Scene;

// Levels order the application's windows back to front; a window at a
// higher level covers those below whatever the order they were shown in.
struct WindowLevel {
    static constexpr double normal = 0;
    static constexpr double statusBar = 1000;
    static constexpr double alert = 2000;
    // The greatest finite level: above every window the host makes.
    static constexpr double greatest = std::numeric_limits<double>::max();
};

// The application's kind of window: a ui::Window that shows a root view
// controller, takes part in the application's window list (levels, key
// window, scene) and carries the root's presentations.
//
// Root view controller: its view fills the window, behind the presentation
// containers. Setting another root runs one appearance change: the old
// tree's controllers that have not disappeared (presented ones first, top
// first, then the old root) hear viewWillDisappear (not those a running
// full-screen transition already takes off, which heard it), the new root
// viewWillAppear; the old root's presentations and its view leave the
// screen; those old controllers hear viewDidDisappear in the same order (the
// presented controllers are being dismissed, the old root is not); then the
// presentations end (running transitions' coordinators complete, the
// relationships are cleared); the new root hears viewDidAppear on the next
// main-queue turn. The window holds its root controller.
//
// Rotation: when the device profile gives the window a new size, the root
// and every controller presented over it hear viewWillTransition(to: size)
// with a coordinator before anything moves (the base ViewController
// forwards to its children); the window then takes the new size, lays out
// inside an animation of `rotationDuration` (with the coordinator's
// alongside animations), and the coordinator's completions run when it
// ends.
//
// Hiding a window (View::setHidden) takes it out of the application's list
// but sends no appearance calls. Make windows with WindowRoot::make(). Main
// thread only.
class WindowRoot : public Window {
public:
    static constexpr double rotationDuration = 0.3;

    // Screen-sized, following the device.
    WindowRoot();
    ~WindowRoot() override;
    // Made and registered with the application (Application::windows).
    static std::shared_ptr<WindowRoot> make();

    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    // A controller that is a child, is presented, or is another window's
    // root throws std::invalid_argument.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    double windowLevel() const { return level_; }
    void setWindowLevel(double level);

    // Shows the window (not hidden), brings it to the front of its level
    // and makes it the application's key window.
    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;
    // Told when the window gains / loses key status.
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

    // The scene the window is shown in (the application's default scene
    // unless set).
    std::shared_ptr<Scene> windowScene() const;
    void setWindowScene(std::shared_ptr<Scene> scene) { scene_ = std::move(scene); }

    // The controllers on this window: the root, then what is presented over
    // it, bottom first.
    std::vector<std::shared_ptr<ViewController>> controllerChain() const;

    // ---- Window
    void applyDeviceProfile(const DeviceProfile& profile) override;
    void layoutSubviews() override;
    std::string className() const override { return "WindowRoot"; }

private:
    void registerSelf();

    std::shared_ptr<ViewController> root_;
    double level_ = WindowLevel::normal;
    std::weak_ptr<Scene> scene_;
};

}  // namespace ui
