#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Component/ViewController/TransparentTitleViewController.h"
#include "gfx/Geometry.h"
#include "ui/GestureRecognizer.h"
#include "ui/ViewController.h"

namespace ui {
class LayoutConstraint;
class PanGestureRecognizer;
class ScrollView;
class TransitionCoordinator;
class View;
}  // namespace ui

namespace qev {

class BottomSheetController;

namespace UIViewController {
void addBottomSheetController(const std::shared_ptr<ui::ViewController>& receiver,
                              const std::shared_ptr<BottomSheetController>& sheet,
                              std::optional<double> initialStickyPointOffset, bool animated,
                              std::function<void(bool)> completion);
void removeBottomSheetController(const std::shared_ptr<ui::ViewController>& receiver,
                                 const std::shared_ptr<BottomSheetController>& sheet, bool animated,
                                 std::function<void(bool)> completion);
}  // namespace UIViewController

namespace UIScrollView {
void attach(const std::shared_ptr<ui::ScrollView>& scrollView, const std::shared_ptr<BottomSheetController>& sheet);
void detach(const std::shared_ptr<ui::ScrollView>& scrollView, const std::shared_ptr<BottomSheetController>& sheet);
}  // namespace UIScrollView

// A pull-up sheet: a child controller whose view is pinned to the bottom of
// its parent's view, shows a chosen height of itself and snaps to a sorted
// list of heights (sticky points), between which the user drags it.
//
// Geometry, in points: H is the height of the parent's view; the top offset
// is the distance from the parent view's top down to the sheet's top; the
// visible height is H minus the top offset. Sticky points and the points
// the move hooks get are visible heights, measured up from the parent's
// bottom edge. Velocities are a pan's, points per second, positive
// downward. In portrait the sheet reaches down to the parent's bottom and
// is as tall as it is visible; in landscape it takes
// bottomSheetControllerPreferredLandscapeFrame and does not move.
//
// Attach and remove it with UIViewController::addBottomSheetController /
// removeBottomSheetController; the parent owns it in between. The sheet
// holds its constraints and its pan recogniser, and a coupled scroll view
// (UIScrollView::attach) weakly. Closures of moves and rotations hold it
// weakly. It is a full screen of the framework (TransparentTitleViewController):
// its hooks run when its view first loads, during attachment, and what
// they do to a navigation bar reaches the parent's. Main thread only.
class BottomSheetController : public TransparentTitleViewController {
public:
    // Why bottomSheetControllerAnimate is called: the animated attachment,
    // the animated removal, or any other change of position (drag steps,
    // settling, programmatic moves).
    enum class Action { add, remove, move };

    BottomSheetController();
    ~BottomSheetController() override;

    // ---- hooks (override to shape the sheet)
    // Default: the main screen's width by 400.
    virtual gfx::Size bottomSheetControllerPreferredSize();
    // Default: x 10, y 10, 300 wide, the main screen's height - 20 high.
    virtual gfx::Rect bottomSheetControllerPreferredLandscapeFrame();
    // Extra sticky points. Default: none.
    virtual std::vector<double> bottomSheetControllerMiddleStickyPoints();
    // How far a drag may pull beyond the lowest and highest sticky points.
    // Default 0.
    virtual double bottomSheetControllerBounceOffset();
    // The visible height now (0 without a parent).
    virtual double bottomSheetControllerCurrentPointOffset();
    // A release faster than this skips to the neighbouring sticky point.
    // Default 700.
    virtual double bottomSheetControllerSkipPointVerticalVelocityThreshold();
    // Told, with the visible height, before an animated move starts, after
    // it ended, and on every drag step and settling.
    virtual void bottomSheetControllerWillMove(double point);
    virtual void bottomSheetControllerDidMove(double point);
    virtual void bottomSheetControllerDidDrag(double point);
    // Moves to the visible height `point` (not clamped to the sticky
    // points), in 0.3 s when animated. Nothing happens, and `completion` is
    // not called, without a parent or in landscape.
    virtual void bottomSheetControllerMoveToVisiblePoint(double point, bool animated,
                                                         std::function<void()> completion = nullptr);
    // Re-applies the constraints for the parent's size and moves to the
    // second sticky point (the parent's height when there are fewer than
    // two). Nothing happens without a parent.
    virtual void updatePreferredFrameIfNeeded(bool animated);
    // Runs every change of position. Default: a plain animation of
    // `duration` without delay or options; `action` is not used.
    virtual void bottomSheetControllerAnimate(Action action, double duration, std::function<void()> animations,
                                              std::function<void(bool)> completion);

