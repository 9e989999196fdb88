/*
 * Implements a controller that loads its view on demand and tracks its children, its modal
 * presentation and its appearance state. Its view reports layout, trait and window events through
 * the ViewOwner callbacks, which ignore a view other than the current one. Appearance runs as a
 * begin and end pair, started by a container or by the view's own window moves, and is passed on
 * to children whose views are inside this one. Presentation questions are answered by the
 * root-most ancestor. For loading, appearance and layout, the controller's own hook runs before
 * the lifecycle observers hear of the event.
 */
#include "ui/ViewController.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Presentation.h"
#include "ui/Screen.h"
#include "ui/TransitionCoordinator.h"
#include "ui/TypeName.h"
#include "ui/Window.h"
#include "ui/WindowRoot.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // Observers may not touch the controller any more; they only learn that
    // it is gone.
    auto observers = std::move(observers_);
    // The loop calls the observers directly because notify() reads observers_, which the move has
    // just emptied.
    for (const auto& o : observers)
        o.fn(ViewControllerEvent{ViewControllerEvent::Kind::deallocated, false, nullptr, nullptr});
    if (view_) {
        // The view may outlive its controller (someone else holds it); it
        // must not report to a controller that is gone.
        view_->setOwner({});
    }
}

std::shared_ptr<ViewController> ViewController::shared_from_this() {
    return std::static_pointer_cast<ViewController>(Responder::shared_from_this());
}

std::shared_ptr<const ViewController> ViewController::shared_from_this() const {
    return std::static_pointer_cast<const ViewController>(Responder::shared_from_this());
}

// The link kept by Responder is to a const Responder, and a weak_ptr cannot be cast itself, so it
// is locked, cast and made weak again. If no shared_ptr owns the object, the lock gives null and
// the result is an empty weak_ptr.
std::weak_ptr<ViewController> ViewController::weak_from_this() const {
    auto self = std::const_pointer_cast<Responder>(Responder::weak_from_this().lock());
    return std::static_pointer_cast<ViewController>(self);
}

// ---- the view

const std::shared_ptr<View>& ViewController::view() {
    // This early return is also what lets loadView call view() once it has set one.
    if (view_) return view_;
    // Without this check, a loadView that asks for view() too early would call itself without end.
    if (loadingView_) {
        throw std::logic_error(className() + ": view() was called from loadView before a view was set");
    }
    // Checked before loading, because setView needs shared_from_this to make itself the view's
    // owner.
    if (Responder::weak_from_this().expired()) {
        throw std::logic_error(className() + ": view() needs a controller made with std::make_shared");
    }
    loadingView_ = true;
    try {
        loadView();
    } catch (...) {
        // Reset on failure too, so that a later view() tries the load again and does not report a
        // false recursion.
        loadingView_ = false;
        throw;
    }
    loadingView_ = false;
    // An override may return without setting a view. The qualified call then runs the default
    // version, not the override again, so view_ is set before viewDidLoad.
    if (!view_) ViewController::loadView();
    viewDidLoad();
    notify(ViewControllerEvent::Kind::viewDidLoad, false);
    return view_;
}

void ViewController::loadView() {
    setView(View::make(Screen::main().bounds()));
}

// Replaces the view and moves the owner link from the old one to the new one. A null view leaves
// the controller unloaded, so the next view() call loads again and runs viewDidLoad again.
void ViewController::setView(std::shared_ptr<View> view) {
    if (view == view_) return;
    if (view_) view_->setOwner({});
    view_ = std::move(view);
    if (view_) {
        view_->setOwner(std::static_pointer_cast<ViewOwner>(shared_from_this()));
        // Insets set before the view existed were only stored, so they are handed over now.
        applySafeAreaInsets();
    }
}

// ---- appearance

void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

void ViewController::viewWillTransition(gfx::Size size, const std::shared_ptr<TransitionCoordinator>& coordinator) {
    // A copy, because a child's hook may add or remove children and so invalidate iterators into
    // children_.
    auto children = children_;
    for (const auto& child : children) child->viewWillTransition(size, coordinator);
}

