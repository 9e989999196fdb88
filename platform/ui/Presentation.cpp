/*
 * Takes one modal presentation from start to dismissal. start() and beginDismissal() gather views
 * and frames, and both go through beginTransition() and runTransition(); when the context
 * completes, presentationEnded() or dismissalEnded() settles appearance, views and callbacks. The
 * presenter holds the presentation strongly and the presentation holds the presented controller,
 * until endRelationships() cuts these links between the controllers. The flags presenting_,
 * dismissing_ and ended_ decide whether a dismissal runs, waits or is ignored.
 */
#include "ui/Presentation.h"

#include <algorithm>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "ui/Application.h"
#include "ui/PresentationController.h"
#include "ui/TransitionContext.h"
#include "ui/TransitionCoordinator.h"
#include "ui/ViewAnimation.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The toolkit's own transition: the presented view slides up from the
// bottom edge, and back down when dismissed.
class PresentationSlideAnimator : public AnimatedTransitioning {
public:
    explicit PresentationSlideAnimator(bool presenting) : presenting_(presenting) {}

    double transitionDuration(const std::shared_ptr<TransitionContext>&) const override {
        return Presentation::defaultDuration;
    }

    void animateTransition(const std::shared_ptr<TransitionContext>& context) override {
        auto container = context->containerView();
        // The slide distance is the full container height, enough to take the view past the bottom
        // edge; without a container nothing moves.
        const double height = container ? container->bounds().size.height : 0;
        if (presenting_) {
            auto to = context->viewController(TransitionContextKey::to);
            auto view = context->view(TransitionContextKey::to);
            gfx::Rect final = context->finalFrame(to);
            if (view && container) {
                view->setFrame(final);
                container->addSubview(view);
                // Layout is done at the final frame before the view is moved down, so the
                // animation has just a position to change. In a container 800 high, a view meant
                // for y 0 starts at y 800.
                view->layoutIfNeeded();
                view->setFrame(final.offsetBy(0, height));
            }
            // Runs even without a view, because its completion is what completes the context;
            // skipping it would leave the transition open.
            View::animate(
                Presentation::defaultDuration, 0, AnimationOptions::curveEaseOut,
                [view, final] {
                    if (view) view->setFrame(final);
                },
                [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
        } else {
            auto view = context->view(TransitionContextKey::from);
            // Starts from where the view is now. The view is not removed here; dismissalEnded()
            // takes off the whole container.
            gfx::Rect start = view ? view->frame() : gfx::Rect{};
            View::animate(
                Presentation::defaultDuration, 0, AnimationOptions::curveEaseIn,
                [view, start, height] {
                    if (view) view->setFrame(start.offsetBy(0, height));
                },
                [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
        }
    }

private:
    bool presenting_;
};

// A controller already disappearing (the covered side of a full-screen
// transition above, cut short) still owes its viewDidDisappear.
bool presentationHasNotDisappeared(const ViewController& c) {
    return c.appearanceState() != AppearanceState::disappeared;
}

}  // namespace

Presentation::Presentation(std::shared_ptr<ViewController> presenter, std::shared_ptr<ViewController> presented,
                           std::shared_ptr<ViewController> source, ModalPresentationStyle style)
    : presenter_(presenter), presented_(std::move(presented)), source_(source), style_(style) {}

Presentation::~Presentation() = default;

std::vector<std::shared_ptr<Presentation>> Presentation::chain() {
    std::vector<std::shared_ptr<Presentation>> result;
    // Walks upward from this presentation: if A presents B and B presents C, the chain of the
    // first is A to B, then B to C. This one is the first entry, so the result is never empty.
    for (auto p = shared_from_this(); p; p = p->presented_->presentation_) {
        result.push_back(p);
        // A controller that presents itself would lead back to the same presentation and loop
        // forever.
        if (p->presented_->presentation_ == p) break;
    }
    return result;
}

void Presentation::setCoordinator(const std::shared_ptr<TransitionCoordinator>& coordinator) {
    coordinator_ = coordinator;
    // Both controllers share one coordinator; passing null clears it from both when the transition
    // ends.
    presented_->setTransitionCoordinator(coordinator);
    if (auto p = presenter()) p->setTransitionCoordinator(coordinator);
}

// The context and coordinator of a transition in either direction; `ended`
// runs when the context completes, unless the presentation is gone by then.
void Presentation::beginTransition(TransitionContext::Parts parts, bool animated, void (Presentation::*ended)(bool)) {
    // Without an animator the context reports an unanimated transition, whatever the caller asked
    // for.
    parts.animated = animated && animator_ != nullptr;
    parts.presentationStyle = style_;
    parts.animator = animator_;
    // The presentation owns the context and the context owns this callback, so a strong pointer
    // here would form a cycle.
    std::weak_ptr<Presentation> weak = shared_from_this();
    context_ = std::make_shared<TransitionContext>(parts, [weak, ended](bool completed) {
        if (auto p = weak.lock()) ((*p).*ended)(completed);
    });
    auto coordinator =
        std::make_shared<TransitionCoordinator>(context_, animator_ ? animator_->transitionDuration(context_) : 0.0);
    // The two refer to each other: the coordinator is built from the context, so the context can
    // learn of it just afterwards.
    context_->setCoordinator(coordinator);
    setCoordinator(coordinator);
}

// ---- presenting

void Presentation::start(bool animated, std::function<void()> completion) {
    auto self = shared_from_this();
    auto presenter = this->presenter();
    auto source = source_.lock();
    animated_ = animated;
    completion_ = std::move(completion);
    // This link keeps the presentation alive after start() returns.
    presenter->presentation_ = self;
    presented_->presentedBy_ = self;
    presenting_ = true;

    auto delegate = style_ == ModalPresentationStyle::custom ? presented_->transitioningDelegate() : nullptr;
    // The delegate is asked for custom styles alone, and a null answer falls back to the plain
    // PresentationController below.
    if (delegate) controller_ = delegate->presentationController(presented_, presenter, source);
    if (!controller_) controller_ = std::make_shared<PresentationController>(presented_, presenter);

    // The presenter's view must already be in a window, since the container takes its size from it
    // and becomes its subview.
    auto window = presenter->view()->window();
    auto container = View::make(window->bounds());
    container->setAccessibilityIdentifier("PresentationContainer");
    controller_->attach(container, style_);
    controller_->setTransitionRunning(true);
    window->addSubview(container);

    // Without animation there is nothing for animators to do.
    if (delegate && animated) animator_ = delegate->animationController(presented_, presenter, source);
    // Covers both the standard styles and a delegate that returned no animator. When not animated,
    // animator_ stays null, which runTransition() takes as the sign to place the views directly.
    if (!animator_ && animated) animator_ = std::make_shared<PresentationSlideAnimator>(true);
    std::shared_ptr<InteractiveTransitioning> interaction;
    if (delegate && animator_) interaction = delegate->interactionControllerForPresentation(animator_);

    presented_->loadViewIfNeeded();
    const bool removesPresenter = controller_->shouldRemovePresentersView();
    TransitionContext::Parts parts;
    parts.containerView = container;
    parts.from = presenter;
    parts.to = presented_;
    // Null when the presenter stays visible underneath, which tells an animator that this view is
    // not its to move.
    parts.fromView = removesPresenter ? presenter->view() : nullptr;
    parts.toView = controller_->presentedView();
    parts.fromInitialFrame = presenter->view()->frame();
    parts.fromFinalFrame = presenter->view()->frame();
    parts.toFinalFrame = controller_->frameOfPresentedViewInContainerView();
    beginTransition(std::move(parts), animated, &Presentation::presentationEnded);

    // Comes after beginTransition(), so the controllers already have their coordinator when the
    // presentation controller and the appearance callbacks run.
    controller_->presentationTransitionWillBegin();
    if (removesPresenter) presenter->beginAppearanceTransition(false, animated);
    presented_->beginAppearanceTransition(true, animated);
    runTransition(context_, interaction);
}

void Presentation::runTransition(const std::shared_ptr<TransitionContext>& context,
                                 const std::shared_ptr<InteractiveTransitioning>& interaction) {
    if (!animator_) {
        // Not animated: in place now, done on the next turn.
        const bool presenting = !dismissing_;
        if (presenting) {
            // Placing is needed for presenting alone; for a dismissal, beginDismissal() has
            // already put the presenter's view back.
            if (auto view = context->view(TransitionContextKey::to); view && context->containerView()) {
                view->setFrame(context->finalFrame(context->viewController(TransitionContextKey::to)));
                context->containerView()->addSubview(view);
            }
        }
        coordinator_->runAlongsideAnimations();
        std::weak_ptr<TransitionContext> weakContext = context;
        // Completing on a later turn lets start() or dismiss() return before the ending callbacks
        // run. The weak pointer turns this into nothing if the context was dropped meanwhile, as
        // finishTakingOff() does.
        dispatch::MainQueue::shared().async([weakContext] {
            if (auto c = weakContext.lock()) c->completeTransition(true);
        });
        return;
    }
    // The interaction controller takes over from here, so neither the animator nor the alongside
    // animations are started; the percent-driven controller does both in finish().
    if (interaction && interaction->wantsInteractiveStart()) {
        context->setInteractive(true);
        coordinator_->setInitiallyInteractive(true);
        interaction->startInteractiveTransition(context);
        return;
    }
    animator_->animateTransition(context);
    coordinator_->runAlongsideAnimations();
}

void Presentation::presentationEnded(bool completed) {
    // Keeps this object alive to the end of the method, as endRelationships() can release the
    // presenter's strong reference.
    auto self = shared_from_this();
    auto presenter = this->presenter();
    presenting_ = false;
    controller_->setTransitionRunning(false);
    controller_->presentationTransitionDidEnd(completed);
    const bool removesPresenter = controller_->shouldRemovePresentersView();
    if (completed) {
        if (removesPresenter && presenter) {
            // The presenter's view goes now rather than at the start, so it stays visible behind
            // the incoming view during the animation.
            removePresenterView();
            presenter->endAppearanceTransition();
        }
        presented_->endAppearanceTransition();
    } else {
        // The transition was cancelled, so the appearance changes begun in start() are turned
        // round before they are ended: the presented controller disappears and a removed presenter
        // appears again.
        presented_->beginAppearanceTransition(false, false);
        if (removesPresenter && presenter) presenter->beginAppearanceTransition(true, false);
        if (auto container = controller_->containerView()) container->removeFromSuperview();
        presented_->endAppearanceTransition();
        if (removesPresenter && presenter) presenter->endAppearanceTransition();
    }
    auto coordinator = coordinator_;
    // The controllers lose the coordinator before its end() runs, so code called from there no
    // longer finds a transition in progress.
    setCoordinator(nullptr);
    if (coordinator) coordinator->end(!completed);
    auto animator = animator_;
    animator_.reset();
    context_.reset();
    if (animator) animator->animationEnded(completed);
    // Moved out first, so the member is free again if the completion starts a dismissal with a
    // completion of its own.
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (!completed) {
        // A cancelled presentation stops here: neither the completion nor a waiting dismissal is
        // run.
        endRelationships();
        Application::shared().updateStatusBarAppearance();
        return;
    }
    Application::shared().updateStatusBarAppearance();
    if (completion) completion();
    // A dismissal asked for during the transition runs last, after the completion. It is moved out
    // before the call so that it cannot run twice.
    if (pendingDismiss_) {
        auto pending = std::move(pendingDismiss_);
        pendingDismiss_ = nullptr;
        pending();
    }
}

void Presentation::removePresenterView() {
    auto presenter = this->presenter();
    // A second call must not overwrite the remembered place, because by then the view has no
    // superview to take it from.
    if (!presenter || presenterViewRemoved_) return;
    auto view = presenter->viewIfLoaded();
    auto sv = view ? view->superview() : nullptr;
    if (!sv) return;
    const auto& siblings = sv->subviews();
    // Remembers the position among the siblings, such as 1 for the middle of three, so that
    // restorePresenterView() puts the view back in the same stacking order.
    presenterIndex_ = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), view) - siblings.begin());
    presenterSuperview_ = sv;
    presenterViewRemoved_ = true;
    view->removeFromSuperview();
}

