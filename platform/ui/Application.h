#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/Device.h"
#include "ui/Scene.h"
#include "ui/ViewController.h"

namespace ui {

class WindowRoot;

enum class ApplicationState { active, inactive, background };

// The running application as its interface sees it: its windows, the key
// window, its scenes, the delegate's window, the status bar, and the
// device's orientation changes.
//
// Windows (WindowRoot) join the list when made with WindowRoot::make() or
// when first given a root, made key or given a level; the list holds them
// weakly and shows those alive and not hidden, back to front: by level,
// then in the order they joined, a window made key and visible moving to
// the front of its level.
//
// Rotation: a change of the device's orientation first posts
// "UIDeviceOrientationDidChangeNotification" (default centre, no sender),
// then each window takes the new size (its controllers hear
// viewWillTransition first; WindowRoot.h).
//
// The status bar is decided by the key window's top controller: the root,
// or the last controller presented over it full screen or with
// modalPresentationCapturesStatusBarAppearance, then the child it names
// (childForStatusBarStyle / childForStatusBarHidden), and so on.
//
// One per process, made on first use, never destroyed. Main thread only.
class Application {
public:
    static constexpr const char* deviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
    static constexpr const char* didBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* willResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* didEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* willEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
    // The interface follows the device here (windows take the device's
    // orientation), so the status bar's orientation changes are the
    // device's: both names are the device orientation notification, posted
    // before the windows take the new size. An observer of the "will" name
    // registered before one of the "did" name hears them in that order.
    static constexpr const char* willChangeStatusBarOrientationNotification = deviceOrientationDidChangeNotification;
    static constexpr const char* didChangeStatusBarOrientationNotification = deviceOrientationDidChangeNotification;

    static Application& shared();

    // ---- windows
    std::vector<std::shared_ptr<WindowRoot>> windows() const;
    // The window made key last, while it lives.
    std::shared_ptr<WindowRoot> keyWindow() const;
    // The application delegate's window (held strongly, as the delegate
    // does).
    const std::shared_ptr<WindowRoot>& delegateWindow() const { return delegateWindow_; }
    void setDelegateWindow(std::shared_ptr<WindowRoot> window) { delegateWindow_ = std::move(window); }

    // ---- scenes
    const std::vector<std::shared_ptr<Scene>>& connectedScenes() const { return scenes_; }
    // The first connected scene, where windows go by default.
    std::shared_ptr<Scene> defaultScene() const { return scenes_.empty() ? nullptr : scenes_.front(); }
    std::shared_ptr<Scene> connectScene();
    void disconnectScene(const std::shared_ptr<Scene>& scene);
    // Active when a scene is active in the foreground, inactive when one is
    // in the foreground, else background.
    ApplicationState applicationState() const;

    // ---- status bar
    // The interface's orientation: the device's.
    DeviceOrientation statusBarOrientation() const;
    StatusBarStyle statusBarStyle() const;
    bool isStatusBarHidden() const;
    // The animation of the last change of the status bar's visibility.
    StatusBarAnimation statusBarUpdateAnimation() const { return lastAnimation_; }
    // Reads the deciding controller's preferences again (controllers call
    // it through setNeedsStatusBarAppearanceUpdate; transitions call it when
    // they end).
    void updateStatusBarAppearance();
    // The controller whose preferences decide the status bar now.
    std::shared_ptr<ViewController> statusBarStyleController() const;
    std::shared_ptr<ViewController> statusBarHiddenController() const;

    // Forgets windows, the key and delegate windows and the status bar
    // state, and goes back to one active scene. Tests call it between cases.
    void reset();

    // ---- for windows and scenes
    void registerWindow(const std::shared_ptr<WindowRoot>& window);
    void windowBecameKey(const std::shared_ptr<WindowRoot>& window);
    void bringToFront(const WindowRoot& window);
    void sceneStateChanged(ApplicationState before);

private:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    std::shared_ptr<ViewController> topController() const;

    struct Entry {
        std::weak_ptr<WindowRoot> window;
        std::uint64_t order;
    };
    std::vector<Entry> windows_;
    std::uint64_t nextOrder_ = 1;
    std::weak_ptr<WindowRoot> key_;
    std::shared_ptr<WindowRoot> delegateWindow_;
    std::vector<std::shared_ptr<Scene>> scenes_;
    bool lastHidden_ = false;
    StatusBarAnimation lastAnimation_ = StatusBarAnimation::none;
};

}  // namespace ui
