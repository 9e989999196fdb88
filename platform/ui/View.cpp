/*
 * Implements a tree of views over a parallel tree of layers: a view holds its subviews strongly
 * and its superview and window weakly, while geometry and look live in its layer. Adding, moving
 * and removing views keeps both trees, the window links, and inherited traits and tint in step,
 * and calls the hooks in a fixed order. Changes that affect layout raise flags and ask the window
 * for a pass, and runLayoutSubviews does the work later. Hit testing, focus and coordinate
 * conversion walk the same tree.
 */
#include "ui/View.h"
#include "ui/ViewAnimation.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "ui/LayoutEngine.h"
#include "ui/TypeName.h"
#include "ui/Window.h"

namespace ui {

namespace {

// redraw shares the gravity of scaleToFill; the difference between the two survives only in
// contentMode_. The return after the switch covers a value that matches no enumerator.
ContentsGravity viewGravityFor(ContentMode mode) {
    switch (mode) {
        case ContentMode::scaleToFill:
        case ContentMode::redraw:
            return ContentsGravity::resize;
        case ContentMode::scaleAspectFit:
            return ContentsGravity::resizeAspect;
        case ContentMode::scaleAspectFill:
            return ContentsGravity::resizeAspectFill;
        case ContentMode::center:
            return ContentsGravity::center;
        case ContentMode::top:
            return ContentsGravity::top;
        case ContentMode::bottom:
            return ContentsGravity::bottom;
        case ContentMode::left:
            return ContentsGravity::left;
        case ContentMode::right:
            return ContentsGravity::right;
        case ContentMode::topLeft:
            return ContentsGravity::topLeft;
        case ContentMode::topRight:
            return ContentsGravity::topRight;
        case ContentMode::bottomLeft:
            return ContentsGravity::bottomLeft;
        case ContentMode::bottomRight:
            return ContentsGravity::bottomRight;
    }
    return ContentsGravity::resize;
}

// Lays out parents before children: a parent's layoutSubviews may resize a child, which marks the
// child, and the same descent then picks it up. The child list is copied because layout code may
// add or remove subviews. Children are visited even when the parent itself needed nothing.
void viewLayoutSubtreeIfNeeded(View& view) {
    if (view.needsLayout()) view.runLayoutSubviews();
    auto children = view.subviews();
    for (const auto& child : children) viewLayoutSubtreeIfNeeded(*child);
}

void checkViewPriority(double priority) {
    // Written as a negated range test so that NaN is refused too. 1 and 1000 pass; 0 and 1001
    // throw.
    if (!(priority >= 1 && priority <= 1000)) throw std::invalid_argument("layout priority outside 1...1000");
}

}  // namespace

View::View() : View(nullptr, gfx::Rect{}) {}

View::View(const gfx::Rect& frame) : View(nullptr, frame) {}

View::View(std::shared_ptr<Layer> layer, const gfx::Rect& frame)
    : layer_(layer ? std::move(layer) : std::make_shared<Layer>()) {
    // The layer's link back is a plain pointer, so the destructor has to clear it.
    layer_->view_ = this;
    // Set directly: a view being made is not animated.
    gfx::Rect f = frame.standardized();
    // The bounds keep the layer's own origin and take only the size. The position is where the
    // anchor point falls: frame (10, 20, 100, 50) with an anchor of (0.5, 0.5) gives position (60,
    // 45).
    layer_->bounds_ = {layer_->bounds_.origin, f.size};
    layer_->position_ = {f.origin.x + layer_->anchorPoint_.x * f.size.width,
                         f.origin.y + layer_->anchorPoint_.y * f.size.height};
}

View::~View() {
    // Clears the link only while it still names this view, since the layer may have been given to
    // another view meanwhile.
    if (layer_ && layer_->view_ == this) layer_->view_ = nullptr;
}

std::shared_ptr<View> View::shared_from_this() {
    return std::static_pointer_cast<View>(Responder::shared_from_this());
}

std::shared_ptr<const View> View::shared_from_this() const {
    return std::static_pointer_cast<const View>(Responder::shared_from_this());
}

std::weak_ptr<View> View::weak_from_this() const {
    // Goes through lock(), which gives null for a view that no shared_ptr holds, so the result is
    // then an empty pointer rather than an exception. insertSubviewAt relies on this for
    // superview_.
    auto self = std::const_pointer_cast<Responder>(Responder::weak_from_this().lock());
    return std::static_pointer_cast<View>(self);
}

std::weak_ptr<LayoutItem> View::weakItem() const {
    auto self = std::const_pointer_cast<Responder>(Responder::weak_from_this().lock());
    return std::static_pointer_cast<View>(self);
}

// ---- geometry

void View::setFrame(const gfx::Rect& frame) {
    // The layer turns the frame into bounds and position, so the old values of those two are kept
    // and compared afterwards. Setting a frame that changes neither requests no layout.
    gfx::Size old = layer_->bounds().size;
    gfx::Point oldCenter = layer_->position();
    layer_->setFrame(frame);
    bool sized = old != layer_->bounds().size;
    if (sized || oldCenter != layer_->position()) geometryChanged(sized);
}

void View::setBounds(const gfx::Rect& bounds) {
    gfx::Rect old = layer_->bounds();
    if (old == bounds) return;
    layer_->setBounds(bounds);
    // Only a new size concerns the superview and the constraints. A change of origin alone, such
    // as from (0, 0) to (0, 40), marks just this view.
    bool sized = old.size != bounds.size;
    if (sized) {
        geometryChanged(true);
    } else {
        // Scrolling moves the content: the subviews' positions on screen.
        setNeedsLayout();
    }
}

void View::setCenter(gfx::Point center) {
    if (center == layer_->position()) return;
    layer_->setPosition(center);
    geometryChanged(false);
}

void View::setTransform(const gfx::AffineTransform& transform) {
    setTransform3D(gfx::Transform3D::fromAffine(transform));
}

void View::setTransform3D(const gfx::Transform3D& transform) {
    // Does not go through geometryChanged: a transform alters how the view is shown and requests
    // no layout here.
    layer_->setTransform(transform);
}

// A size change marks this view's own layout, and either kind of change marks the superview's. The
// layout engine is told only while translatesMask_ is set, when the frame set by hand counts as
// input to the constraints.
void View::geometryChanged(bool sizeChanged) {
    if (sizeChanged) setNeedsLayout();
    if (auto sv = superview()) sv->setNeedsLayout();
    if (translatesMask_) markLayoutEngineDirty();
}

// ---- hierarchy

std::shared_ptr<Window> View::window() const {
    // A window is its own window. Its window_ stays empty, as setWindowRecursive skips it, so the
    // view does not end up referring to itself.
    if (isWindow_) {
        auto self = std::const_pointer_cast<Responder>(Responder::weak_from_this().lock());
        return std::static_pointer_cast<Window>(self);
    }
    return window_.lock();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    // Past the end on purpose; insertSubviewAt limits the index to the list's size.
    insertSubviewAt(view, subviews_.size() + 1);
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    insertSubviewAt(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    if (!view) return;
    if (view == sibling) return;
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // With an unknown or null sibling the view goes on top, here and in insertSubviewBelow.
    if (it == subviews_.end()) return addSubview(view);
    std::size_t index = static_cast<std::size_t>(it - subviews_.begin()) + 1;
    // Taking `view` out first shifts the sibling when it sat below it.
    auto own = std::find(subviews_.begin(), subviews_.end(), view);
    // The index counts positions after the view has been taken out. In [A, B, C], putting A above
    // B starts with index 2, drops to 1, and A inserted into [B, C] at 1 gives [B, A, C].
    if (own != subviews_.end() && own < it) --index;
    insertSubviewAt(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    if (!view) return;
    if (view == sibling) return;
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    std::size_t index = static_cast<std::size_t>(it - subviews_.begin());
    auto own = std::find(subviews_.begin(), subviews_.end(), view);
    // The same correction as above: in [A, B, C], putting A below C starts at 2 and becomes 1,
    // which gives [B, A, C].
    if (own != subviews_.end() && own < it) --index;
    insertSubviewAt(view, index);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    // The size is one past the last valid place once the view is out of the list; insertSubviewAt
    // limits it. A view that is not a direct subview is ignored.
    if (view && view->superview().get() == this) insertSubviewAt(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) insertSubviewAt(view, 0);
}

void View::exchangeSubview(std::size_t index1, std::size_t index2) {
    if (index1 >= subviews_.size() || index2 >= subviews_.size() || index1 == index2) return;
    std::swap(subviews_[index1], subviews_[index2]);
    // The swap comes first because moveLayer finds a layer's place from the neighbour in the
    // already updated list.
    moveLayer(subviews_[index1], index1);
    moveLayer(subviews_[index2], index2);
}

// Expects subviews_ to hold the view at `index` already. Placing the layer relative to a subview's
// layer, not by number, leaves room for sublayers that belong to no view.
void View::moveLayer(const std::shared_ptr<View>& view, std::size_t index) {
    // A subview's layer goes just below the next subview's layer, or on top.
    if (index + 1 < subviews_.size()) {
        layer_->insertSublayerBelow(view->layer_, subviews_[index + 1]->layer_);
    } else {
        layer_->addSublayer(view->layer_);
    }
}

void View::insertSubviewAt(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view) return;
    // superview_ is a weak pointer made from this view's shared owner. Without such an owner the
    // child's link would be empty from the start.
    if (Responder::weak_from_this().expired()) {
        throw std::invalid_argument("a view that takes subviews must be held by std::shared_ptr: " + description());
    }
    // isDescendant also holds for the view itself, so this refuses both adding a view to itself
    // and closing a loop, in which the upward walks would never end.
    if (isDescendant(*view)) {
        throw std::invalid_argument("cannot add " + view->description() +
                                    " as a subview of itself or of its descendant " + description());
    }
    std::shared_ptr<View> keep = view;
    // The parent stays the same, so no hooks run and constraints, window and traits are left
    // alone.
    if (view->superview().get() == this) {
        // Reordering only.
        std::erase(subviews_, view);
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        moveLayer(view, index);
        return;
    }
    // Both windows are read before anything moves; they decide whether the window hooks run and
    // whether focus is given up.
    std::shared_ptr<Window> newWindow = window();
    std::shared_ptr<Window> oldWindow = view->window();
    bool windowChanges = newWindow != oldWindow;

    // The will hooks run while the view is still in its old place, so they can look at the old
    // superview and window.
    view->willMoveToSuperview(this);
    if (windowChanges) view->notifyWillMoveToWindow(newWindow.get());
    if (auto old = view->superview()) {
        if (oldWindow) {
            if (auto fr = std::dynamic_pointer_cast<View>(oldWindow->firstResponder())) {
                // Focus is dropped only when the window changes. A move between two parents in the
                // same window keeps the first responder.
                if (fr->isDescendant(*view) && windowChanges) oldWindow->setFirstResponder(nullptr, true);
            }
        }
        old->willRemoveSubview(view.get());
        // Has to come before superview_ changes, because the search climbs from the view's current
        // superview.
        view->detachConstraintsLeaving(*view);
        std::erase(old->subviews_, view);
        old->setNeedsLayout();
        if (oldWindow) oldWindow->setNeedsLayoutPass();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = weak_from_this();
    moveLayer(view, index);
    // Window and traits are in place before the did hooks run, so an override of
    // didMoveToSuperview can read both.
    if (windowChanges) view->setWindowRecursive(newWindow);
    view->updateTraits(traits_);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    if (windowChanges) view->notifyDidMoveToWindow();
    // The inherited tint may differ under the new parent, so the subtree is told even if the
    // colour turns out to be the same.
    view->propagateTintChange();
    setNeedsLayout();
    view->setNeedsLayout();
    // While the view had no window its own requests went nowhere; these calls make them again now
    // that one may be reachable.
    markLayoutEngineDirty();
}

void View::removeFromSuperview() {
    auto sv = superview();
    if (!sv) return;
    // The superview's list may hold the last reference. Without this one the view could be
    // destroyed at the erase below, with its hooks still to run.
    std::shared_ptr<View> keep = shared_from_this();
    std::shared_ptr<Window> oldWindow = window();
    if (oldWindow) {
        if (auto fr = std::dynamic_pointer_cast<View>(oldWindow->firstResponder())) {
            // The window drops the first responder if it is this view or sits below it, while the
            // chain of superviews is still complete.
            if (fr->isDescendant(*this)) oldWindow->setFirstResponder(nullptr, true);
        }
    }
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(nullptr);
    sv->willRemoveSubview(this);
    // Runs while superview_ is still set, as the search for constraints starts there.
    detachConstraintsLeaving(*this);
    std::erase(sv->subviews_, keep);
    layer_->removeFromSuperlayer();
    superview_.reset();
    if (oldWindow) setWindowRecursive(nullptr);
    didMoveToSuperview();
    if (oldWindow) notifyDidMoveToWindow();
    sv->setNeedsLayout();
    // The window is asked directly: this view has lost its link to it and markLayoutEngineDirty
    // would no longer reach it.
    if (oldWindow) oldWindow->setNeedsLayoutPass();
}

void View::detachConstraintsLeaving(const View& subtreeRoot) {
    // Constraints held above the subtree that refer into it would tie the
    // subtree to a hierarchy it is leaving.
    auto inside = [&](const std::shared_ptr<LayoutItem>& item) {
        if (!item) return false;
        View* v = item->layoutOwnerView();
        // A constraint item may be a guide, so the view it belongs to is what gets tested. An item
        // without an owner view counts as outside.
        return v && v->isDescendant(subtreeRoot);
    };
    for (auto a = subtreeRoot.superview(); a; a = a->superview()) {
        // Gathered first and switched off afterwards, because uninstallConstraint erases from the
        // list being walked. Constraints held inside the subtree are not visited and travel with
        // it.
        std::vector<std::shared_ptr<LayoutConstraint>> leaving;
        for (const auto& c : a->constraints_) {
            if (inside(c->firstItem()) || inside(c->secondItem())) leaving.push_back(c);
        }
        for (const auto& c : leaving) c->setActive(false);
    }
}

bool View::isDescendant(const View& ancestor) const {
    // Starts at this view, so a view counts as its own descendant. Focus handling and the loop
    // check in insertSubviewAt depend on that.
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v == &ancestor) return true;
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    // Depth first, the view itself before its subviews and those from back to front; with
    // duplicate tags the first one met in that order wins.
    if (tag_ == tag) return shared_from_this();
    for (const auto& s : subviews_) {
        if (auto found = s->viewWithTag(tag)) return found;
    }
    return nullptr;
}

void View::setWindowRecursive(const std::shared_ptr<Window>& window) {
    if (!isWindow_) window_ = window;
    for (const auto& s : subviews_) s->setWindowRecursive(window);
}

void View::notifyWillMoveToWindow(Window* window) {
    willMoveToWindow(window);
    if (auto o = owner()) o->ownedViewWillMoveToWindow(*this, window);
    // A copy, because a hook may change the list during the walk. Parents hear of the move before
    // their children.
    auto children = subviews_;
    for (const auto& s : children) s->notifyWillMoveToWindow(window);
}

void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    if (auto o = owner()) o->ownedViewDidMoveToWindow(*this);
    auto children = subviews_;
    for (const auto& s : children) s->notifyDidMoveToWindow();
}

void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}
void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}

