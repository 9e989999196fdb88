/*
 * Runs a sheet that slides over the view of its parent controller by changing the constant of a
 * top constraint. Heights are kept as sticky points, the visible height of the sheet, and are
 * turned into a top offset by subtracting them from the parent's height. Attaching loads the view,
 * adds the pan handler and the constraints, and then picks the portrait or landscape layout. Drags
 * of the sheet, or of a coupled scroll view, feed the clamped top offset, and a release settles on
 * a sticky point through the same path. Rotation remembers the portrait point by index and goes
 * back to it afterwards.
 */
#include "Component/ViewController/BottomSheet/BottomSheetController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Util/FatalError.h"
#include "ui/Anchor.h"
#include "ui/Application.h"
#include "ui/Constraint.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TransitionCoordinator.h"
#include "ui/View.h"
#include "ui/WindowRoot.h"

namespace qev {

namespace {

// The height has to give way in portrait, where the top offset and the bottom edge already fix the
// sheet's span. With a parent 800 high and a top of 500 the sheet is 300 high, even if it prefers
// 400.
constexpr double kHeightPriorityPortrait = 250;
constexpr double kHeightPriorityLandscape = 750;
constexpr double kProgrammaticMoveDuration = 0.3;
// Bounds in seconds for the settle after a release, so that a very fast flick stays visible and a
// slow one does not drag on.
constexpr double kShortestSettle = 0.08;
constexpr double kLongestSettle = 0.3;

// A square size counts as landscape, since the comparison is strict.
bool isNarrowerThanTall(gfx::Size size) {
    return size.width < size.height;
}

}  // namespace

BottomSheetController::BottomSheetController() = default;

BottomSheetController::~BottomSheetController() {
    // A coupled scroll view may outlive the sheet; it keeps no entry of it.
    removeInternalScrollViewPanGestureRecognizer();
}

// ---- hooks

gfx::Size BottomSheetController::bottomSheetControllerPreferredSize() {
    return {ui::Screen::main().bounds().size.width, 400};
}

// Leaves a margin of 10 above and below: on a screen 390 high the sheet is 370 high and starts at
// 10.
gfx::Rect BottomSheetController::bottomSheetControllerPreferredLandscapeFrame() {
    return {10, 10, 300, ui::Screen::main().bounds().size.height - 20};
}

std::vector<double> BottomSheetController::bottomSheetControllerMiddleStickyPoints() {
    return {};
}

double BottomSheetController::bottomSheetControllerBounceOffset() {
    return 0;
}

// The visible height at this moment: a parent 800 high with a top offset of 500 gives 300. It is 0
// while the sheet has no parent.
double BottomSheetController::bottomSheetControllerCurrentPointOffset() {
    if (!parent()) return 0;
    return parentHeight() - topOffset();
}

// A release faster than this, in either direction, goes one sticky point further than the nearest
// one.
double BottomSheetController::bottomSheetControllerSkipPointVerticalVelocityThreshold() {
    return 700;
}

void BottomSheetController::bottomSheetControllerWillMove(double) {}
void BottomSheetController::bottomSheetControllerDidMove(double) {}
void BottomSheetController::bottomSheetControllerDidDrag(double) {}

// Moves to a visible height without clamping it to the sticky points. In landscape, or without a
// parent, it returns before doing anything, so neither the move hooks nor the completion run.
void BottomSheetController::bottomSheetControllerMoveToVisiblePoint(double point, bool animated,
                                                                    std::function<void()> completion) {
    if (!isPortrait() || !parent()) return;
    // The constant changes outside the animation; the layout pass inside the animation block is
    // what makes the sheet travel to it.
    if (topConstraint_) topConstraint_->setConstant(parentHeight() - point);
    bottomSheetControllerWillMove(point);
    std::weak_ptr<ViewController> weak = weak_from_this();
    bottomSheetControllerAnimate(
        Action::move, animated ? kProgrammaticMoveDuration : 0,
        [weak] {
            auto self = std::static_pointer_cast<BottomSheetController>(weak.lock());
            if (!self) return;
            if (auto view = self->parentView()) view->layoutIfNeeded();
        },
        [weak, point, completion = std::move(completion)](bool) {
            if (auto self = std::static_pointer_cast<BottomSheetController>(weak.lock())) {
                self->bottomSheetControllerDidMove(point);
            }
            // Outside the check above, so the caller's completion runs even if the sheet has gone
            // in the meantime.
            if (completion) completion();
        });
}

// Applies a changed preferred size and puts the sheet at its second lowest sticky point. With
// points 100 and 400 in a parent 800 high the top becomes 400. With a single point the top equals
// the parent's height, which leaves nothing visible. In landscape this top is ignored and the
// landscape frame is used.
void BottomSheetController::updatePreferredFrameIfNeeded(bool animated) {
    auto superview = parentView();
    if (!superview) return;
    const gfx::Size size = superview->frame().size;
    const auto points = bottomSheetControllerAllStickyPoints();
    refreshConstraints(size, points.size() >= 2 ? size.height - points[1] : size.height);
    std::weak_ptr<ViewController> weak = weak_from_this();
    bottomSheetControllerAnimate(
        Action::move, animated ? kProgrammaticMoveDuration : 0,
        [weak] {
            if (auto self = weak.lock()) self->view()->layoutIfNeeded();
        },
        nullptr);
}

// The point where a subclass can swap in its own animation. Drag steps come through here as well,
// with a duration of 0, and the completion may be null.
void BottomSheetController::bottomSheetControllerAnimate(Action, double duration, std::function<void()> animations,
                                                         std::function<void(bool)> completion) {
    ui::View::animate(duration, std::move(animations), std::move(completion));
}

// ---- sticky points

std::vector<double> BottomSheetController::bottomSheetControllerAllStickyPoints() {
    std::vector<double> points;
    if (initialStickyPointOffset_) points.push_back(*initialStickyPointOffset_);
    points.push_back(bottomSheetControllerPreferredSize().height);
    for (double middle : bottomSheetControllerMiddleStickyPoints()) points.push_back(middle);
    std::stable_sort(points.begin(), points.end());
    return points;
}

// Finds the point closest to the current visible height. On a tie the lower point wins, because a
// later one must be strictly closer: with points 100 and 300, a visible height of 200 gives index
// 0.
std::size_t BottomSheetController::currentStickyPointIndex() {
    const auto points = bottomSheetControllerAllStickyPoints();
    const double visible = parentHeight() - topOffset();
    std::size_t best = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (std::abs(points[i] - visible) < std::abs(points[best] - visible)) best = i;
    }
    return best;
}

