/*
 * Puts a root view controller and its presentations on a window and keeps them in step with the
 * application and the device. Replacing the root pairs each appearance call with its closing one
 * around the change of views, and leaves the new root's closing call to the main queue. A size
 * change first tells the controllers on the window, then resizes and lays out inside an animation.
 * Registration needs a shared pointer to the window, so it happens after construction.
 */
#include "ui/WindowRoot.h"

#include <cmath>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "ui/Application.h"
#include "ui/Presentation.h"
#include "ui/PresentationController.h"
#include "ui/Scene.h"
#include "ui/Screen.h"
#include "ui/TransitionCoordinator.h"
#include "ui/ViewAnimation.h"

namespace ui {

namespace {

// The application must observe the device before the window does, so that
// the orientation notification precedes every window's rotation.
gfx::Rect windowRootInitialFrame() {
    // Runs while the base constructor's argument is evaluated, hence before Window adds its device
    // observer.
    Application::shared();
    return Screen::main().bounds();
}

// A controller already disappearing (the covered side of a full-screen
// transition cut short) still owes its viewDidDisappear.
bool windowRootHasNotDisappeared(const ViewController& c) {
    return c.appearanceState() != AppearanceState::disappeared;
}

}  // namespace

// The frame constructor leaves following off, so it is enabled here, which also applies the
// profile. That call reaches this class's override while no shared pointer owns the window yet; it
// works because root_ is null, the chain is empty and shared_from_this() is not reached.
WindowRoot::WindowRoot() : Window(windowRootInitialFrame()) {
    setFollowsDevice(true);
}

WindowRoot::~WindowRoot() = default;

std::shared_ptr<WindowRoot> WindowRoot::make() {
    auto window = std::make_shared<WindowRoot>();
    window->registerSelf();
    return window;
}

// Throws std::bad_weak_ptr if no shared pointer owns the window. Several setters call it too, so a
// window created without make() still joins the application's list.
void WindowRoot::registerSelf() {
    Application::shared().registerWindow(std::static_pointer_cast<WindowRoot>(shared_from_this()));
}

// The order matters to callers: with root R presenting A and then B, the result is R, A, B. It is
// empty without a root.
std::vector<std::shared_ptr<ViewController>> WindowRoot::controllerChain() const {
    std::vector<std::shared_ptr<ViewController>> chain;
    if (!root_) return chain;
    chain.push_back(root_);
    if (root_->presentation_) {
        for (const auto& p : root_->presentation_->chain()) chain.push_back(p->presented());
    }
    return chain;
}

void WindowRoot::setRootViewController(std::shared_ptr<ViewController> controller) {
    // Setting the same root again sends no appearance calls. The checks below come before any
    // change, so a throw leaves the window as it was.
    if (controller == root_) return;
    if (controller) {
        if (controller->parent()) {
            throw std::invalid_argument("cannot make " + controller->description() +
                                        " a window's root: it is a child of another controller");
        }
        if (!controller->presentedBy_.expired()) {
            throw std::invalid_argument("cannot make " + controller->description() +
                                        " a window's root: it is presented");
        }
        for (const auto& w : Application::shared().windows()) {
            if (w.get() != this && w->rootViewController() == controller) {
                throw std::invalid_argument("cannot make " + controller->description() +
                                            " a window's root: it is the root of another window");
            }
        }
    }
    auto self = std::static_pointer_cast<WindowRoot>(shared_from_this());
    registerSelf();
    // These local references keep the old root and its presentations alive to the end of the
    // method, although root_ is overwritten midway.
    auto old = root_;
    std::shared_ptr<Presentation> presentations = old ? old->presentation_ : nullptr;

    // Who leaves: what has not disappeared of the old tree, top first.
    std::vector<std::shared_ptr<ViewController>> leaving;
    if (presentations) {
        presentations->beginTakingOff();
        auto chain = presentations->chain();
        // Walked backwards to get the top first: for R, A, B the leaving list becomes B, A, R,
        // with any controller that has already disappeared left out.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (windowRootHasNotDisappeared(*(*it)->presented())) leaving.push_back((*it)->presented());
        }
    }
    if (old && windowRootHasNotDisappeared(*old)) leaving.push_back(old);

    for (const auto& c : leaving) c->beginAppearanceTransition(false, false);
    // Replaced after the old controllers were told and before the new one is, so
    // rootViewController() names the old root in the former calls and the new one in the latter.
    root_ = controller;
    if (controller) controller->beginAppearanceTransition(true, false);