void ViewController::traitCollectionDidChange(const TraitCollection&) {}

TraitCollection ViewController::traitCollection() const {
    if (view_) {
        // A loaded view that is in no window and no superview has no surroundings to take traits
        // from, so the main screen's are used.
        if (view_->window() || view_->superview()) return view_->traitCollection();
    }
    return Screen::main().traitCollection();
}

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceForwardingTargets() {
    std::vector<std::shared_ptr<ViewController>> targets;
    if (!view_) return targets;
    for (const auto& child : children_) {
        // Reads view_ directly, because view() would load the view of a child that has not been
        // shown.
        const auto& v = child->view_;
        if (v && v->isDescendant(*view_)) targets.push_back(child);
    }
    return targets;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // A hook or an observer may drop the last outside reference to this controller; this one keeps
    // it alive until the call ends.
    auto keep = shared_from_this();
    if (isAppearing) {
        // A repeated call stops here and is not forwarded to the children either. A controller
        // that is disappearing does pass, so a change can be reversed halfway without an end call.
        if (appearState_ == AppearanceState::appearing || appearState_ == AppearanceState::appeared) return;
        // Loading comes before the state change, so viewDidLoad still sees the old state, and a
        // load that throws leaves the state as it was.
        loadViewIfNeeded();
        appearState_ = AppearanceState::appearing;
        // Makes any did-appear queued for an earlier change stale; see ownedViewWillMoveToWindow.
        ++appearGeneration_;
        appearAnimated_ = animated;
        everAppeared_ = true;
        viewWillAppear(animated);
        notify(ViewControllerEvent::Kind::viewWillAppear, animated);
    } else {
        if (appearState_ == AppearanceState::disappearing || appearState_ == AppearanceState::disappeared) return;
        appearState_ = AppearanceState::disappearing;
        ++appearGeneration_;
        appearAnimated_ = animated;
        viewWillDisappear(animated);
        notify(ViewControllerEvent::Kind::viewWillDisappear, animated);
    }
    if (shouldAutomaticallyForwardAppearanceMethods()) {
        // The targets are collected after this controller's own hook, so a child whose view was
        // added in viewWillAppear is included. The list is a separate vector, so changes to
        // children_ during the loop do not disturb it.
        for (const auto& child : appearanceForwardingTargets()) child->beginAppearanceTransition(isAppearing, animated);
    }
}

// Finishes whichever change is under way, with the animated flag remembered from the begin call.
// The state is updated before the hook runs, so the hook already reads appeared or disappeared.
void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    if (appearState_ == AppearanceState::appearing) {
        appearState_ = AppearanceState::appeared;
        viewDidAppear(appearAnimated_);
        notify(ViewControllerEvent::Kind::viewDidAppear, appearAnimated_);
    } else if (appearState_ == AppearanceState::disappearing) {
        appearState_ = AppearanceState::disappeared;
        viewDidDisappear(appearAnimated_);
        notify(ViewControllerEvent::Kind::viewDidDisappear, appearAnimated_);
    } else {
        // With no change under way the call ends here, so the children do not get an end call
        // either.
        return;
    }
    if (shouldAutomaticallyForwardAppearanceMethods()) {
        for (const auto& child : appearanceForwardingTargets()) child->endAppearanceTransition();
    }
}

// ---- title and navigation

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    // navigationItem() creates the item if there is none yet, so setting a title always leaves an
    // item behind.
    navigationItem()->setTitle(title_);
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<NavigationItem>();
        if (!title_.empty()) navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parent(); p; p = p->parent()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

