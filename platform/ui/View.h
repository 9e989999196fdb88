#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/Constraint.h"
#include "ui/Layer.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutItem.h"
#include "ui/Responder.h"
#include "ui/TraitCollection.h"

namespace gfx {
class Canvas;
}

namespace ui {

class Window;
class GestureRecognizer;  // ui/GestureRecognizer.h (the event system)

enum class LayoutAxis { horizontal, vertical };

// Defined with the animation engine (ui/ViewAnimation.h).
enum class AnimationOptions : std::uint32_t;
enum class KeyframeAnimationOptions : std::uint32_t;

// How a view's content (image, drawn content) fits its bounds.
enum class ContentMode {
    scaleToFill,
    scaleAspectFit,
    scaleAspectFill,
    redraw,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight
};

// An intrinsic size component that does not exist.
inline constexpr double noIntrinsicMetric = -1;

// The controller that manages a view (a view controller, next issue). It
// comes after the view in the responder chain and hears the view's layout,
// trait and window changes. The view refers to it weakly.
class ViewOwner {
public:
    virtual ~ViewOwner() = default;
    // The owner as a link of the responder chain.
    virtual std::shared_ptr<Responder> ownerResponder() = 0;
    virtual void ownedViewWillLayoutSubviews(View&) {}
    virtual void ownedViewDidLayoutSubviews(View&) {}
    virtual void ownedViewTraitCollectionDidChange(View&, const TraitCollection& /*previous*/) {}
    virtual void ownedViewWillMoveToWindow(View&, Window* /*window*/) {}
    virtual void ownedViewDidMoveToWindow(View&) {}
};

// A rectangle on screen with content, subviews and a layer.
//
// Ownership: views are created with std::make_shared and held by
// std::shared_ptr. A superview owns its subviews; `superview()` and `window()`
// are weak. A view owns its layer, its layout guides, the constraints
// installed on it and its gesture recognisers. Anything a view keeps a
// closure for must not capture the view strongly.
//
// Geometry lives in the layer: `frame` is derived from `center` (the layer's
// position), `bounds` and `transform`, as on the platform.
//
// Main thread only.
class View : public Responder, public LayoutItem {
public:
    View();
    explicit View(const gfx::Rect& frame);
    // For subclasses backed by another layer class (gradients, shapes,
    // scrolling). Null gets a plain Layer.
    explicit View(std::shared_ptr<Layer> layer, const gfx::Rect& frame = {});
    ~View() override;

    static std::shared_ptr<View> make(const gfx::Rect& frame = {}) { return std::make_shared<View>(frame); }

    std::shared_ptr<View> shared_from_this();
    std::shared_ptr<const View> shared_from_this() const;
    std::weak_ptr<View> weak_from_this() const;

    // ---- geometry
    gfx::Rect frame() const { return layer_->frame(); }
    void setFrame(const gfx::Rect& frame);
    gfx::Rect bounds() const { return layer_->bounds(); }
    void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const { return layer_->position(); }
    void setCenter(gfx::Point center);
    gfx::AffineTransform transform() const { return layer_->affineTransform(); }
    void setTransform(const gfx::AffineTransform& transform);
    // The layer's transform: the 3-D form of `transform`.
    const gfx::Transform3D& transform3D() const { return layer_->transform(); }
    void setTransform3D(const gfx::Transform3D& transform);

    const std::shared_ptr<Layer>& layer() const { return layer_; }

    // ---- hierarchy
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Appends on top; a view already here moves to the front; a view in
    // another superview moves here. Adding a view to itself or to one of its
    // descendants throws std::invalid_argument.
    void addSubview(const std::shared_ptr<View>& view);
    // `index` is clamped to 0...count.
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    // Next to `sibling`; a sibling that is not a subview adds on top.
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubview(std::size_t index1, std::size_t index2);
    // Also deactivates the constraints that tie this subtree to views outside
    // it and resigns a first responder inside it.
    void removeFromSuperview();
    // True for the view itself too.
    bool isDescendant(const View& ancestor) const;
    // First match in depth-first order, this view included.
    std::shared_ptr<View> viewWithTag(int tag);
    // The window at the root of this view's hierarchy, if any.
    std::shared_ptr<Window> window() const;

