/*
 * Gives controller tests a repeatable environment and one ordered log of what the controllers do.
 * Logging subclasses of controllers, a presentation controller and an animator all append to the
 * same vector, so a test can compare the exact order of calls across objects. ControllerTest
 * resets the shared singletons around each test and runs on a virtual clock, so transitions
 * progress only when a test advances or drains the queue. The objects keep a plain pointer to the
 * log, which must outlive them.
 */
#pragma once

// Shared by the controller tests: a clean main queue, device, application
// and bar appearance per test, and controllers that write every lifecycle
// call into one log.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "ui/AnimationEngine.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Presentation.h"
#include "ui/PresentationController.h"
#include "ui/TransitionContext.h"
#include "ui/TransitionCoordinator.h"
#include "ui/Transitioning.h"
#include "ui/ViewAnimation.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"

namespace vctest {

using Log = std::vector<std::string>;

// Declared ahead because Logged calls it, while its body needs Screen and Nav, which are
// themselves made from Logged.
inline std::string vcName(const std::shared_ptr<ui::ViewController>& c);

// Default stream formatting drops a trailing .0, so a size of 200 by 60 reads "200x60".
inline std::string sizeText(gfx::Size s) {
    std::ostringstream os;
    os << s.width << "x" << s.height;
    return os.str();
}

// Writes "<name>.<call>" for every lifecycle call it hears.
template <class Base>
class Logged : public Base {
public:
    Logged(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

    const std::string& name() const { return name_; }

    void viewDidLoad() override {
        // Base runs first here and in most hooks, so anything it causes to be logged comes before
        // this line. Keep that order, because tests compare whole logs.
        Base::viewDidLoad();
        write("viewDidLoad");
    }
    void viewWillAppear(bool animated) override {
        Base::viewWillAppear(animated);
        write("willAppear");
    }
    void viewDidAppear(bool animated) override {
        Base::viewDidAppear(animated);
        write("didAppear");
    }
    void viewWillDisappear(bool animated) override {
        Base::viewWillDisappear(animated);
        write("willDisappear");
    }
    void viewDidDisappear(bool animated) override {
        Base::viewDidDisappear(animated);
        write("didDisappear");
    }
    void willMove(const std::shared_ptr<ui::ViewController>& parent) override {
        Base::willMove(parent);
        // A null parent, which means removal, reads "willMove(nil)".
        write("willMove(" + vcName(parent) + ")");
    }
    void didMove(const std::shared_ptr<ui::ViewController>& parent) override {
        Base::didMove(parent);
        write("didMove(" + vcName(parent) + ")");
    }
    void viewWillTransition(gfx::Size size, const std::shared_ptr<ui::TransitionCoordinator>& c) override {
        // Written before Base runs, unlike in the other hooks, so whatever Base's handling logs
        // follows this line.
        write("willTransition(" + sizeText(size) + ")");
        Base::viewWillTransition(size, c);
    }
    void traitCollectionDidChange(const ui::TraitCollection& previous) override {
        Base::traitCollectionDidChange(previous);
        // The log shows the new traits, not the previous ones, for example "traits(dark, compact
        // height)". A style other than dark reads "light", and a regular height is left out.
        const ui::TraitCollection t = this->traitCollection();
        write(std::string("traits(") + (t.userInterfaceStyle() == ui::UserInterfaceStyle::dark ? "dark" : "light") +
              (t.verticalSizeClass() == ui::UserInterfaceSizeClass::compact ? ", compact height" : "") + ")");
    }
    void viewWillLayoutSubviews() override {
        Base::viewWillLayoutSubviews();
        // Layout passes are logged only on request, since they would otherwise be mixed in with
        // the lifecycle calls that most logs are about.
        if (logLayout) write("willLayout");
    }
    void viewDidLayoutSubviews() override {
        Base::viewDidLayoutSubviews();
        if (logLayout) write("didLayout");
    }

    bool logLayout = false;
    // Plain fields behind the two overrides below; setting one changes the next answer but does
    // not itself announce a change.
    ui::StatusBarStyle statusBarStyle = ui::StatusBarStyle::default_;
    bool statusBarHidden = false;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle; }
    bool prefersStatusBarHidden() const override { return statusBarHidden; }

private:
    void write(const std::string& what) { log_->push_back(name_ + "." + what); }

