/*
 * Hosts toast views in a clear window at the greatest level and passes them on to another window
 * when one qualifies as the top. Views are remembered weakly in the order they were added; the
 * keyboard's appearance moves them to the top window and its disappearance brings them back here.
 * Orientation changes and activation ask the current toast for a new layout. The window takes no
 * touches, hands key status back to the main window and borrows its root view controller from the
 * delegate's window.
 */
#include "Component/Views/Toast/ToastWindow.h"

#include <numbers>

#include "Component/Views/Toast/KeyboardObserver.h"
#include "Component/Views/Toast/ToastQueue.h"
#include "dispatch/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"

namespace qev {

ToastWindow& ToastWindow::shared() {
    // Kept for the whole process, as the application would keep it.
    static std::shared_ptr<ToastWindow>* window = [] {
        // Started first, so its keyboard handlers run before the window's.
        KeyboardObserver::shared();
        // The key window is read at this moment, on first use, and becomes the one that key status
        // is returned to.
        auto* made =
            new std::shared_ptr<ToastWindow>(std::make_shared<ToastWindow>(ui::Application::shared().keyWindow()));
        (*made)->start();
        return made;
    }();
    return **window;
}

ToastWindow::ToastWindow(std::weak_ptr<ui::WindowRoot> mainWindow) : mainWindow_(std::move(mainWindow)) {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::clear());
}

// To be called once: each call would register another set of handlers, which capture `this`
// without owning it.
void ToastWindow::start() {
    setWindowLevel(ui::WindowLevel::greatest);
    setHidden(false);
    handleRotate(ui::Application::shared().statusBarOrientation());
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Never removed: the window lives as long as the process.
    center.addObserver(ui::Application::willChangeStatusBarOrientationNotification,
                       [this](const foundation::Notification&) { isStatusBarOrientationChanging_ = true; });
    center.addObserver(ui::Application::didChangeStatusBarOrientationNotification,
                       [this](const foundation::Notification&) {
                           // The layout request is only posted here, so it runs after the flag
                           // below has been cleared.
                           handleRotate(ui::Application::shared().statusBarOrientation());
                           isStatusBarOrientationChanging_ = false;
                       });
    center.addObserver(ui::Application::didBecomeActiveNotification, [this](const foundation::Notification&) {
        handleRotate(ui::Application::shared().statusBarOrientation());
    });
    center.addObserver(ui::Keyboard::willShowNotification,
                       [this](const foundation::Notification&) { keyboardWillShow(); });
    center.addObserver(ui::Keyboard::didHideNotification,
                       [this](const foundation::Notification&) { keyboardDidHide(); });
}

void ToastWindow::dropDeadEntries() {
    std::erase_if(originalSubviews_, [](const std::weak_ptr<ui::View>& entry) { return entry.expired(); });
}

// Returns owning pointers, so a view stays alive while a caller moves it from one superview to
// another.
std::vector<std::shared_ptr<ui::View>> ToastWindow::originalSubviews() const {
    std::vector<std::shared_ptr<ui::View>> alive;
    for (const auto& entry : originalSubviews_) {
        if (auto view = entry.lock()) alive.push_back(view);
    }
    return alive;
}

void ToastWindow::addSubview(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // Done before anything is inserted, so the application knows this window by the time it holds
    // a view.
    ui::Application::shared().registerWindow(std::static_pointer_cast<ui::WindowRoot>(shared_from_this()));
    ui::View::addSubview(view);
    dropDeadEntries();
    originalSubviews_.push_back(view);
    // A view has one superview, so this moves it out of the toast window; when there is no top
    // window it stays here.
    if (auto top = topWindow()) top->addSubview(view);
}

// Picks the last window in the application's list with an opaque background, or simply the last
// one while the keyboard is up. Take an opaque app window followed by this clear one: with the
// keyboard down the app window is found; with it up this window is found, and the result is null.
std::shared_ptr<ui::WindowRoot> ToastWindow::topWindow() const {
    const bool keyboardUp = KeyboardObserver::shared().didKeyboardShow();
    std::shared_ptr<ui::WindowRoot> found;
    for (const auto& window : ui::Application::shared().windows()) {
        if (keyboardUp || window->backgroundColor().rgba(gfx::Style::light).alpha >= 1) found = window;
    }
    if (!found || found.get() == this) return nullptr;
    return found;
}

void ToastWindow::keyboardWillShow() {
    auto top = topWindow();
    if (!top) return;
    // Adding in the remembered order keeps later toasts above earlier ones.
    for (const auto& view : originalSubviews()) top->addSubview(view);
}

void ToastWindow::keyboardDidHide() {
    dropDeadEntries();
    // The base class's method is called on purpose: this class's own addSubview would record the
    // view again and could send it straight back to the top window.
    for (const auto& view : originalSubviews()) ui::View::addSubview(view);
}

double ToastWindow::angleForOrientation(ui::DeviceOrientation orientation) {
    switch (orientation) {
        case ui::DeviceOrientation::portraitUpsideDown:
            return std::numbers::pi;
        case ui::DeviceOrientation::landscapeLeft:
            return std::numbers::pi / 2;
        case ui::DeviceOrientation::landscapeRight:
            return -std::numbers::pi / 2;
        case ui::DeviceOrientation::portrait:
        case ui::DeviceOrientation::unknown:
        case ui::DeviceOrientation::faceUp:
        case ui::DeviceOrientation::faceDown:
            break;
    }
    return 0;
}

void ToastWindow::handleRotate(ui::DeviceOrientation /*orientation*/) {
    // The window has the device's size already (or gets it in this turn).
    dispatch::MainQueue::shared().async([] {
        if (auto toast = ToastQueue::default_().currentToast()) toast->view()->setNeedsLayout();
    });
}

std::shared_ptr<ui::ViewController> ToastWindow::rootViewController() const {
    // No controller is offered while the status bar is turning; the flag spans the will-change and
    // did-change notifications.
    if (isStatusBarOrientationChanging_) return nullptr;
    auto window = ui::Application::shared().delegateWindow();
    // A toast window is ruled out as the source, otherwise the lookup could come back to this
    // method.
    if (!window || window.get() == this || std::dynamic_pointer_cast<ToastWindow>(window)) return nullptr;
    return window->rootViewController();
}

void ToastWindow::becomeKeyWindow() {
    ui::WindowRoot::becomeKeyWindow();
    // The main window is held weakly; if it is gone, key status is not passed on.
    if (auto main = mainWindow_.lock()) main->makeKey();
}

}  // namespace qev