// ---- look

void View::setHidden(bool hidden) {
    if (hidden == isHidden()) return;
    layer_->setHidden(hidden);
    // Containers that lay out by visibility (stack views) hear of it.
    if (auto parent = superview()) parent->setNeedsLayout();
}

void View::setAlpha(double alpha) {
    layer_->setOpacity(alpha);
}

void View::setBackgroundColor(const gfx::Color& color) {
    layer_->setBackgroundColor(color);
}

void View::setClipsToBounds(bool clips) {
    layer_->setMasksToBounds(clips);
}

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    layer_->setContentsGravity(viewGravityFor(mode));
    setNeedsDisplay();
}

gfx::Color View::tintColor() const {
    // The nearest view with a colour of its own wins, starting with this one; systemBlue applies
    // when none up to the root has one.
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v->tintColor_) return *v->tintColor_;
    }
    return gfx::Color::systemBlue();
}

void View::setTintColor(std::optional<gfx::Color> color) {
    // An empty value returns the view to its inherited colour.
    tintColor_ = std::move(color);
    propagateTintChange();
}

void View::propagateTintChange() {
    tintColorDidChange();
    for (const auto& s : subviews_) {
        // A subview with its own colour shields everything below it from the change, so the walk
        // stops there.
        if (!s->tintColor_) s->propagateTintChange();
    }
}

