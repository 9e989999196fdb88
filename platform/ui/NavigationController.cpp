/*
 * Keeps a stack of controllers and moves the screen from one top to the next. Push, pop and set
 * calls first edit stack_, then hand the old and new top to changeTop, which records the change in
 * transition_ and either completes it at once off screen or starts the slide. finishTransition is
 * the single end point for both: it settles views, appearance calls, parent links and the
 * delegate. While transition_ is set, the layout and appearance-forwarding code leaves the top
 * view alone, so the running change owns it.
 */
#include "ui/NavigationController.h"

#include <algorithm>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "ui/Application.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TransitionCoordinator.h"
#include "ui/ViewAnimation.h"
#include "ui/Window.h"

namespace ui {

// The state of one change of top, kept from changeTop until finishTransition takes it. Either end
// may be null, for a stack that was or becomes empty.
struct NavigationController::Transition {
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    bool push = true;
    bool animated = false;
    // Decided once when the change starts, so finishTransition ends appearance transitions exactly
    // when changeTop began them. It is false as well when the top stays the same.
    bool onScreen = false;
    // Controllers no longer in stack_ that still have to lose their parent when the change ends.
    // After popping from [A, B, C] to A this is {B, C}, though only C was on top.
    std::vector<std::shared_ptr<ViewController>> leaving;
    std::vector<std::shared_ptr<ViewController>> arriving;
    std::shared_ptr<TransitionCoordinator> coordinator;
};

// Turns the bar's back-button tap into a pop, without the bar holding the
// controller.
class NavigationController::BarDelegate : public NavigationBarDelegate {
public:
    explicit BarDelegate(std::weak_ptr<ViewController> owner) : owner_(std::move(owner)) {}
    void navigationBarDidTapBackButton(NavigationBar&) override {
        // The downcast relies on navigationBar() being the one place that makes this object, from
        // the controller's own weak_from_this(). A tap after the controller is gone does nothing.
        if (auto nav = std::static_pointer_cast<NavigationController>(owner_.lock())) nav->popViewController(true);
    }

private:
    std::weak_ptr<ViewController> owner_;
};

NavigationController::NavigationController() = default;

NavigationController::~NavigationController() = default;

// The root is set after construction because changeTop calls shared_from_this(), which needs a
// shared_ptr to own the controller already.
std::shared_ptr<NavigationController> NavigationController::make(const std::shared_ptr<ViewController>& root) {
    auto nav = std::make_shared<NavigationController>();
    if (root) nav->setViewControllers({root}, false);
    return nav;
}

// ---- the stack

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top) return nullptr;
    auto shown = top;
    // Follows the chain of presentations to its end: if the top presents P and P presents Q, the
    // result is Q. A controller that reports itself as presented ends the walk.
    while (auto p = shown->presentedViewController()) {
        if (p == shown) break;
        shown = p;
    }
    return shown;
}

// Only inspects and throws, so callers run it before they touch the stack or a running transition;
// a rejected controller leaves both as they were.
void NavigationController::checkPushable(const std::shared_ptr<ViewController>& controller) const {
    if (!controller) throw std::invalid_argument("cannot push a null controller");
    if (std::dynamic_pointer_cast<NavigationController>(controller)) {
        throw std::invalid_argument("pushing a navigation controller is not supported: " + controller->description());
    }
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        throw std::invalid_argument("pushing the same controller more than once is not supported: " +
                                    controller->description());
    }
    if (controller->parent()) {
        throw std::invalid_argument("cannot push " + controller->description() +
                                    ": it is a child of another controller");
    }
    if (!controller->presentedBy_.expired()) {
        throw std::invalid_argument("cannot push " + controller->description() + ": it is presented");
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    checkPushable(controller);
    if (transition_) finishTransition();
    // Read after the running change is finished, since finishing calls out to controllers and the
    // delegate, which may alter the stack. On an empty stack there is nothing to slide over, so
    // the push is not animated.
    auto from = topViewController();
    addChild(controller);
    stack_.push_back(controller);
    changeTop(from, controller, true, animated && from != nullptr, {}, {controller});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2) return nullptr;
    auto popped = popToViewController(stack_[stack_.size() - 2], animated);
    // The list comes back bottom first, so its last element is the controller that was on top.
    return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    if (transition_) finishTransition();
    // Searched again because the callbacks run by finishTransition may have changed stack_, which
    // would leave the earlier iterator stale.
    it = std::find(stack_.begin(), stack_.end(), controller);
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    for (const auto& c : popped) c->willMove(nullptr);
    // Only the old top takes part in the slide. Popping [A, B, C] to A slides C out over A, while
    // B just leaves with the popped list.
    changeTop(popped.back(), controller, false, animated, popped, {});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