    // Called around hierarchy changes: will/did move to a superview (null
    // when removed), will/did move to a window (whole subtree, parents
    // first), did add / will remove a subview.
    virtual void willMoveToSuperview(View* newSuperview);
    virtual void didMoveToSuperview();
    virtual void willMoveToWindow(Window* newWindow);
    virtual void didMoveToWindow();
    virtual void didAddSubview(View* subview);
    virtual void willRemoveSubview(View* subview);

    // ---- look
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden);
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha);
    const gfx::Color& backgroundColor() const { return layer_->backgroundColor(); }
    virtual void setBackgroundColor(const gfx::Color& color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);

    // Own tint, else the superview's, else the window's (system blue).
    gfx::Color tintColor() const;
    void setTintColor(std::optional<gfx::Color> color);
    // Runs on this view and every descendant without a tint of its own when
    // the effective tint changes.
    virtual void tintColorDidChange() {}

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    // Matches views across a custom transition.
    const std::string& transitionIdentifier() const { return transitionIdentifier_; }
    void setTransitionIdentifier(std::string id) { transitionIdentifier_ = std::move(id); }

    // ---- layout
    // Positions subviews by hand; constraints are already applied when it
    // runs. Default: nothing.
    virtual void layoutSubviews();
    // Marks this view for a layoutSubviews in the next layout pass, which
    // the window schedules on the main queue.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // In a window: runs the window's layout pass now (constraints solved,
    // frames written, layoutSubviews where needed). Outside a window: runs
    // pending layoutSubviews in this subtree (constraints need a window).
    virtual void layoutIfNeeded();

    // The size this view would like within `size`. Default: the current
    // bounds size.
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    // Resizes the bounds to sizeThatFits(current size), keeping the origin.
    void sizeToFit();

    // Natural size from content; components may be noIntrinsicMetric.
    // Default: none on both axes.
    virtual gfx::Size intrinsicContentSize() const;
    // Tells the layout pass to read intrinsicContentSize again.
    void invalidateIntrinsicContentSize();
    // Hugging keeps a view from growing past its intrinsic size (default
    // 250), compression resistance from shrinking below it (default 750).
    double contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(double priority, LayoutAxis axis);
    double contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(double priority, LayoutAxis axis);

    // True (the default) fixes the frame as set by hand; the constraint
    // language turns it off for the views it constrains.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);

    // The constraints installed on this view (it is their items' nearest
    // common ancestor). `addConstraint` activates, `removeConstraint`
    // deactivates.
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    using LayoutItem::removeConstraints;

    static constexpr gfx::Size layoutFittingCompressedSize{0, 0};
    static constexpr gfx::Size layoutFittingExpandedSize{1e6, 1e6};
    // The size the view's constraints give it when it is as close to
    // `target` as the priorities allow (required: must be equal; 50: as
    // small or as large as its content wants). Solves this subtree alone,
    // in or out of a window; frames are not changed.
    gfx::Size systemLayoutSizeFitting(gfx::Size target, double horizontalPriority = LayoutPriority::fittingSizeLevel,
                                      double verticalPriority = LayoutPriority::fittingSizeLevel);

    // The part of the view covered by the window's unsafe edges, plus the
    // additional insets, as of the last layout pass. Zero outside a window.
    gfx::EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
    // Added to what the window gives (for controllers).
    gfx::EdgeInsets additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
    void setAdditionalSafeAreaInsets(const gfx::EdgeInsets& insets);
    virtual void safeAreaInsetsDidChange() {}
    // The bounds inset by safeAreaInsets, as a layout guide (made on first use).
    std::shared_ptr<LayoutGuide> safeAreaLayoutGuide();
    gfx::EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const gfx::EdgeInsets& margins);
    // When true (the default) the margins guide adds the safe area insets.
    bool insetsLayoutMarginsFromSafeArea() const { return insetsMarginsFromSafeArea_; }
    void setInsetsLayoutMarginsFromSafeArea(bool insets);
    virtual void layoutMarginsDidChange() {}
    // The bounds inset by the margins, as a layout guide (made on first use).
    std::shared_ptr<LayoutGuide> layoutMarginsGuide();
    const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const { return guides_; }
    void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    void removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);

    // ---- coordinates
    // Between this view's bounds coordinates and `other`'s, through every
    // transform and bounds origin on the way. Null means the window (the
    // root of this hierarchy). Views of different roots meet at the roots'
    // coordinates.
    gfx::Point convertTo(gfx::Point point, const View* other) const;
    gfx::Point convertFrom(gfx::Point point, const View* other) const;
    // Bounding box of the converted corners.
    gfx::Rect convertTo(const gfx::Rect& rect, const View* other) const;
    gfx::Rect convertFrom(const gfx::Rect& rect, const View* other) const;
    // This view's coordinates to its root's (the window's).
    gfx::AffineTransform transformToRoot() const;

    // ---- traits
    const TraitCollection& traitCollection() const { return traits_; }
    // Called after the traits changed (style, scale, size classes), parents
    // before children.
    virtual void traitCollectionDidChange(const TraitCollection& previous);
    UserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    // A style other than unspecified applies to this view and its subtree.
    void setOverrideUserInterfaceStyle(UserInterfaceStyle style);

    // ---- events
    // Inside the bounds (min edges in, max edges out).
    virtual bool pointInside(gfx::Point point, const Event* event) const;
    // The deepest view under `point` (in this view's coordinates), last
    // subview first. A hidden view, one with alpha below 0.01 and one with
    // user interaction off take no touches, nor does anything inside them;
    // a point outside a view reaches none of its subviews.
    virtual std::shared_ptr<View> hitTest(gfx::Point point, const Event* event);

    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // Defined with the event system (GestureRecognizer.cpp): attaches the
    // recogniser to this view (detaching it from any other).
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);

    // ---- responder chain
    // The owner (controller) if any, else the superview.
    std::shared_ptr<Responder> nextResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;
    // Resigns the first responder if it is this view or inside it. Returns
    // true when it resigned or there was none; `force` resigns even one that
    // refuses.
    bool endEditing(bool force);

    // ---- drawing
    // Custom content in bounds coordinates, drawn over the background and
    // below the subviews. `rect` is the part to draw (the bounds).
    virtual void draw(gfx::Canvas& canvas, const gfx::Rect& rect);
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }

    // ---- animation blocks (defined with the animation engine,
    // ui/ViewAnimation.cpp). Property changes made inside `animations` are
    // final at once in the model and animate in the presentation on the main
    // queue's clock; `completion` runs at start + delay + duration with
    // true, or with false when the animation was removed first.
    static void animate(double duration, double delay, AnimationOptions options, std::function<void()> animations,
                        std::function<void(bool)> completion = nullptr);
    static void animate(double duration, std::function<void()> animations,
                        std::function<void(bool)> completion = nullptr);
    // Spring: damping ratio 0...1, initial velocity in units of the whole
    // distance per second.
    static void animate(double duration, double delay, double dampingRatio, double initialVelocity,
                        AnimationOptions options, std::function<void()> animations,
                        std::function<void(bool)> completion = nullptr);
    static void animateKeyframes(double duration, double delay, KeyframeAnimationOptions options,
                                 std::function<void()> animations, std::function<void(bool)> completion = nullptr);
    // Inside animateKeyframes: times are fractions of the whole duration.
    static void addKeyframe(double relativeStartTime, double relativeDuration, std::function<void()> animations);
    static void transition(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                           std::function<void()> animations, std::function<void(bool)> completion = nullptr);
    static void performWithoutAnimation(const std::function<void()>& actions);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // ---- owner (controller)
    std::shared_ptr<ViewOwner> owner() const { return owner_.lock(); }
    void setOwner(std::weak_ptr<ViewOwner> owner) { owner_ = std::move(owner); }

    // ---- description
    // The unqualified class name ("View", "Label"; "Box<ns::Item>" for a
    // class template).
    virtual std::string className() const;
    // "<View: 0x...; frame = (0 0; 390 844); tag = 3; id = 'x'>"
    virtual std::string description() const;
    // The subtree, one description per line, indented by depth.
    std::string recursiveDescription() const;

    // LayoutItem
    View* layoutOwnerView() const override { return const_cast<View*>(this); }
    std::string layoutDescription() const override { return description(); }

    // For the layout engine: intrinsic size as it was when the engine last
    // read it, hugging and compression priorities, the engine generation.
    bool intrinsicSizeIsDirty() const { return intrinsicDirty_; }
    void clearIntrinsicSizeDirty() { intrinsicDirty_ = false; }
    void setSafeAreaInsetsFromLayout(const gfx::EdgeInsets& insets);
    // Runs layoutSubviews with the owner's will/did hooks and clears the flag.
    void runLayoutSubviews();
    // Installed constraints bookkeeping (LayoutConstraint::setActive).
    void installConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void uninstallConstraint(const LayoutConstraint* constraint);
    // What the solver takes for this view's own `attribute` in a constraint
    // that ties the view to something inside it (asked when such a
    // constraint is activated). The view's own anchor by default; a view
    // that lays out its content apart from its frame (a scroll view) answers
    // with its content's anchor.
    virtual LayoutAnchor anchorForInstalledConstraint(LayoutAttribute attribute);