// ---- containment

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
    if (!child) return;
    // Walks from this controller up to the root. If A contains B and B contains C, C.addChild(A)
    // visits C, B and A and throws; without this check the parent links would form a loop and
    // walks such as presentationContext() would never end.
    for (auto p = shared_from_this(); p; p = p->parent()) {
        if (p == child) {
            throw std::invalid_argument("cannot add " + child->description() + " as a child of itself or of " +
                                        "its descendant " + description());
        }
    }
    // presentedBy_ is looked up on the root-most ancestor, so a presented controller has to stay a
    // root; given a parent, its presentation would no longer be found.
    if (!child->presentedBy_.expired()) {
        throw std::invalid_argument("cannot add " + child->description() +
                                    " as a child: it is presented; dismiss it first");
    }
    notify(ViewControllerEvent::Kind::willAddChild, false, nullptr, child);
    // Adding a child again keeps its place in children_ and calls no second willMove, though
    // willAddChild has already gone out by then.
    if (child->parent().get() == this) return;
    child->willMove(shared_from_this());
    // The parent is read again after willMove, because that hook may have changed it.
    if (auto former = child->parent()) {
        std::erase(former->children_, child);
    }
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParent() {
    auto p = parent();
    if (!p) return;
    // The parent's list may hold the last reference to this controller, and the erase below would
    // then destroy it before didMove runs.
    auto keep = shared_from_this();
    std::erase(p->children_, keep);
    // Cleared before didMove, so the hook already finds parent() null.
    parent_.reset();
    didMove(nullptr);
}

void ViewController::willMove(const std::shared_ptr<ViewController>& parent) {
    notify(ViewControllerEvent::Kind::willMoveToParent, false, parent);
}

void ViewController::didMove(const std::shared_ptr<ViewController>& parent) {
    notify(ViewControllerEvent::Kind::didMoveToParent, false, parent);
}

// ---- presentation

std::shared_ptr<ViewController> ViewController::presentationContext() {
    // Climbs to the ancestor without a parent. presentation_ and presentedBy_ are read there, so a
    // deeply nested child gives the same answers as its container.
    auto c = shared_from_this();
    while (auto p = c->parent()) c = p;
    return c;
}

std::shared_ptr<const ViewController> ViewController::presentationContext() const {
    auto c = shared_from_this();
    while (auto p = c->parent()) c = p;
    return c;
}

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
    // Misuse of the argument throws, while a context that cannot present right now is logged and
    // ignored further down. In the ignored cases the completion is not called.
    if (!controller) throw std::invalid_argument("present needs a controller to present");
    if (controller->parent()) {
        throw std::invalid_argument("cannot present " + controller->description() +
                                    ": it is a child of another controller");
    }
    if (!controller->presentedBy_.expired()) {
        throw std::invalid_argument("cannot present " + controller->description() + ": it is already presented");
    }
    auto context = presentationContext();
    // The controller is known to have no parent here, so it equals the context when a controller
    // presents itself or its own root. One that is already presenting something is refused as
    // well.
    if (context == controller || controller->presentation_) {
        throw std::invalid_argument("cannot present " + controller->description() + " over itself");
    }
    // Uses viewIfLoaded() so that the check does not load the view. An unloaded view gives a null
    // pointer, dynamic_cast passes it on as null, and the check is skipped.
    if (auto w = dynamic_cast<WindowRoot*>(controller->viewIfLoaded() ? controller->viewIfLoaded()->window().get()
                                                                      : nullptr);
        w && w->rootViewController() == controller) {
        throw std::invalid_argument("cannot present " + controller->description() + ": it is a window's root");
    }
    if (context->presentation_) {
        foundation::Logger::shared().warning("Attempt to present " + controller->description() + " on " +
                                             context->description() + " which is already presenting " +
                                             context->presentation_->presented()->description());
        return;
    }
    if (!context->view_ || !context->view_->window()) {
        foundation::Logger::shared().warning("Attempt to present " + controller->description() + " on " +
                                             context->description() + " whose view is not in the window hierarchy");
        return;
    }
    // Takes both the context and the controller that present was called on, which differ when a
    // child presents.
    auto presentation =
        std::make_shared<Presentation>(context, controller, shared_from_this(), controller->modalPresentationStyle());
    presentation->start(animated, std::move(completion));
}