    if (presentations) presentations->removeContainers();
    if (old) {
        // Asks for the view only if it is loaded, so none is created just to be removed, and
        // leaves alone a view that has since moved to another parent.
        if (auto v = old->viewIfLoaded(); v && v->superview().get() == this) v->removeFromSuperview();
    }
    if (controller) {
        // Loads the view if need be. It gets its size before it is inserted, and index 0 places it
        // behind the other subviews.
        const auto& v = controller->view();
        v->setFrame(bounds());
        insertSubview(v, 0);
    }
    // The presented controllers disappear while still being dismissed; their
    // presentations end only once the whole old tree is gone.
    for (const auto& c : leaving) c->endAppearanceTransition();
    if (presentations) presentations->finishTakingOff();

    if (controller) {
        // Weak references, so the queued block keeps neither the controller nor the window alive.
        std::weak_ptr<ViewController> weak = controller;
        std::weak_ptr<WindowRoot> weakWindow = self;
        std::uint64_t generation = controller->appearGeneration_;
        dispatch::MainQueue::shared().async([weak, weakWindow, generation] {
            auto c = weak.lock();
            auto w = weakWindow.lock();
            if (!c || !w || w->root_ != c) return;
            // Ends only the appearance begun above. If the root was replaced, another generation
            // started or the controller is no longer appearing, the block does nothing.
            if (c->appearGeneration_ == generation && c->appearState_ == AppearanceState::appearing) {
                c->endAppearanceTransition();
            }
        });
    }
    Application::shared().updateStatusBarAppearance();
}

void WindowRoot::setWindowLevel(double level) {
    // NaN compares false with every number and would break any ordering by level, so the old level
    // stays.
    if (std::isnan(level)) return;
    level_ = level;
    registerSelf();
}

void WindowRoot::makeKeyAndVisible() {
    registerSelf();
    setHidden(false);
    Application::shared().bringToFront(*this);
    makeKey();
}

void WindowRoot::makeKey() {
    // Joins the application's list before becoming key, so the key window is one the application
    // knows.
    registerSelf();
    Application::shared().windowBecameKey(std::static_pointer_cast<WindowRoot>(shared_from_this()));
}

bool WindowRoot::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

std::shared_ptr<Scene> WindowRoot::windowScene() const {
    // The scene is held weakly; once it is gone the default scene takes its place.
    if (auto s = scene_.lock()) return s;
    return Application::shared().defaultScene();
}

void WindowRoot::applyDeviceProfile(const DeviceProfile& profile) {
    const gfx::Size size = profile.orientedScreenSize();
    // A turn from 400 by 800 to 800 by 400 resizes and builds a coordinator. With an equal size
    // the chain stays empty, and insets and traits are applied without a transition.
    const bool resizes = bounds().size != size;
    auto chain = resizes ? controllerChain() : std::vector<std::shared_ptr<ViewController>>{};
    std::shared_ptr<TransitionCoordinator> coordinator;
    if (!chain.empty()) {
        auto self = std::static_pointer_cast<View>(shared_from_this());
        coordinator = std::make_shared<TransitionCoordinator>(self, rotationDuration, View::areAnimationsEnabled());
        // Must come before the base call below, so that controllers can still read the old
        // geometry.
        for (const auto& c : chain) c->viewWillTransition(size, coordinator);
    }
    Window::applyDeviceProfile(profile);
    if (!coordinator) return;
    View::animate(
        rotationDuration, 0, AnimationOptions::curveEaseInOut,
        [this, &coordinator] {
            // Laying out here makes the frame changes happen inside the animation instead of in a
            // later queued pass. The block holds coordinator by reference, so it has to run before
            // this method returns; the completion copies the pointer because it may run later.
            layoutIfNeeded();
            coordinator->runAlongsideAnimations();
        },
        [coordinator](bool) { coordinator->end(false); });
}

// Refits the root view and the presentation containers to the bounds on each layout. Those not
// loaded, or whose parent is not this window, are skipped, so a view placed elsewhere keeps its
// frame.
void WindowRoot::layoutSubviews() {
    Window::layoutSubviews();
    const gfx::Rect b = bounds();
    if (root_) {
        if (auto v = root_->viewIfLoaded(); v && v->superview().get() == this) v->setFrame(b);
        if (root_->presentation_) {
            for (const auto& p : root_->presentation_->chain()) {
                if (auto c = p->controller() ? p->controller()->containerView() : nullptr;
                    c && c->superview().get() == this) {
                    c->setFrame(b);
                }
            }
        }
    }
}

}  // namespace ui