// ---- geometry

std::optional<double> BottomSheetController::firstWindowBottomInset() {
    const auto windows = ui::Application::shared().windows();
    if (windows.empty()) return std::nullopt;
    return windows.front()->safeAreaInsets().bottom;
}

// Goes by the screen, while refreshConstraints goes by the size it is handed; during a rotation
// the two can differ.
bool BottomSheetController::isPortrait() const {
    return isNarrowerThanTall(ui::Screen::main().bounds().size);
}

std::shared_ptr<ui::View> BottomSheetController::parentView() const {
    auto p = parent();
    return p ? p->view() : nullptr;
}

double BottomSheetController::parentHeight() const {
    auto view = parentView();
    return view ? view->frame().size.height : 0;
}

double BottomSheetController::topOffset() const {
    return topConstraint_ ? topConstraint_->constant() : 0;
}

// ---- attaching

void BottomSheetController::setup(const std::shared_ptr<ui::View>& superview, double initialStickyPointOffset) {
    // Stored before the view loads, so hooks that run during loading already see the full list of
    // sticky points.
    initialStickyPointOffset_ = initialStickyPointOffset;
    const auto& sheetView = view();  // loads the view: the screen's hooks run here
    sheetView->setTranslatesAutoresizingMaskIntoConstraints(false);
    superview->addSubview(sheetView);
    gfx::Rect frame = sheetView->frame();
    // Starts the sheet just below the superview's bottom edge, outside the visible area.
    frame.origin.y = superview->bounds().size.height;
    sheetView->setFrame(frame);
    setupPanGestureRecognizer();
    // Comes after addSubview, since the constraints tie the sheet to the superview and both must
    // be in one view tree.
    setupConstraints();
    const gfx::Size size = superview->frame().size;
    // An initial point of 100 in a superview 800 high gives a top of 700. In landscape the offset
    // is ignored.
    refreshConstraints(size, size.height - initialStickyPointOffset);
}