void Presentation::restorePresenterView() {
    auto presenter = this->presenter();
    if (!presenter || !presenterViewRemoved_) return;
    presenterViewRemoved_ = false;
    auto view = presenter->viewIfLoaded();
    auto sv = presenterSuperview_.lock();
    if (!view || !sv) return;
    // The surroundings may have changed size while the view was off screen. A presenter that is
    // itself presented gets its frame from that presentation's controller, one directly in a
    // window fills it, and elsewhere the old frame stays.
    if (auto by = presenter->presentedBy_.lock(); by && by->controller()) {
        view->setFrame(by->controller()->frameOfPresentedViewInContainerView());
    } else if (std::dynamic_pointer_cast<Window>(sv)) {
        view->setFrame(sv->bounds());
    }
    sv->insertSubview(view, presenterIndex_);
}

// ---- dismissing

void Presentation::dismiss(bool animated, std::function<void()> completion) {
    // After the end there is nothing to dismiss, and the completion is dropped without being
    // called.
    if (ended_) return;
    if (dismissing_) {
        foundation::Logger::shared().warning("Attempt to dismiss " + presented_->description() +
                                             " while its dismissal is in progress; ignored");
        return;
    }
    if (presenting_) {
        std::weak_ptr<Presentation> weak = weak_from_this();
        // Waits for presentationEnded(). A later request replaces this one together with its
        // completion. The weak pointer avoids a cycle, since the presentation stores this block
        // itself.
        pendingDismiss_ = [weak, animated, completion = std::move(completion)]() mutable {
            if (auto p = weak.lock()) p->dismiss(animated, std::move(completion));
        };
        return;
    }
    beginDismissal(animated, std::move(completion));
}

