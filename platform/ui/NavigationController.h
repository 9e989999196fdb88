#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/NavigationBar.h"
#include "ui/ViewController.h"

namespace ui {

class NavigationController;

// Told around every change of the top controller.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShow(NavigationController& /*navigationController*/,
                          const std::shared_ptr<ViewController>& /*controller*/, bool /*animated*/) {}
    virtual void didShow(NavigationController& /*navigationController*/,
                         const std::shared_ptr<ViewController>& /*controller*/, bool /*animated*/) {}
};

// A stack of controllers with a bar on top: only the top one's view is on
// screen; pushing slides a new one in over it, popping slides the top one
// out. The stack's controllers are its children, bottom first.
//
// While the navigation controller is on screen, every change of the top
// runs the appearance cycle (ViewController.h): the old top's
// viewWillDisappear, the new top's viewWillAppear, the old top's view
// leaves, its viewDidDisappear, the new top's viewDidAppear. Animated, the
// views slide over `transitionDuration` on the main queue's clock through
// the animation engine; not animated, the change completes on the next
// main-queue turn. Off screen, the stack just changes. A pushed controller
// hears willMove(toParent: this) at once and didMove(toParent: this) when
// the push ended, with isMovingToParent true in between; a popped one
// hears willMove(nullptr) at once and leaves the children (didMove(nullptr))
// when the pop ended, with isMovingFromParent true in between, after which
// nothing here holds it. A change asked for while another runs first
// completes the running one.
//
// The bar shows the navigation items of the stack (NavigationBar.h); a tap
// on its back button pops, animated. With a translucent bar (the default)
// screens extend under it and their safe area grows by the bar's height;
// with an opaque one they start below it. The status bar is decided by the
// top controller.
//
// Ownership: the stack holds its controllers; the delegate is weak. Main
// thread only.
class NavigationController : public ViewController {
public:
    static constexpr double transitionDuration = 0.35;

    NavigationController();
    ~NavigationController() override;

    // With `root` (if any) as the bottom of the stack.
    static std::shared_ptr<NavigationController> make(const std::shared_ptr<ViewController>& root = nullptr);

    // ---- the stack
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    // What is on top of the screen: what the top controller presents (the
    // top of that chain), else the top controller.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A controller that is null, already in this stack, a child elsewhere,
    // presented, or a navigation controller throws std::invalid_argument.
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Null when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);
    // Pops every controller above `controller` (which must be in the stack:
    // otherwise nothing happens and the result is empty). Returns them,
    // bottom first.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    // Replaces the stack. The top's change runs as a push when the new top
    // was not in the stack, else as a pop. Controllers that leave the stack
    // leave the children; the checks of push apply to new ones (duplicates
    // throw).
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);

    // ---- the bar
    const std::shared_ptr<NavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // True while a push or pop runs.
    bool isTransitioning() const { return transition_ != nullptr; }

    // ---- ViewController
    void loadView() override;
    std::shared_ptr<ViewController> childForStatusBarStyle() const override { return topViewController(); }
    std::shared_ptr<ViewController> childForStatusBarHidden() const override { return topViewController(); }
    void ownedViewWillLayoutSubviews(View& view) override;

protected:
    // The top controller, its view put in place first.
    std::vector<std::shared_ptr<ViewController>> appearanceForwardingTargets() override;

private:
    struct Transition;
    class BarDelegate;

    void checkPushable(const std::shared_ptr<ViewController>& controller) const;
    // Moves the screen from `from` to `to` (either may be null).
    void changeTop(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to, bool push,
                   bool animated, std::vector<std::shared_ptr<ViewController>> leaving,
                   std::vector<std::shared_ptr<ViewController>> arriving);
    void finishTransition();
    bool isOnScreen() const;
    void installTopView();
    void layoutContent();
    gfx::Rect contentFrame() const;
    void syncBarItems();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<BarDelegate> barDelegate_;
    bool barHidden_ = false;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::shared_ptr<Transition> transition_;
};

}  // namespace ui