// Tries what the context presents first and the context's own presentation second. If A presents B
// and B presents C, B.dismiss removes C, and once C is gone a second B.dismiss removes B itself.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
    auto context = presentationContext();
    // A copy of the pointer, so the Presentation outlives the call even if presentation_ is
    // cleared during it.
    if (auto p = context->presentation_) {
        p->dismiss(animated, std::move(completion));
        return;
    }
    if (auto by = context->presentedBy_.lock()) {
        by->dismiss(animated, std::move(completion));
    }
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    auto context = presentationContext();
    return context->presentation_ ? context->presentation_->presented() : nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    auto context = presentationContext();
    auto by = context->presentedBy_.lock();
    return by ? by->presenter() : nullptr;
}

std::shared_ptr<PresentationController> ViewController::presentationController() const {
    auto context = presentationContext();
    auto by = context->presentedBy_.lock();
    return by ? by->controller() : nullptr;
}

// Asked of the root-most ancestor, so a child inside a presented container answers true as well.
bool ViewController::isBeingPresented() const {
    auto by = presentationContext()->presentedBy_.lock();
    return by && by->isPresenting();
}

bool ViewController::isBeingDismissed() const {
    auto by = presentationContext()->presentedBy_.lock();
    return by && by->isDismissing();
}

std::shared_ptr<TransitionCoordinator> ViewController::transitionCoordinator() const {
    for (auto c = shared_from_this(); c; c = c->parent()) {
        // A coordinator may still be installed after its transition has ended; it is passed over
        // and the search goes on with the parent.
        if (c->coordinator_ && !c->coordinator_->hasEnded()) return c->coordinator_;
    }
    return nullptr;
}

// ---- status bar

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    Application::shared().updateStatusBarAppearance();
}

// ---- safe area

void ViewController::setAdditionalSafeAreaInsets(const gfx::EdgeInsets& insets) {
    additionalInsets_ = insets;
    applySafeAreaInsets();
}

void ViewController::setContainerSafeAreaInsets(const gfx::EdgeInsets& insets) {
    containerInsets_ = insets;
    applySafeAreaInsets();
}

// The two insets are stored apart so that a container can change its share without overwriting the
// one set through setAdditionalSafeAreaInsets. With a top of 10 there and 44 from the container,
// the view gets 54. Without a view nothing is lost, as setView calls this again.
void ViewController::applySafeAreaInsets() {
    if (!view_) return;
    view_->setAdditionalSafeAreaInsets(
        {additionalInsets_.top + containerInsets_.top, additionalInsets_.left + containerInsets_.left,
         additionalInsets_.bottom + containerInsets_.bottom, additionalInsets_.right + containerInsets_.right});
}

// ---- responder chain

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // The controller sits between its view and that view's superview, so the superview comes
    // before the parent controller.
    if (view_) {
        if (auto sv = view_->superview()) return sv;
    }
    if (auto p = parent()) return p;
    return presentingViewController();
}

// ---- lifecycle observers

std::uint64_t ViewController::addLifecycleObserver(LifecycleObserver observer) {
    // Ids count up from 1, so the id of a removed observer is not handed out again and a late
    // removal cannot hit another one.
    std::uint64_t id = nextObserver_++;
    observers_.push_back({id, std::move(observer)});
    return id;
}

void ViewController::removeLifecycleObserver(std::uint64_t id) {
    std::erase_if(observers_, [id](const ObserverEntry& e) { return e.id == id; });
}

void ViewController::notify(ViewControllerEvent::Kind kind, bool animated,
                            const std::shared_ptr<ViewController>& parent,
                            const std::shared_ptr<ViewController>& child) {
    if (observers_.empty()) return;
    ViewControllerEvent event{kind, animated, parent, child};
    // Observers may add or remove entries while they run, so the loop goes over a copy, which also
    // keeps a function alive while it removes itself. Each entry is looked up in the live list
    // before its call: one removed by an earlier observer is skipped, and one added now waits for
    // the next event.
    auto observers = observers_;
    for (const auto& o : observers) {
        bool stillThere =
            std::any_of(observers_.begin(), observers_.end(), [&](const ObserverEntry& e) { return e.id == o.id; });
        if (stillThere) o.fn(event);
    }
}