// ---- layout

void View::layoutSubviews() {}

void View::setNeedsLayout() {
    needsLayout_ = true;
    // Outside a window only the flag is kept. It is served by layoutIfNeeded, or by the pass
    // requested once the view joins a window.
    if (auto w = window()) w->scheduleLayoutPass();
}

void View::layoutIfNeeded() {
    // Inside a window the whole window is laid out, not just this subtree. A view without a window
    // lays out itself and its descendants.
    if (auto w = window()) {
        w->layoutIfNeeded();
        return;
    }
    viewLayoutSubtreeIfNeeded(*this);
}

void View::runLayoutSubviews() {
    auto o = owner();
    if (o) o->ownedViewWillLayoutSubviews(*this);
    // Cleared after the owner's first callback but before layoutSubviews. A request made in that
    // callback is met by this run, while one made inside layoutSubviews stays set for another run.
    needsLayout_ = false;
    layoutSubviews();
    if (o) o->ownedViewDidLayoutSubviews(*this);
}

gfx::Size View::sizeThatFits(gfx::Size) const {
    // Ignores the proposed size, so sizeToFit has an effect on size only in classes that override
    // this.
    return bounds().size;
}

void View::sizeToFit() {
    gfx::Size s = sizeThatFits(bounds().size);
    setFrame({frame().origin, s});
}

