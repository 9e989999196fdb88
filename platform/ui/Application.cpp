/*
 * Keeps the process-wide record of windows, the key window and scenes, and derives the application
 * state and status bar look from it. Windows are held weakly, so the lists tolerate windows that
 * have gone away. State is computed from the scenes on demand, and sceneStateChanged turns a
 * difference into notifications. Status bar questions start at the key window's root controller,
 * climb through presented controllers, then descend through the children they name.
 */
#include "ui/Application.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "ui/Presentation.h"
#include "ui/WindowRoot.h"

namespace ui {

Application& Application::shared() {
    // Allocated once and never deleted, so it stays usable while other statics are destroyed at
    // exit.
    static Application* app = new Application();
    return *app;
}

Application::Application() {
    scenes_.push_back(std::make_shared<Scene>());
    // Registered before any window follows the device (WindowRoot makes
    // sure of it), so the notification goes out before the interface turns.
    Device::current().addObserver([](const DeviceProfile& previous, const DeviceProfile& current) {
        // Other profile changes also reach this observer; only a new orientation is posted.
        if (previous.orientation != current.orientation) {
            foundation::NotificationCenter::defaultCenter().post(deviceOrientationDidChangeNotification);
        }
    });
}

DeviceOrientation Application::statusBarOrientation() const {
    return Device::current().profile().orientation;
}

// ---- windows

std::vector<std::shared_ptr<WindowRoot>> Application::windows() const {
    struct Shown {
        std::shared_ptr<WindowRoot> window;
        double level;
        std::uint64_t order;
    };
    std::vector<Shown> shown;
    for (const auto& e : windows_) {
        auto w = e.window.lock();
        if (w && !w->isHidden()) shown.push_back({w, w->windowLevel(), e.order});
    }
    // Back to front: level decides first, then the order number. Windows with (level, order) of
    // (0, 5), (1, 0) and (0, 3) come out as (0, 3), (0, 5), (1, 0).
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        if (a.level != b.level) return a.level < b.level;
        return a.order < b.order;
    });
    std::vector<std::shared_ptr<WindowRoot>> result;
    result.reserve(shown.size());
    for (auto& s : shown) result.push_back(std::move(s.window));
    return result;
}

std::shared_ptr<WindowRoot> Application::keyWindow() const {
    return key_.lock();
}

void Application::registerWindow(const std::shared_ptr<WindowRoot>& window) {
    if (!window) return;
    // Registration is also when entries of destroyed windows are dropped. A window already listed
    // keeps its place; a new one gets the highest order number and so goes in front of its level.
    std::erase_if(windows_, [](const Entry& e) { return e.window.expired(); });
    for (const auto& e : windows_) {
        if (e.window.lock() == window) return;
    }
    windows_.push_back({window, nextOrder_++});
}

void Application::bringToFront(const WindowRoot& window) {
    for (auto& e : windows_) {
        // A fresh number puts the window last among those of its own level; it does not pass
        // higher levels. A window that was not registered is left alone.
        if (e.window.lock().get() == &window) e.order = nextOrder_++;
    }
}

void Application::windowBecameKey(const std::shared_ptr<WindowRoot>& window) {
    auto previous = key_.lock();
    if (previous == window) return;
    // Set before the callbacks, so keyWindow() already returns the new window inside both. The old
    // window resigns before the new one takes over, and a null window just clears the key.
    key_ = window;
    if (previous) previous->resignKeyWindow();
    if (window) window->becomeKeyWindow();
    updateStatusBarAppearance();
}

// ---- scenes

std::shared_ptr<Scene> Application::connectScene() {
    auto scene = std::make_shared<Scene>();
    scenes_.push_back(scene);
    return scene;
}

void Application::disconnectScene(const std::shared_ptr<Scene>& scene) {
    std::erase(scenes_, scene);
}

// One active scene makes the whole application active; failing that, one inactive scene makes it
// inactive. With no scenes it is in the background.
ApplicationState Application::applicationState() const {
    bool inactive = false;
    for (const auto& s : scenes_) {
        if (s->activationState() == SceneActivationState::foregroundActive) return ApplicationState::active;
        if (s->activationState() == SceneActivationState::foregroundInactive) inactive = true;
    }
    return inactive ? ApplicationState::inactive : ApplicationState::background;
}

// The caller reads applicationState() before changing a scene and passes it here afterwards.
// Leaving is announced before arriving: active to background posts willResignActive then
// didEnterBackground, and background to active posts willEnterForeground then didBecomeActive.
void Application::sceneStateChanged(ApplicationState before) {
    auto now = applicationState();
    if (now == before) return;
    auto& center = foundation::NotificationCenter::defaultCenter();
    if (before == ApplicationState::active) center.post(willResignActiveNotification);
    if (now == ApplicationState::background) center.post(didEnterBackgroundNotification);
    if (before == ApplicationState::background) center.post(willEnterForegroundNotification);
    if (now == ApplicationState::active) center.post(didBecomeActiveNotification);
}

// ---- status bar

std::shared_ptr<ViewController> Application::topController() const {
    auto key = keyWindow();
    auto decider = key ? key->rootViewController() : nullptr;
    if (!decider) return nullptr;
    for (auto c = decider; c;) {
        auto presented = c->presentedViewController();
        if (!presented || presented == c) break;
        if (presented->modalPresentationStyle() == ModalPresentationStyle::fullScreen ||
            presented->modalPresentationCapturesStatusBarAppearance()) {
            // The walk continues past a presented controller that does not qualify, so a
            // full-screen one shown on top of a sheet still decides. The topmost qualifying
            // controller wins, else the root.
            decider = presented;
        }
        c = presented;
    }
    return decider;
}

std::shared_ptr<ViewController> Application::statusBarStyleController() const {
    auto c = topController();
    // The depth limit ends the walk if children name each other in a circle.
    for (int depth = 0; c && depth < 64; ++depth) {
        auto child = c->childForStatusBarStyle();
        if (!child || child == c) break;
        c = child;
    }
    return c;
}

// Follows a separate chain from the style, so different controllers may decide style and
// visibility.
std::shared_ptr<ViewController> Application::statusBarHiddenController() const {
    auto c = topController();
    for (int depth = 0; c && depth < 64; ++depth) {
        auto child = c->childForStatusBarHidden();
        if (!child || child == c) break;
        c = child;
    }
    return c;
}

StatusBarStyle Application::statusBarStyle() const {
    auto c = statusBarStyleController();
    return c ? c->preferredStatusBarStyle() : StatusBarStyle::default_;
}

bool Application::isStatusBarHidden() const {
    auto c = statusBarHiddenController();
    return c ? c->prefersStatusBarHidden() : false;
}

void Application::updateStatusBarAppearance() {
    bool hidden = isStatusBarHidden();
    // The animation is asked for only when visibility flips, from the controller that decides now;
    // otherwise the one from the last flip is kept.
    if (hidden != lastHidden_) {
        auto c = statusBarHiddenController();
        lastAnimation_ = c ? c->preferredStatusBarUpdateAnimation() : StatusBarAnimation::none;
        lastHidden_ = hidden;
    }
}

// Returns to a single new scene, as after construction. No window is told that it lost key status
// and no notification is posted; the order counter and the device observer carry on.
void Application::reset() {
    windows_.clear();
    key_.reset();
    delegateWindow_.reset();
    scenes_.clear();
    scenes_.push_back(std::make_shared<Scene>());
    lastHidden_ = false;
    lastAnimation_ = StatusBarAnimation::none;
}

}  // namespace ui