    std::string name_;
    Log* log_;
};

using Screen = Logged<ui::ViewController>;
using Nav = Logged<ui::NavigationController>;

inline std::string vcName(const std::shared_ptr<ui::ViewController>& c) {
    if (!c) return "nil";
    // Nav does not derive from Screen, as each is a separate instance of the template, so both
    // casts are needed. A controller that is neither gets its class name.
    if (auto s = std::dynamic_pointer_cast<Screen>(c)) return s->name();
    if (auto n = std::dynamic_pointer_cast<Nav>(c)) return n->name();
    return c->className();
}

inline std::shared_ptr<Screen> screen(const std::string& name, Log& log) {
    return std::make_shared<Screen>(name, &log);
}

inline std::shared_ptr<Nav> nav(const std::string& name, Log& log, const std::shared_ptr<ui::ViewController>& root) {
    auto n = std::make_shared<Nav>(name, &log);
    // Without a root the navigation controller starts with an empty stack; with one it is
    // installed without animation.
    if (root) n->setViewControllers({root}, false);
    return n;
}

// A presentation controller that writes its hooks ("pc.<hook>") into a log.
class LoggedPresentationController : public ui::PresentationController {
public:
    LoggedPresentationController(const std::shared_ptr<ui::ViewController>& presented,
                                 const std::shared_ptr<ui::ViewController>& presenting, Log* log)
        : PresentationController(presented, presenting), log_(log) {}

    gfx::Rect frameOfPresentedViewInContainerView() const override {
        gfx::Rect b = containerView() ? containerView()->bounds() : gfx::Rect{};
        // Leaves 20 points at each side and takes the middle half of the height: a 400 by 800
        // container gives {20, 200, 360, 400}.
        return {20, b.size.height / 4, b.size.width - 40, b.size.height / 2};
    }
    void presentationTransitionWillBegin() override {
        log_->push_back(std::string("pc.presentationWillBegin(") +
                        (presentedViewController()->transitionCoordinator() ? "coordinator" : "none") + ")");
        // The container view must exist by now, because its bounds size the dimming view.
        dimming = ui::View::make(containerView()->bounds());
        dimming->setAlpha(0);
        // Index 0 puts the dimming view beneath everything else in the container. It starts clear
        // and fades in together with the transition.
        containerView()->insertSubview(dimming, 0);
        // The block gets its own reference, so it keeps this view even if the member is replaced
        // later.
        auto d = dimming;
        presentedViewController()->transitionCoordinator()->animateAlongsideTransition(
            [d](const ui::TransitionCoordinator&) { d->setAlpha(1); },
            [this](const ui::TransitionCoordinator& c) {
                log_->push_back(std::string("pc.alongsideDone(") + (c.isCancelled() ? "cancelled" : "done") + ")");
            });
    }
    void presentationTransitionDidEnd(bool completed) override {
        log_->push_back(std::string("pc.presentationDidEnd(") + (completed ? "true" : "false") + ")");
    }
    void dismissalTransitionWillBegin() override {
        log_->push_back("pc.dismissalWillBegin");
        auto d = dimming;
        // A dismissal may come without a coordinator; the dimming view then keeps its alpha.
        if (auto c = presentedViewController()->transitionCoordinator()) {
            c->animateAlongsideTransition([d](const ui::TransitionCoordinator&) {
                // The view is null if no presentation began on this controller.
                if (d) d->setAlpha(0);
            });
        }
    }
    void dismissalTransitionDidEnd(bool completed) override {
        log_->push_back(std::string("pc.dismissalDidEnd(") + (completed ? "true" : "false") + ")");
    }
    void containerViewWillLayoutSubviews() override {
        if (logLayout) log_->push_back("pc.containerWillLayout");
    }
    void containerViewDidLayoutSubviews() override {
        if (logLayout) log_->push_back("pc.containerDidLayout");
    }