// Works out the difference between the old and new stack. Going from [A, B, C] to [A, D], B and C
// leave, D arrives, and D slides in as a push. All checks come before the first change, so a throw
// leaves the old stack whole.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    std::erase(controllers, nullptr);
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        for (std::size_t j = i + 1; j < controllers.size(); ++j) {
            if (controllers[i] == controllers[j]) {
                throw std::invalid_argument("a navigation stack cannot hold " + controllers[i]->description() +
                                            " twice");
            }
        }
        // Controllers already in the stack skip the check, which would reject them for being in
        // it.
        if (std::find(stack_.begin(), stack_.end(), controllers[i]) == stack_.end()) checkPushable(controllers[i]);
    }
    if (transition_) finishTransition();
    auto oldTop = topViewController();
    std::vector<std::shared_ptr<ViewController>> leaving;
    std::vector<std::shared_ptr<ViewController>> arriving;
    for (const auto& c : stack_) {
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) leaving.push_back(c);
    }
    for (const auto& c : controllers) {
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) arriving.push_back(c);
    }
    for (const auto& c : leaving) c->willMove(nullptr);
    for (const auto& c : arriving) addChild(c);
    stack_ = std::move(controllers);
    // Children in stack order, those on their way out after them.
    std::vector<std::shared_ptr<ViewController>> ordered = stack_;
    // Leaving controllers stay children until finishTransition removes them. In the example above
    // the children are A, D, B, C during the change.
    for (const auto& c : leaving) ordered.push_back(c);
    children_ = std::move(ordered);
    auto newTop = topViewController();
    bool push = newTop && std::find(arriving.begin(), arriving.end(), newTop) != arriving.end();
    changeTop(oldTop, newTop, push, animated && oldTop != nullptr && newTop != oldTop, std::move(leaving),
              std::move(arriving));
}

bool NavigationController::isOnScreen() const {
    auto v = viewIfLoaded();
    return v && v->window() != nullptr;
}

// Expects stack_ to be in its new state already. The steps are ordered: record the transition, set
// the moving flags, update the bar, tell the delegate, and only then touch views.
void NavigationController::changeTop(const std::shared_ptr<ViewController>& from,
                                     const std::shared_ptr<ViewController>& to, bool push, bool animated,
                                     std::vector<std::shared_ptr<ViewController>> leaving,
                                     std::vector<std::shared_ptr<ViewController>> arriving) {
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    auto t = std::make_shared<Transition>();
    t->from = from;
    t->to = to;
    t->push = push;
    t->animated = animated;
    t->leaving = std::move(leaving);
    t->arriving = std::move(arriving);
    t->onScreen = isOnScreen() && from != to;
    // Set before anything is called out to, so isTransitioning() is true in willShow and layout
    // passes do not move the views that are about to slide.
    transition_ = t;
    for (const auto& c : t->arriving) c->setMovingToParent(true);
    for (const auto& c : t->leaving) c->setMovingFromParent(true);
    syncBarItems();
    if (auto d = delegate(); d && to) d->willShow(*this, to, animated);

    if (!t->onScreen) {
        // A container whose view is not loaded stays that way; the top view is then put in place
        // by a later layout or appearance pass.
        if (isViewLoaded()) installTopView();
        finishTransition();
        return;
    }

    const double duration = animated ? transitionDuration : 0.0;
    t->coordinator = std::make_shared<TransitionCoordinator>(viewIfLoaded(), duration, animated);
    setTransitionCoordinator(t->coordinator);
    if (from) from->setTransitionCoordinator(t->coordinator);
    if (to) to->setTransitionCoordinator(t->coordinator);

    // The view is loaded before the appearance transition begins, so the new controller has its
    // view by the time it hears it will appear.
    if (to) to->loadViewIfNeeded();
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);

    const auto& container = view();
    const gfx::Rect frame = contentFrame();
    const double width = frame.size.width;
    std::shared_ptr<View> fromView = from ? from->viewIfLoaded() : nullptr;
    std::shared_ptr<View> toView = to ? to->view() : nullptr;
    if (toView) {
        toView->setFrame(frame);
        // A pop puts the returning view beneath the one sliding away, which uncovers it. A push
        // puts the new view above the old one but still under the bar.
        if (!push && fromView && fromView->superview() == container) {
            container->insertSubviewBelow(toView, fromView);
        } else if (bar_ && bar_->superview() == container) {
            container->insertSubviewBelow(toView, bar_);
        } else {
            container->addSubview(toView);
        }
    }
    layoutContent();
    // The arriving screen lays out in place before it moves.
    container->layoutIfNeeded();

    std::weak_ptr<NavigationController> weak = self;
    std::weak_ptr<Transition> weakT = t;
    // Holds weak references so a pending completion keeps neither object alive. The identity check
    // matters when a newer change has already finished this one: the late completion must not cut
    // the newer one short.
    auto done = [weak, weakT](bool) {
        auto nav = weak.lock();
        auto tr = weakT.lock();
        if (nav && tr && nav->transition_ == tr) nav->finishTransition();
    };
    if (animated) {
        // The lower screen moves 0.3 of the width while the upper one moves all of it. At width
        // 400 a push brings the new view from 400 to 0 and takes the old from 0 to -120; a pop
        // starts the returning view at -120 and sends the old one to 400.
        if (toView) toView->setFrame(push ? frame.offsetBy(width, 0) : frame.offsetBy(-0.3 * width, 0));
        View::animate(
            duration, 0, AnimationOptions::curveEaseInOut,
            [&] {
                if (toView) toView->setFrame(frame);
                if (fromView) fromView->setFrame(push ? frame.offsetBy(-0.3 * width, 0) : frame.offsetBy(width, 0));
            },
            done);
        t->coordinator->runAlongsideAnimations();
    } else {
        t->coordinator->runAlongsideAnimations();
        dispatch::MainQueue::shared().async([done] { done(true); });
    }
}