gfx::Size View::intrinsicContentSize() const {
    return {noIntrinsicMetric, noIntrinsicMetric};
}

void View::invalidateIntrinsicContentSize() {
    // The flag stays on the view even without a window, when the request on the next line reaches
    // nobody.
    intrinsicDirty_ = true;
    markLayoutEngineDirty();
}

double View::contentHuggingPriority(LayoutAxis axis) const {
    // The comparison is the index: 0 for horizontal, 1 for vertical. The setters and the
    // compression priorities use the same layout.
    return hugging_[axis == LayoutAxis::vertical];
}

void View::setContentHuggingPriority(double priority, LayoutAxis axis) {
    checkViewPriority(priority);
    hugging_[axis == LayoutAxis::vertical] = priority;
    invalidateIntrinsicContentSize();
}

double View::contentCompressionResistancePriority(LayoutAxis axis) const {
    return compression_[axis == LayoutAxis::vertical];
}

void View::setContentCompressionResistancePriority(double priority, LayoutAxis axis) {
    checkViewPriority(priority);
    compression_[axis == LayoutAxis::vertical] = priority;
    invalidateIntrinsicContentSize();
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    if (translates == translatesMask_) return;
    translatesMask_ = translates;
    markLayoutEngineDirty();
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    // This view is not passed on: activation alone leads to a constraint being installed, and
    // installConstraint is what records it in a view's list.
    if (constraint) constraint->setActive(true);
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    LayoutConstraint::activate(constraints);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    // Acts only on a constraint installed on this very view; one held by an ancestor stays active.
    if (constraint && constraint->installedOn().get() == this) constraint->setActive(false);
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) removeConstraint(c);
}