void BottomSheetController::setupPanGestureRecognizer() {
    // Does nothing if no scroll view has been coupled yet.
    addInternalScrollViewPanGesture();
    // Attached again after a removal: one recogniser, not two.
    if (panGestureRecognizer_) {
        if (auto owner = panGestureRecognizer_->view()) owner->removeGestureRecognizer(panGestureRecognizer_);
    }
    panGestureRecognizer_ = ui::PanGestureRecognizer::make();
    // The sheet owns the recogniser, so a strong capture in its handler would keep the sheet alive
    // in a cycle.
    std::weak_ptr<ViewController> weak = weak_from_this();
    panGestureRecognizer_->addTarget(weak, [weak](ui::GestureRecognizer& sender) {
        if (auto self = std::static_pointer_cast<BottomSheetController>(weak.lock())) {
            self->handlePanGestureRecognizer(sender);
        }
    });
    panGestureRecognizer_->setMinimumNumberOfTouches(1);
    panGestureRecognizer_->setMaximumNumberOfTouches(1);
    view()->addGestureRecognizer(panGestureRecognizer_);
}

void BottomSheetController::setupConstraints() {
    auto superview = parentView();
    if (!superview) return;
    // A new attachment replaces the constraints of an earlier one.
    for (auto* old : {&topConstraint_, &leftConstraint_, &widthConstraint_, &heightConstraint_, &bottomConstraint_}) {
        // Left active, the old set would still hold the sheet to its earlier position and compete
        // with the new one.
        if (*old) (*old)->deactivate();
    }
    const auto& sheetView = view();
    const gfx::Size preferred = bottomSheetControllerPreferredSize();
    topConstraint_ = sheetView->topAnchor().constraintEqualTo(superview->topAnchor());
    leftConstraint_ = sheetView->leftAnchor().constraintEqualTo(superview->leftAnchor());
    widthConstraint_ = sheetView->widthAnchor().constraintEqualToConstant(preferred.width);
    heightConstraint_ = sheetView->heightAnchor().constraintEqualToConstant(preferred.height);
    heightConstraint_->setPriority(kHeightPriorityPortrait);
    // Written from the superview to the sheet, so a positive constant is the gap left below the
    // sheet.
    bottomConstraint_ = superview->bottomAnchor().constraintEqualTo(sheetView->bottomAnchor());
    ui::LayoutConstraint::activate(
        {topConstraint_, leftConstraint_, widthConstraint_, heightConstraint_, bottomConstraint_});
}

// A custom top offset matters in portrait; the landscape layout takes its top from the preferred
// frame.
void BottomSheetController::refreshConstraints(gfx::Size newSize, std::optional<double> customTopOffset) {
    if (isNarrowerThanTall(newSize)) {
        setPortraitConstraints(newSize, customTopOffset);
    } else {
        setLandscapeConstraints();
    }
}

void BottomSheetController::setPortraitConstraints(gfx::Size parentViewSize, std::optional<double> customTopOffset) {
    // Without a custom top the sheet snaps to the point nearest its current offset. Zero speed
    // rules out skipping a point.
    const double top = customTopOffset ? *customTopOffset : nearestStickyPointY(0);
    if (topConstraint_) topConstraint_->setConstant(top);
    const gfx::Size preferred = bottomSheetControllerPreferredSize();
    if (leftConstraint_) {
        // Centres a sheet narrower than its parent: 600 in 800 gives a left of 100. The minimum
        // keeps a wider sheet at 0 instead of a negative left.
        leftConstraint_->setConstant((parentViewSize.width - std::min(preferred.width, parentViewSize.width)) / 2);
    }
    if (widthConstraint_) widthConstraint_->setConstant(preferred.width);
    if (heightConstraint_) {
        heightConstraint_->setConstant(preferred.height);
        heightConstraint_->setPriority(kHeightPriorityPortrait);
    }
    if (bottomConstraint_) bottomConstraint_->setConstant(0);
}

void BottomSheetController::setLandscapeConstraints() {
    if (!parent()) return;
    const gfx::Rect frame = bottomSheetControllerPreferredLandscapeFrame();
    if (topConstraint_) topConstraint_->setConstant(frame.origin.y);
    if (leftConstraint_) leftConstraint_->setConstant(frame.origin.x);
    if (widthConstraint_) widthConstraint_->setConstant(frame.size.width);
    if (heightConstraint_) {
        heightConstraint_->setConstant(frame.size.height);
        heightConstraint_->setPriority(kHeightPriorityLandscape);
    }
    if (bottomConstraint_) {
        // The gap below the sheet has to agree with the top and height set above: a parent 390
        // high, a top of 10 and a height of 370 leave 10.
        bottomConstraint_->setConstant(parentHeight() - frame.size.height - frame.origin.y);
    }
}

// ---- moving