// Completes the running change, whether its animation ended or a new request cuts in. Does nothing
// when none is running.
void NavigationController::finishTransition() {
    // Taken out of the member first, so a callback below that starts another change does not find
    // this one and finish it twice.
    auto t = std::move(transition_);
    transition_ = nullptr;
    if (!t) return;
    // The callbacks below may drop the last outside reference to this controller; this one keeps
    // it alive to the end of the function.
    auto keep = shared_from_this();
    if (t->onScreen) {
        const gfx::Rect frame = contentFrame();
        if (t->from && t->from != t->to) {
            if (auto fv = t->from->viewIfLoaded()) {
                if (fv->superview() == viewIfLoaded()) fv->removeFromSuperview();
                // Undoes the slide offset, so a view that stays in the stack is not left at -0.3
                // of the width for its next showing.
                fv->setFrame(frame);
            }
        }
        if (t->to) {
            if (auto tv = t->to->viewIfLoaded()) tv->setFrame(frame);
        }
        // Runs after the old view has left the container and before the moving flags are cleared,
        // so both controllers can still tell why they appear or disappear.
        if (t->from && t->from != t->to) t->from->endAppearanceTransition();
        if (t->to) t->to->endAppearanceTransition();
    }
    for (const auto& c : t->leaving) {
        // Covers views the on-screen branch did not remove, such as that of a controller popped
        // while off screen.
        if (auto v = c->viewIfLoaded(); v && v->superview() == viewIfLoaded()) v->removeFromSuperview();
        c->removeFromParent();
        c->setMovingFromParent(false);
        c->setTransitionCoordinator(nullptr);
    }
    for (const auto& c : t->arriving) {
        c->didMove(std::static_pointer_cast<ViewController>(keep));
        c->setMovingToParent(false);
    }
    if (t->coordinator) {
        setTransitionCoordinator(nullptr);
        if (t->from) t->from->setTransitionCoordinator(nullptr);
        if (t->to) t->to->setTransitionCoordinator(nullptr);
        t->coordinator->end(false);
    }
    if (auto d = delegate(); d && t->to) d->didShow(*this, t->to, t->animated);
    if (t->onScreen) Application::shared().updateStatusBarAppearance();
}