    // The initial sticky point (when set), the preferred height and the
    // middle points, sorted ascending, duplicates kept. Built on every read.
    std::vector<double> bottomSheetControllerAllStickyPoints();

    // Remembers the sticky point on the way to landscape and restores it on
    // the way back to portrait. Not passed on to the children.
    void viewWillTransition(gfx::Size size, const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;

protected:
    // The bottom safe-area inset of the application's first window (the
    // back-most, not the key window); nullopt without any window.
    static std::optional<double> firstWindowBottomInset();

private:
    friend void UIViewController::addBottomSheetController(const std::shared_ptr<ui::ViewController>&,
                                                           const std::shared_ptr<BottomSheetController>&,
                                                           std::optional<double>, bool, std::function<void(bool)>);
    friend void UIViewController::removeBottomSheetController(const std::shared_ptr<ui::ViewController>&,
                                                              const std::shared_ptr<BottomSheetController>&, bool,
                                                              std::function<void(bool)>);
    friend void UIScrollView::attach(const std::shared_ptr<ui::ScrollView>&,
                                     const std::shared_ptr<BottomSheetController>&);
    friend void UIScrollView::detach(const std::shared_ptr<ui::ScrollView>&,
                                     const std::shared_ptr<BottomSheetController>&);

    bool isPortrait() const;
    // The index of the sticky point nearest to the visible height (the
    // lower index on a tie; 0 for an empty list).
    std::size_t currentStickyPointIndex();
    // H, the parent view's height (0 without a parent).
    double parentHeight() const;
    // The top offset (0 without a top constraint).
    double topOffset() const;
    std::shared_ptr<ui::View> parentView() const;

    void setup(const std::shared_ptr<ui::View>& superview, double initialStickyPointOffset);
    void addInternalScrollViewPanGesture();
    void removeInternalScrollViewPanGestureRecognizer();
    void setupPanGestureRecognizer();
    void setupConstraints();
    void refreshConstraints(gfx::Size newSize, std::optional<double> customTopOffset = std::nullopt);
    double nearestStickyPointY(double yVelocity);
    void handleScrollViewGestureRecognizer(ui::GestureRecognizer& recognizer);
    void handlePanGestureRecognizer(ui::GestureRecognizer& recognizer);
    void goToNearestStickyPoint(double verticalVelocity);
    void setTopOffset(double value, std::optional<double> animationDuration = std::nullopt, bool allowBounce = false);
    void setPortraitConstraints(gfx::Size parentViewSize, std::optional<double> customTopOffset);
    void setLandscapeConstraints();
    void hide();

    std::shared_ptr<ui::LayoutConstraint> leftConstraint_;
    std::shared_ptr<ui::LayoutConstraint> topConstraint_;
    std::shared_ptr<ui::LayoutConstraint> bottomConstraint_;
    std::shared_ptr<ui::LayoutConstraint> widthConstraint_;
    std::shared_ptr<ui::LayoutConstraint> heightConstraint_;
    std::shared_ptr<ui::PanGestureRecognizer> panGestureRecognizer_;
    std::optional<std::size_t> portraitPreviousStickyPointIndex_;
    std::weak_ptr<ui::ScrollView> internalScrollView_;
    gfx::Point initialInternalScrollViewContentOffset_;
    std::optional<double> initialStickyPointOffset_;

    // The sheet's entry among the coupled scroll view's pan targets.
    std::optional<ui::GestureRecognizer::TargetId> internalScrollViewTarget_;
    // From a removal until the next attachment: a second removal of a sheet
    // that is already leaving does not run again.
    bool leaving_ = false;
};

}  // namespace qev