void View::installConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    constraints_.push_back(constraint);
}

void View::uninstallConstraint(const LayoutConstraint* constraint) {
    // Bookkeeping only: it takes the constraint out of the list by address and does not change
    // whether it is active.
    std::erase_if(constraints_, [constraint](const auto& c) { return c.get() == constraint; });
}

LayoutAnchor View::anchorForInstalledConstraint(LayoutAttribute attribute) {
    return anchor(attribute);
}

gfx::Size View::systemLayoutSizeFitting(gfx::Size target, double horizontalPriority, double verticalPriority) {
    // Measures with a temporary engine rooted at this view, so a view without a window can be
    // measured as well.
    LayoutEngine engine(*this);
    return engine.fittingSize(target, horizontalPriority, verticalPriority);
}

void View::markLayoutEngineDirty() {
    // Nothing is remembered without a window; insertSubviewAt repeats the request after a view is
    // added.
    if (auto w = window()) w->setNeedsLayoutPass();
}

void View::setSafeAreaInsetsFromLayout(const gfx::EdgeInsets& insets) {
    // Unchanged insets must end here. Otherwise a layout that sets the same values again would
    // request another layout, and so on without end.
    if (insets == safeAreaInsets_) return;
    safeAreaInsets_ = insets;
    safeAreaInsetsDidChange();
    if (insetsMarginsFromSafeArea_) layoutMarginsDidChange();
    setNeedsLayout();
}