void Presentation::beginDismissal(bool animated, std::function<void()> completion) {
    auto self = shared_from_this();
    auto presenter = this->presenter();
    animated_ = animated;
    completion_ = std::move(completion);
    dismissing_ = true;

    // Whatever is presented above goes too; it leaves with this one.
    auto all = chain();
    // Skips the first entry, which is this presentation. The copies in above_ keep the others
    // alive until dismissalEnded() ends them.
    above_.assign(all.begin() + 1, all.end());
    for (const auto& p : above_) {
        // Makes a separate dismiss() on one of them return early while this dismissal takes it
        // along.
        p->dismissing_ = true;
        if (p->presenting_) {
            // Its transition has not ended: end it now, in place.
            p->presenting_ = false;
            p->controller_->setTransitionRunning(false);
        }
    }
    leaving_.clear();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        // Collected from the top down. If B is fully covered and has already disappeared under C,
        // just C is listed, so B is not told a second time that it disappears.
        if (presentationHasNotDisappeared(*(*it)->presented_)) leaving_.push_back((*it)->presented_);
    }

    auto delegate = style_ == ModalPresentationStyle::custom ? presented_->transitioningDelegate() : nullptr;
    if (delegate && animated) animator_ = delegate->animationController(presented_);
    if (!animator_ && animated) animator_ = std::make_shared<PresentationSlideAnimator>(false);
    std::shared_ptr<InteractiveTransitioning> interaction;
    if (delegate && animator_) interaction = delegate->interactionControllerForDismissal(animator_);

    const bool removesPresenter = controller_->shouldRemovePresentersView();
    auto presentedView = controller_->presentedView();
    // A full-screen presentation above took this view off; it must be seen
    // leaving.
    if (presentedView && controller_->containerView() && !presentedView->superview()) {
        presentedView->setFrame(controller_->frameOfPresentedViewInContainerView());
        controller_->containerView()->addSubview(presentedView);
    }
    TransitionContext::Parts parts;
    parts.containerView = controller_->containerView();
    parts.from = presented_;
    parts.to = presenter;
    parts.fromView = presentedView;
    // Set just when the presenter's view was to be taken off; otherwise it never left and an
    // animator need not bring it in.
    parts.toView = removesPresenter && presenter ? presenter->view() : nullptr;
    parts.fromInitialFrame = presentedView ? presentedView->frame() : gfx::Rect{};
    if (presenter && presenter->viewIfLoaded()) {
        parts.toInitialFrame = presenter->viewIfLoaded()->frame();
        // The presenter is not meant to move during a dismissal, so it starts and ends at the same
        // frame.
        parts.toFinalFrame = parts.toInitialFrame;
    }
    beginTransition(std::move(parts), animated, &Presentation::dismissalEnded);
    controller_->setTransitionRunning(true);

    controller_->dismissalTransitionWillBegin();
    for (const auto& c : leaving_) c->beginAppearanceTransition(false, animated);
    if (removesPresenter && presenter) {
        presenter->beginAppearanceTransition(true, animated);
        // The view returns after its appearance transition has begun and before the animator runs,
        // so it can be seen behind the leaving view.
        restorePresenterView();
    }
    // The presentations above leave the screen at once, under this one's
    // transition.
    for (auto it = above_.rbegin(); it != above_.rend(); ++it) {
        if (auto c = (*it)->controller_->containerView()) c->removeFromSuperview();
    }
    runTransition(context_, interaction);
}