// Makes the top's view the only one from the stack in the container, loading it if needed. It sits
// under the bar, so the bar stays visible and tappable.
void NavigationController::installTopView() {
    const auto& container = view();
    auto top = topViewController();
    for (const auto& c : stack_) {
        if (c == top) continue;
        if (auto v = c->viewIfLoaded(); v && v->superview() == container) v->removeFromSuperview();
    }
    if (top) {
        auto tv = top->view();
        tv->setFrame(contentFrame());
        if (tv->superview() != container) {
            if (bar_ && bar_->superview() == container) {
                container->insertSubviewBelow(tv, bar_);
            } else {
                container->addSubview(tv);
            }
        }
    }
    layoutContent();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceForwardingTargets() {
    // During a change changeTop and finishTransition make the appearance calls themselves;
    // forwarding as well would deliver them twice.
    if (transition_) return {};
    auto top = topViewController();
    auto v = viewIfLoaded();
    if (!top || !v) return {};
    auto tv = top->viewIfLoaded();
    if (!tv || tv->superview() != v) installTopView();
    return {top};
}

// ---- the bar

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    if (!bar_) {
        bar_ = NavigationBar::make();
        // Held in a member because the bar keeps its delegate weakly; without it the back button
        // would stop working at once. weak_from_this() also means the bar must not be asked for in
        // the constructor.
        barDelegate_ = std::make_shared<BarDelegate>(weak_from_this());
        bar_->setDelegate(barDelegate_);
        bar_->setHidden(barHidden_);
        // Catches up with controllers pushed before the bar existed, since syncBarItems does
        // nothing without one.
        syncBarItems();
    }
    return bar_;
}

void NavigationController::syncBarItems() {
    if (!bar_) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    items.reserve(stack_.size());
    for (const auto& c : stack_) items.push_back(c->navigationItem());
    bar_->setItems(std::move(items));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    // Remembered even without a bar; navigationBar() applies it when it makes one.
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
    if (auto v = viewIfLoaded()) {
        layoutContent();
        v->setNeedsLayout();
    }
}

// Where a screen's view rests, in the container's coordinates. With an opaque, visible bar, a safe
// top of 20 and a height of 800, the view starts at 20 + 44 = 64 and is 736 high. In a container
// shorter than that offset the height stops at 0.
gfx::Rect NavigationController::contentFrame() const {
    auto v = viewIfLoaded();
    gfx::Rect b = v ? v->bounds() : Screen::main().bounds();
    b.origin = {0, 0};
    if (bar_ && !barHidden_ && !bar_->isTranslucent()) {
        double top = (v ? v->safeAreaInsets().top : 0) + NavigationBar::barHeight;
        return {0, top, b.size.width, std::max(0.0, b.size.height - top)};
    }
    return b;
}

void NavigationController::layoutContent() {
    auto v = viewIfLoaded();
    if (!v || !bar_) return;
    const double safeTop = v->safeAreaInsets().top;
    const double width = v->bounds().size.width;
    bar_->setFrame({0, safeTop, width, NavigationBar::barHeight});
    bar_->setBackgroundExtension(safeTop);
    v->bringSubviewToFront(bar_);
    const bool overlaps = !barHidden_ && bar_->isTranslucent();
    // Given to the whole stack, not just the top, so a screen uncovered by a pop already has the
    // right inset. It is 0 under an opaque bar because contentFrame() starts below that bar.
    for (const auto& c : stack_) c->setContainerSafeAreaInsets({overlaps ? NavigationBar::barHeight : 0, 0, 0, 0});
    if (!transition_) {
        if (auto top = topViewController()) {
            auto tv = top->viewIfLoaded();
            if (!tv || tv->superview() != v) {
                // installTopView calls back into this method, but by then the view is in the
                // container, so the second pass takes the other branch and the recursion ends.
                installTopView();
            } else {
                tv->setFrame(contentFrame());
            }
        }
    }
}

// ---- ViewController

void NavigationController::loadView() {
    // The top controller's view joins when it appears or at the first
    // layout, so the container loads before the screens it shows.
    auto container = View::make(Screen::main().bounds());
    setView(container);
    container->addSubview(navigationBar());
}

void NavigationController::ownedViewWillLayoutSubviews(View& view) {
    // Only the container's own layout pass places the bar and top view, and it does so before the
    // base class handles the call.
    if (&view == viewIfLoaded().get()) layoutContent();
    ViewController::ownedViewWillLayoutSubviews(view);
}

}  // namespace ui