protected:
    std::weak_ptr<LayoutItem> weakItem() const override;
    // Tells the window that constraints or frames changed.
    void markLayoutEngineDirty();

private:
    friend class Window;
    friend class GestureRecognizer;

    void insertSubviewAt(const std::shared_ptr<View>& view, std::size_t index);
    void moveLayer(const std::shared_ptr<View>& view, std::size_t index);
    void setWindowRecursive(const std::shared_ptr<Window>& window);
    void notifyWillMoveToWindow(Window* window);
    void notifyDidMoveToWindow();
    void updateTraits(const TraitCollection& parentTraits);
    void propagateTintChange();
    void detachConstraintsLeaving(const View& subtreeRoot);
    void geometryChanged(bool sizeChanged);

    std::shared_ptr<Layer> layer_;
    bool isWindow_ = false;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<Window> window_;
    std::weak_ptr<ViewOwner> owner_;

    ContentMode contentMode_ = ContentMode::scaleToFill;
    std::optional<gfx::Color> tintColor_;
    bool userInteractionEnabled_ = true;
    int tag_ = 0;
    std::string accessibilityIdentifier_;
    std::string transitionIdentifier_;

    bool needsLayout_ = true;
    bool translatesMask_ = true;
    bool intrinsicDirty_ = true;
    double hugging_[2] = {LayoutPriority::defaultLow, LayoutPriority::defaultLow};
    double compression_[2] = {LayoutPriority::defaultHigh, LayoutPriority::defaultHigh};
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<LayoutGuide>> guides_;
    std::shared_ptr<LayoutGuide> safeAreaGuide_;
    std::shared_ptr<LayoutGuide> marginsGuide_;
    gfx::EdgeInsets safeAreaInsets_;
    gfx::EdgeInsets additionalSafeAreaInsets_;
    gfx::EdgeInsets layoutMargins_{8, 8, 8, 8};
    bool insetsMarginsFromSafeArea_ = true;

    TraitCollection traits_;
    UserInterfaceStyle overrideStyle_ = UserInterfaceStyle::unspecified;

    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace ui