void View::setAdditionalSafeAreaInsets(const gfx::EdgeInsets& insets) {
    if (insets == additionalSafeAreaInsets_) return;
    additionalSafeAreaInsets_ = insets;
    setNeedsLayout();
    markLayoutEngineDirty();
}

std::shared_ptr<LayoutGuide> View::safeAreaLayoutGuide() {
    // Made on first use and then kept, so constraints built at different times refer to the same
    // guide. The guide refers back weakly, which avoids a cycle with the view that owns it.
    if (!safeAreaGuide_) {
        safeAreaGuide_ = LayoutGuide::make("UIViewSafeAreaLayoutGuide");
        safeAreaGuide_->kind_ = LayoutGuide::Kind::safeArea;
        safeAreaGuide_->owningView_ = weak_from_this();
        // A new guide has had no part in layout yet, so a pass is requested even though no inset
        // changed.
        markLayoutEngineDirty();
    }
    return safeAreaGuide_;
}

void View::setLayoutMargins(const gfx::EdgeInsets& margins) {
    if (margins == layoutMargins_) return;
    layoutMargins_ = margins;
    layoutMarginsDidChange();
    setNeedsLayout();
    markLayoutEngineDirty();
}

void View::setInsetsLayoutMarginsFromSafeArea(bool insets) {
    if (insets == insetsMarginsFromSafeArea_) return;
    insetsMarginsFromSafeArea_ = insets;
    markLayoutEngineDirty();
}

std::shared_ptr<LayoutGuide> View::layoutMarginsGuide() {
    if (!marginsGuide_) {
        marginsGuide_ = LayoutGuide::make("UIViewLayoutMarginsGuide");
        marginsGuide_->kind_ = LayoutGuide::Kind::layoutMargins;
        marginsGuide_->owningView_ = weak_from_this();
        markLayoutEngineDirty();
    }
    return marginsGuide_;
}

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    if (!guide) return;
    // A guide belongs to one view at a time. Taking it from its former owner also switches off the
    // constraints found there that use it.
    if (auto owner = guide->owningView(); owner && owner.get() != this) owner->removeLayoutGuide(guide);
    if (std::find(guides_.begin(), guides_.end(), guide) != guides_.end()) return;
    guide->owningView_ = weak_from_this();
    guides_.push_back(guide);
    markLayoutEngineDirty();
}