void Presentation::dismissalEnded(bool completed) {
    auto self = shared_from_this();
    auto presenter = this->presenter();
    controller_->setTransitionRunning(false);
    controller_->dismissalTransitionDidEnd(completed);
    const bool removesPresenter = controller_->shouldRemovePresentersView();
    // Moved out so the list is already empty if one of the callbacks below leads back into this
    // object.
    auto leaving = std::move(leaving_);
    leaving_.clear();
    if (completed) {
        // The container leaves before the appearance transitions end, so the controllers are told
        // they disappeared when their views are really off screen.
        if (auto container = controller_->containerView()) container->removeFromSuperview();
        for (const auto& c : leaving) c->endAppearanceTransition();
        if (removesPresenter && presenter) presenter->endAppearanceTransition();
    } else {
        // What was above left the screen when the dismissal began and does
        // not come back: it ends disappeared, while still being dismissed.
        for (const auto& c : leaving) {
            if (c != presented_) c->endAppearanceTransition();
        }
        // Back as it was: the presenter leaves again, the presented one stays.
        if (removesPresenter && presenter) presenter->beginAppearanceTransition(false, false);
        presented_->beginAppearanceTransition(true, false);
        if (removesPresenter && presenter) {
            // Undoes restorePresenterView() from the start of the dismissal and records the place
            // afresh for the next attempt.
            removePresenterView();
            presenter->endAppearanceTransition();
        }
        presented_->endAppearanceTransition();
    }
    auto coordinator = coordinator_;
    setCoordinator(nullptr);
    if (coordinator) coordinator->end(!completed);
    auto animator = animator_;
    animator_.reset();
    context_.reset();
    if (animator) animator->animationEnded(completed);
    // Cleared for a cancelled dismissal too, so that the presentation can be dismissed again
    // later.
    dismissing_ = false;
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completed) {
        // Ended from the top down, and this presentation last. above_ is cleared just after,
        // releasing the strong references that beginDismissal() took.
        for (auto it = above_.rbegin(); it != above_.rend(); ++it) (*it)->endRelationships();
        above_.clear();
        endRelationships();
    } else {
        // What was above is gone all the same.
        for (auto it = above_.rbegin(); it != above_.rend(); ++it) (*it)->endRelationships();
        above_.clear();
    }
    Application::shared().updateStatusBarAppearance();
    // Runs after the links are cut, so the completion can present something new from the same
    // presenter. After a cancelled dismissal it is dropped.
    if (completed && completion) completion();
}