// ---- description

std::string ViewController::className() const {
    // typeid on a polymorphic object gives its dynamic type, so a subclass gets its own name
    // without overriding this.
    return unqualifiedTypeName(typeid(*this));
}

std::string ViewController::description() const {
    std::ostringstream os;
    os << "<" << className() << ": " << static_cast<const void*>(this);
    if (!title_.empty()) os << "; title = '" << title_ << "'";
    os << ">";
    return os.str();
}

// ---- ViewOwner

std::shared_ptr<Responder> ViewController::ownerResponder() {
    return Responder::shared_from_this();
}

void ViewController::ownedViewWillLayoutSubviews(View& view) {
    if (&view != view_.get()) return;
    viewWillLayoutSubviews();
    notify(ViewControllerEvent::Kind::viewWillLayoutSubviews, false);
}

void ViewController::ownedViewDidLayoutSubviews(View& view) {
    if (&view != view_.get()) return;
    viewDidLayoutSubviews();
    notify(ViewControllerEvent::Kind::viewDidLayoutSubviews, false);
}

void ViewController::ownedViewTraitCollectionDidChange(View& view, const TraitCollection& previous) {
    if (&view != view_.get()) return;
    // The first traits a view is given are not a change.
    if (previous == TraitCollection()) return;
    traitCollectionDidChange(previous);
}

void ViewController::ownedViewWillMoveToWindow(View& view, Window* window) {
    if (&view != view_.get()) return;
    if (window) {
        // A container that has already begun the appearance has set the state, so the window move
        // adds nothing.
        if (appearState_ != AppearanceState::disappeared && appearState_ != AppearanceState::disappearing) return;
        // Containers, presentations and windows run the appearance of what
        // they show themselves; a child appears by itself only in a parent
        // that is on screen.
        if (auto p = parent()) {
            // A child in a parent that is off screen waits; the parent forwards the call when it
            // appears itself.
            if (p->appearState_ != AppearanceState::appeared && p->appearState_ != AppearanceState::appearing) return;
        } else if (!presentedBy_.expired()) {
            return;
        } else if (auto root = dynamic_cast<WindowRoot*>(window); root && root->rootViewController().get() == this) {
            return;
        }
        beginAppearanceTransition(true, false);
        // The view is on screen from the next turn: did-appear then, unless
        // something changed the state in between.
        std::weak_ptr<ViewController> weak = weak_from_this();
        // Read after the begin call, which has just raised it. If it is 4 here and the view leaves
        // the window before the queued call runs, it becomes 5 and that call does nothing. The
        // weak pointer keeps the queue from prolonging the controller's life.
        std::uint64_t generation = appearGeneration_;
        dispatch::MainQueue::shared().async([weak, generation] {
            auto self = weak.lock();
            if (self && self->appearGeneration_ == generation && self->appearState_ == AppearanceState::appearing) {
                self->endAppearanceTransition();
            }
        });
    } else {
        if (appearState_ != AppearanceState::appeared && appearState_ != AppearanceState::appearing) return;
        beginAppearanceTransition(false, false);
        // Marks the disappearance as started by this move. One begun by a container returns above
        // without setting the flag, so the container's own end call finishes it.
        windowDisappearPending_ = true;
    }
}

void ViewController::ownedViewDidMoveToWindow(View& view) {
    if (&view != view_.get()) return;
    if (!windowDisappearPending_) return;
    windowDisappearPending_ = false;
    // The state is checked again because a hook or an observer may have reversed the change since
    // the move began.
    if (appearState_ == AppearanceState::disappearing) endAppearanceTransition();
}

}  // namespace ui