    bool logLayout = false;
    std::shared_ptr<ui::View> dimming;

private:
    Log* log_;
};

// A fade of `duration` seconds that writes when it starts and ends.
class LoggedAnimator : public ui::AnimatedTransitioning {
public:
    LoggedAnimator(bool presenting, double duration, Log* log)
        : presenting_(presenting), duration_(duration), log_(log) {}
    double transitionDuration(const std::shared_ptr<ui::TransitionContext>&) const override { return duration_; }
    // Fades one view: the arriving one when presenting, the leaving one when dismissing. The
    // animation's end reports back through the context, and that call is what finishes the
    // transition.
    void animateTransition(const std::shared_ptr<ui::TransitionContext>& context) override {
        log_->push_back(presenting_ ? "animator.present" : "animator.dismiss");
        auto key = presenting_ ? ui::TransitionContextKey::to : ui::TransitionContextKey::from;
        auto view = context->view(key);
        if (presenting_) {
            // Frame, parent and zero alpha are set before the animation starts, so only the change
            // to full alpha is animated.
            view->setFrame(context->finalFrame(context->viewController(key)));
            context->containerView()->addSubview(view);
            view->setAlpha(0);
        }
        // Copied to a local so that the animation block does not depend on the animator staying
        // alive.
        bool presenting = presenting_;
        ui::View::animate(
            duration_, [view, presenting] { view->setAlpha(presenting ? 1 : 0); },
            [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
    }
    void animationEnded(bool completed) override {
        log_->push_back(std::string("animator.ended(") + (completed ? "true" : "false") + ")");
    }

private:
    bool presenting_;
    double duration_;
    Log* log_;
};

// A transitioning delegate with the logged parts; an interaction controller
// for dismissal when one is set.
class LoggedTransitions : public ui::ViewControllerTransitioningDelegate {
public:
    explicit LoggedTransitions(Log* log) : log_(log) {}

    std::shared_ptr<ui::PresentationController> presentationController(
        const std::shared_ptr<ui::ViewController>& presented, const std::shared_ptr<ui::ViewController>& presenting,
        const std::shared_ptr<ui::ViewController>&) override {
        // Kept so that a test can reach the dimming view or turn on layout logging; each new
        // presentation replaces it.
        lastController = std::make_shared<LoggedPresentationController>(presented, presenting, log_);
        return lastController;
    }
    std::shared_ptr<ui::AnimatedTransitioning> animationController(
        const std::shared_ptr<ui::ViewController>&, const std::shared_ptr<ui::ViewController>&,
        const std::shared_ptr<ui::ViewController>&) override {
        return std::make_shared<LoggedAnimator>(true, 0.2, log_);
    }
    // The overload with one controller serves dismissal, the one with three serves presentation;
    // both fades take 0.2 s.
    std::shared_ptr<ui::AnimatedTransitioning> animationController(
        const std::shared_ptr<ui::ViewController>&) override {
        return std::make_shared<LoggedAnimator>(false, 0.2, log_);
    }
    std::shared_ptr<ui::InteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<ui::AnimatedTransitioning>&) override {
        // Null until a test sets it, so dismissals are not interactive by default.
        return interactor;
    }

    std::shared_ptr<LoggedPresentationController> lastController;
    std::shared_ptr<ui::InteractiveTransitioning> interactor;

private:
    Log* log_;
};

// Fixture for controller tests. SetUp clears the shared queue, device, application and bar
// appearance before it makes the window, so the window starts from default state; TearDown lets
// the window go first and then clears the shared state for the next suite.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useVirtualClock();
        ui::Device::current().reset();
        ui::Application::shared().reset();
        ui::NavigationBar::resetAppearance();
        // Other suites install stand-in engines; transitions need the real one.
        ui::Layer::setAnimationEngine(&ui::AnimationEngine::shared());
        // Collects warnings and anything more severe, so tests can check for them. The sink
        // captures the fixture, so TearDown has to remove it.
        foundation::Logger::shared().setSink([this](foundation::Logger::Level level, std::string_view line) {
            if (level >= foundation::Logger::Level::warning) warnings.emplace_back(line);
        });
        window = ui::WindowRoot::make();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Released while the log and the sink are still in place, so lines written as the
        // controllers go away have somewhere to land.
        window.reset();
        ui::Application::shared().reset();
        foundation::Logger::shared().setSink(nullptr);
        ui::Device::current().reset();
        dispatch::MainQueue::shared().reset();
    }

    // The log so far, emptied.
    Log take() {
        Log out = std::move(log);
        // A moved-from vector is valid but its contents are unspecified; clearing it makes the
        // next log start empty.
        log.clear();
        return out;
    }
    // Everything due on the clock after `seconds`.
    void advance(double seconds) { dispatch::MainQueue::shared().advance(seconds); }
    void drain() { dispatch::MainQueue::shared().drain(); }

    // Declared before the window: members are destroyed in reverse order, so the log outlives
    // controllers that the window holds.
    Log log;
    std::vector<std::string> warnings;
    std::shared_ptr<ui::WindowRoot> window;
};

}  // namespace vctest