double BottomSheetController::nearestStickyPointY(double yVelocity) {
    const auto points = bottomSheetControllerAllStickyPoints();
    std::size_t index = currentStickyPointIndex();
    if (std::abs(yVelocity) > bottomSheetControllerSkipPointVerticalVelocityThreshold()) {
        if (yVelocity > 0) {
            index = index > 0 ? index - 1 : 0;
        } else if (!points.empty()) {
            index = std::min(index + 1, points.size() - 1);
        }
    }
    const double point = index < points.size() ? points[index] : 0;
    return parentHeight() - point;
}

void BottomSheetController::goToNearestStickyPoint(double verticalVelocity) {
    if (!isPortrait() || !topConstraint_) return;
    const double target = nearestStickyPointY(verticalVelocity);
    // Released at rest (or with an unreadable speed) the sheet takes the
    // longest settle instead of dividing by zero.
    double duration = kLongestSettle;
    if (verticalVelocity != 0 && std::isfinite(verticalVelocity)) {
        // The time the sheet would need at the finger's speed, kept within the bounds: 120 points
        // at 800 per second take 0.15 s, while 20 points at 1000 would take 0.02 s and are raised
        // to 0.08 s.
        const double travel = std::abs((topOffset() - target) / verticalVelocity);
        duration = std::max(kShortestSettle, std::min(kLongestSettle, travel));
    }
    setTopOffset(target, duration, false);
}

// Shared by drag steps and settling. An absent duration marks a drag step: the drag hook runs, but
// the will-move and did-move hooks do not. A given duration runs all three.
void BottomSheetController::setTopOffset(double value, std::optional<double> animationDuration, bool allowBounce) {
    if (!parent()) return;
    const double height = parentHeight();
    const auto points = bottomSheetControllerAllStickyPoints();
    double top = value;
    if (!points.empty()) {
        const double allowance = allowBounce ? bottomSheetControllerBounceOffset() : 0;
        // The smallest top belongs to the tallest point. Points 100 to 700 in a parent 800 high
        // allow tops from 100 to 700; a bounce offset of 20 widens that to 80 to 720.
        const double lower = height - points.back() - allowance;
        const double upper = height - points.front() + allowance;
        top = std::max(std::min(top, upper), lower);
    }
    const double point = height - top;
    if (topConstraint_) topConstraint_->setConstant(top);
    bottomSheetControllerDidDrag(point);
    if (animationDuration) bottomSheetControllerWillMove(point);
    std::weak_ptr<ViewController> weak = weak_from_this();
    const bool timed = animationDuration.has_value();
    bottomSheetControllerAnimate(
        Action::move, animationDuration.value_or(0),
        [weak] {
            auto self = std::static_pointer_cast<BottomSheetController>(weak.lock());
            if (!self) return;
            if (auto view = self->parentView()) view->layoutIfNeeded();
        },
        [weak, timed, point](bool) {
            if (!timed) return;
            if (auto self = std::static_pointer_cast<BottomSheetController>(weak.lock())) {
                self->bottomSheetControllerDidMove(point);
            }
        });
}

// Sets the top to the parent's height, so nothing stays visible. It runs no hook and no animation;
// the change shows with the next layout pass.
void BottomSheetController::hide() {
    if (!parent()) return;
    if (topConstraint_) topConstraint_->setConstant(parentHeight());
}

// ---- dragging

void BottomSheetController::handlePanGestureRecognizer(ui::GestureRecognizer& recognizer) {
    if (!isPortrait() || !topConstraint_) return;
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    const ui::View* sheetView = viewIfLoaded().get();
    switch (pan.state()) {
        case ui::GestureRecognizerState::changed: {
            const double dy = pan.translation(sheetView).y;
            setTopOffset(topOffset() + dy, std::nullopt, true);
            // Resets the translation so the next event reports just the new movement. Otherwise
            // the distance already added to the top offset would be added again.
            pan.setTranslation({0, 0}, sheetView);
            break;
        }
        case ui::GestureRecognizerState::ended:
            goToNearestStickyPoint(pan.velocity(sheetView).y);
            break;
        default:
            break;
    }
}