void Presentation::beginTakingOff() {
    for (const auto& p : chain()) {
        // With this flag set on the whole chain, a dismiss() arriving during the removal is
        // ignored with a warning instead of starting a transition.
        p->dismissing_ = true;
        p->presenting_ = false;
    }
}

void Presentation::removeContainers() {
    // Has to run before finishTakingOff(): that cuts the links chain() follows, and the containers
    // further up would no longer be found.
    auto all = chain();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (auto c = (*it)->controller_ ? (*it)->controller_->containerView() : nullptr) c->removeFromSuperview();
    }
}

void Presentation::finishTakingOff() {
    auto self = shared_from_this();
    // The list is taken before the loop, because endRelationships() breaks the chain as it goes
    // and the list also keeps the entries alive.
    auto all = chain();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto& p = *it;
        if (p->coordinator_) {
            auto coordinator = p->coordinator_;
            p->setCoordinator(nullptr);
            // A transition still running is reported to its coordinator as cancelled.
            coordinator->end(true);
        }
        p->context_.reset();
        p->animator_.reset();
        // Completions and waiting dismissals are discarded, not called, when the chain is taken
        // off this way.
        p->completion_ = nullptr;
        p->pendingDismiss_ = nullptr;
        p->above_.clear();
        p->leaving_.clear();
        p->endRelationships();
    }
}

void Presentation::endRelationships() {
    // Several paths can reach this for the same presentation; the flag makes later calls do
    // nothing.
    if (ended_) return;
    ended_ = true;
    // Resetting the presenter's pointer below may drop the last outside reference, so this one
    // holds the object until the method returns.
    auto self = shared_from_this();
    presenting_ = false;
    dismissing_ = false;
    // The back links are cleared just when they still name this presentation, so a newer one on
    // the same controllers is left intact.
    if (presented_->presentedBy_.lock() == self) presented_->presentedBy_.reset();
    if (auto presenter = this->presenter(); presenter && presenter->presentation_ == self) {
        presenter->presentation_.reset();
    }
}

}  // namespace ui