void View::removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    auto it = std::find(guides_.begin(), guides_.end(), guide);
    if (it == guides_.end()) return;
    // Constraints that use the guide go with it.
    std::vector<std::shared_ptr<LayoutConstraint>> using_;
    // A constraint that uses the guide may be held by this view or by an ancestor, so the search
    // climbs to the root. Matches are collected first, since deactivating them while walking would
    // alter the lists.
    for (View* v = this; v; v = v->superview_.lock().get()) {
        for (const auto& c : v->constraints_) {
            if (c->firstItem().get() == guide.get() || c->secondItem().get() == guide.get()) using_.push_back(c);
        }
    }
    for (const auto& c : using_) c->setActive(false);
    guides_.erase(it);
    guide->owningView_.reset();
    markLayoutEngineDirty();
}

// ---- coordinates

gfx::AffineTransform View::transformToRoot() const {
    // Joins the steps from this view up to, but not including, the topmost view's own transform.
    // The result maps to that view's coordinates, and for the topmost view itself it is the
    // identity.
    gfx::AffineTransform t;
    for (const View* v = this;;) {
        auto sv = v->superview_.lock();
        if (!sv) break;
        t = t.concatenating(v->layer_->transformToSuperlayer());
        v = sv.get();
    }
    return t;
}

gfx::Point View::convertTo(gfx::Point point, const View* other) const {
    // Goes up to the root and down again, so both views must share a root. With plain offsets,
    // view at (10, 20) and other at (30, 5), point (1, 1) is (11, 21) in the root and (-19, 16) in
    // other.
    gfx::Point inRoot = transformToRoot().apply(point);
    if (!other) return inRoot;
    return other->transformToRoot().inverted().apply(inRoot);
}

gfx::Point View::convertFrom(gfx::Point point, const View* other) const {
    // Without another view the point is taken to be in root coordinates already.
    gfx::Point inRoot = other ? other->transformToRoot().apply(point) : point;
    return transformToRoot().inverted().apply(inRoot);
}

gfx::Rect View::convertTo(const gfx::Rect& rect, const View* other) const {
    gfx::AffineTransform t = transformToRoot();
    // The transforms are joined first and applied once. Going through a rect in root coordinates
    // would lose the true corners whenever a step rotates.
    if (other) t = t.concatenating(other->transformToRoot().inverted());
    return rect.applying(t);
}

gfx::Rect View::convertFrom(const gfx::Rect& rect, const View* other) const {
    gfx::AffineTransform t = other ? other->transformToRoot() : gfx::AffineTransform{};
    t = t.concatenating(transformToRoot().inverted());
    return rect.applying(t);
}

// ---- traits

void View::traitCollectionDidChange(const TraitCollection&) {}

void View::setOverrideUserInterfaceStyle(UserInterfaceStyle style) {
    if (style == overrideStyle_) return;
    overrideStyle_ = style;
    // Starts from the parent's traits and not from traits_, which may still contain the old
    // override; this is how going back to unspecified restores the inherited style. A view with
    // neither superview nor window role starts from default traits.
    TraitCollection parent;
    if (auto sv = superview()) {
        parent = sv->traits_;
    } else if (auto w = std::dynamic_pointer_cast<Window>(shared_from_this())) {
        parent = w->baseTraitCollection();
    }
    updateTraits(parent);
}

void View::updateTraits(const TraitCollection& parentTraits) {
    TraitCollection next = parentTraits;
    if (overrideStyle_ != UserInterfaceStyle::unspecified) next = next.withUserInterfaceStyle(overrideStyle_);
    // Subviews derive their traits from this view's, so an unchanged result ends the walk for the
    // whole subtree.
    if (next == traits_) return;
    TraitCollection previous = traits_;
    // Stored before the hooks run: they read the new traits from the view and get the old ones as
    // the argument.
    traits_ = next;
    traitCollectionDidChange(previous);
    if (auto o = owner()) o->ownedViewTraitCollectionDidChange(*this, previous);
    if (previous.hasDifferentColorAppearance(next)) setNeedsDisplay();
    auto children = subviews_;
    for (const auto& s : children) s->updateTraits(traits_);
}

// ---- events