// Shares one pan between the scroll view's content and the sheet. The sheet takes it when the
// finger moves down with the content at its top, or when the finger moves up or rests while the
// sheet is not fully open. In the remaining cases the content scrolls as usual.
void BottomSheetController::handleScrollViewGestureRecognizer(ui::GestureRecognizer& recognizer) {
    auto scrollView = internalScrollView_.lock();
    const auto points = bottomSheetControllerAllStickyPoints();
    auto superview = parentView();
    if (!isPortrait() || !scrollView || !topConstraint_ || points.empty() || !superview) return;
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    const double height = superview->bounds().size.height;
    const bool fullyOpen = topOffset() <= height - points.back();
    const double dy = pan.translation(scrollView.get()).y;
    const bool scrollsDown = pan.velocity(scrollView.get()).y > 0;
    const bool dragsSheet = (scrollsDown && scrollView->contentOffset().y <= 0) || (!scrollsDown && !fullyOpen);
    if (dragsSheet) {
        // Holds the content at its top while the sheet takes the movement, so the two do not move
        // together.
        scrollView->setBounces(false);
        scrollView->setContentOffset({0, 0}, false);
    }
    switch (pan.state()) {
        case ui::GestureRecognizerState::began:
            // Read after the content may have been reset above, so a pan that moves the sheet from
            // the start records 0.
            initialInternalScrollViewContentOffset_ = scrollView->contentOffset();
            break;
        case ui::GestureRecognizerState::changed:
            if (dragsSheet) {
                // The recorded offset is the travel the content uses up before the sheet moves.
                // Starting at 30, a pull down of 35 moves the sheet by 5. The translation is then
                // set back to 30, so a further 4 reads as 34 and moves it by 4.
                setTopOffset(topOffset() + dy - initialInternalScrollViewContentOffset_.y, std::nullopt, false);
                pan.setTranslation(initialInternalScrollViewContentOffset_, scrollView.get());
            }
            break;
        case ui::GestureRecognizerState::ended:
            scrollView->setBounces(true);
            goToNearestStickyPoint(pan.velocity(viewIfLoaded().get()).y);
            break;
        default:
            break;
    }
}

void BottomSheetController::addInternalScrollViewPanGesture() {
    auto scrollView = internalScrollView_.lock();
    if (!scrollView) return;
    // Drops the earlier target first, so one pan event does not reach the handler twice.
    removeInternalScrollViewPanGestureRecognizer();
    internalScrollView_ = scrollView;
    std::weak_ptr<ViewController> weak = weak_from_this();
    internalScrollViewTarget_ =
        scrollView->panGestureRecognizer()->addTarget(weak, [weak](ui::GestureRecognizer& sender) {
            if (auto self = std::static_pointer_cast<BottomSheetController>(weak.lock())) {
                self->handleScrollViewGestureRecognizer(sender);
            }
        });
}

// Can be called repeatedly: without a stored target it does nothing, and the target is cleared
// even if the scroll view has already gone.
void BottomSheetController::removeInternalScrollViewPanGestureRecognizer() {
    if (!internalScrollViewTarget_) return;
    if (auto scrollView = internalScrollView_.lock()) {
        scrollView->panGestureRecognizer()->removeTarget(*internalScrollViewTarget_);
    }
    internalScrollViewTarget_.reset();
}

// ---- rotation

void BottomSheetController::viewWillTransition(gfx::Size size,
                                               const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    std::optional<std::size_t> target;
    if (isNarrowerThanTall(size)) {
        const auto points = bottomSheetControllerAllStickyPoints();
        // The index is checked because the list may have become shorter since it was stored.
        if (portraitPreviousStickyPointIndex_ && *portraitPreviousStickyPointIndex_ < points.size()) {
            target = *portraitPreviousStickyPointIndex_;
            portraitPreviousStickyPointIndex_.reset();
        }
    } else {
        // Taken before the landscape layout replaces the top offset, which would no longer tell
        // the portrait position. An index is kept instead of a height, since the heights
        // themselves may change with the rotation.
        portraitPreviousStickyPointIndex_ = currentStickyPointIndex();
    }
    if (!coordinator) return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    coordinator->animateAlongsideTransition([weak, size, target](const ui::TransitionCoordinator&) {
        auto self = std::static_pointer_cast<BottomSheetController>(weak.lock());
        if (!self) return;
        // Lays out for the new orientation first; the move below then sets the remembered point
        // over the nearest one chosen here.
        self->refreshConstraints(size);
        if (!target) return;
        // The sticky point is read once the window has turned: a sheet that
        // fits its content counts the window's bottom inset, which is still
        // the landscape one while the transition is announced (the name
        // guide came back 13 points low, its last line under the home
        // indicator).
        const auto points = self->bottomSheetControllerAllStickyPoints();
        if (*target < points.size()) self->bottomSheetControllerMoveToVisiblePoint(points[*target], true);
    });
}

}  // namespace qev