bool View::pointInside(gfx::Point point, const Event*) const {
    return bounds().contains(point);
}

std::shared_ptr<View> View::hitTest(gfx::Point point, const Event* event) {
    // Turning any of these off removes the whole subtree from hit testing, since the subviews are
    // never asked.
    if (isHidden() || alpha() < 0.01 || !userInteractionEnabled_) return nullptr;
    // A view inside an animation without allowUserInteraction takes no touches.
    if (viewAnimationBlocksInteraction(*this)) return nullptr;
    // Tested before the subviews, so a part of a subview that sticks out of this view's bounds
    // gets no touches, even when it is drawn.
    if (!pointInside(point, event)) return nullptr;
    // Last to first, because later subviews lie on top. The point is converted to each subview's
    // coordinates, and this view answers only when no subview does.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& s = *it;
        gfx::Point local = s->layer_->convertFromSuperlayer(point);
        if (auto hit = s->hitTest(local, event)) return hit;
    }
    return shared_from_this();
}

// ---- responder chain

std::shared_ptr<Responder> View::nextResponder() const {
    // An owner's responder comes between the view and its superview, so it sees events before they
    // climb further.
    if (auto o = owner()) {
        if (auto r = o->ownerResponder()) return r;
    }
    return superview();
}

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    auto w = window();
    if (!w) return false;
    // Already holding focus counts as success and skips the window's change of responder.
    if (w->firstResponder().get() == this) return true;
    return w->setFirstResponder(shared_from_this());
}

bool View::resignFirstResponder() {
    auto w = window();
    // True without doing anything when the view has no focus to give up.
    if (!w || w->firstResponder().get() != this) return true;
    // While the window forces a change, the view's refusal is overruled.
    if (!canResignFirstResponder() && !w->forcingResign_) return false;
    w->clearFirstResponder();
    return true;
}

bool View::isFirstResponder() const {
    auto w = window();
    return w && w->firstResponder().get() == this;
}

bool View::endEditing(bool force) {
    auto w = window();
    if (!w) return true;
    auto current = w->firstResponder();
    auto view = std::dynamic_pointer_cast<View>(current);
    // Focus outside this subtree is left alone and reported as success; so is a first responder
    // that is not a view.
    if (!view || !view->isDescendant(*this)) return true;
    // Forcing goes through the window and can override a refusal, while the gentle way below lets
    // the view say no.
    if (force) return w->setFirstResponder(nullptr, true);
    return view->resignFirstResponder();
}

// ---- drawing

void View::draw(gfx::Canvas&, const gfx::Rect&) {}

// ---- description

std::string View::className() const {
    // typeid on the object gives its dynamic type, so a subclass prints its own name without
    // overriding this.
    return unqualifiedTypeName(typeid(*this));
}

std::string View::description() const {
    std::ostringstream os;
    gfx::Rect f = frame();
    // Optional parts appear only when set; a hidden view with tag 3 ends in "; tag = 3; hidden>".
    // The exceptions in insertSubviewAt carry this text.
    os << "<" << className() << ": " << static_cast<const void*>(this) << "; frame = (" << f.origin.x << " "
       << f.origin.y << "; " << f.size.width << " " << f.size.height << ")";
    if (tag_ != 0) os << "; tag = " << tag_;
    if (!accessibilityIdentifier_.empty()) os << "; id = '" << accessibilityIdentifier_ << "'";
    if (isHidden()) os << "; hidden";
    os << ">";
    return os.str();
}

std::string View::recursiveDescription() const {
    std::ostringstream os;
    // The lambda receives itself as `self`, since a lambda stored in auto cannot name itself. A
    // subview two levels down gets the "   | " prefix twice.
    auto walk = [&os](auto& self, const View& v, int depth) -> void {
        for (int i = 0; i < depth; ++i) os << "   | ";
        os << v.description() << "\n";
        for (const auto& s : v.subviews_) self(self, *s, depth + 1);
    };
    walk(walk, *this, 0);
    return os.str();
}

}  // namespace ui
