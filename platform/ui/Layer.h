#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Path.h"
#include "ui/AnimValue.h"

namespace gfx {
class Canvas;
}

namespace ui {

class View;
class Animation;  // ui/Animation.h (the animation engine)
class Layer;

// Which corners `cornerRadius` rounds.
enum class CornerMask : std::uint8_t {
    minXMinY = 1,  // top left
    maxXMinY = 2,  // top right
    minXMaxY = 4,  // bottom left
    maxXMaxY = 8,  // bottom right
    all = 15,
};
inline CornerMask operator|(CornerMask a, CornerMask b) {
    return static_cast<CornerMask>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
inline bool operator&(CornerMask a, CornerMask b) {
    return (static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b)) != 0;
}

// How `contents` is placed in the bounds.
enum class ContentsGravity {
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    resize,
    resizeAspect,
    resizeAspectFill
};

// The process-wide hook through which the animation engine sees layers.
// Installed once by the engine (ui/Animation.*); without it layers change at
// once and `presentation()` is a plain copy. Main thread only.
class LayerAnimationEngine {
public:
    virtual ~LayerAnimationEngine() = default;

    // True while changes of animatable properties should be reported (an
    // animation block or an implicit-action transaction is open). Asked
    // before every report so that setters stay cheap otherwise.
    virtual bool observesPropertyChanges() const { return false; }
    // An animatable property of `layer` changed its model value from `from`
    // to `to`. `key` is the property's key path ("position", "opacity").
    virtual void layerPropertyChanged(Layer& layer, std::string_view key, const AnimValue& from,
                                      const AnimValue& to) = 0;

    // `Layer::add` stored `animation` under `key` (replacing and reporting
    // the removal of any earlier one under that key first).
    virtual void animationAdded(Layer& layer, const std::string& key, const std::shared_ptr<Animation>& animation) = 0;
    // The animation left the layer: `removeAnimation`, `removeAllAnimations`,
    // replacement, or the engine's own `finishAnimation` (finished = true).
    virtual void animationRemoved(Layer& layer, const std::string& key, const std::shared_ptr<Animation>& animation,
                                  bool finished) = 0;

    // Writes the values of `model`'s animations at `time` (the main queue's
    // clock) into `presentation`, a clone of `model`.
    virtual void applyPresentation(const Layer& model, Layer& presentation, double time) = 0;
};

// A rectangle of content in a tree: what the renderer draws. Every view has
// one (its delegate), and a view's layer may have sublayers that are no
// view's (gradients, shapes, a border strip).
//
// Ownership: a layer owns its sublayers and its mask; `superlayer()` is weak.
// A view owns its layer; the layer points back to it without owning it, and
// the pointer is cleared when the view dies. The sublayers of a view's layer
// follow the view's subview order, with the view's extra layers where they
// were inserted.
//
// Geometry is the platform's: `bounds` (own coordinates), `position` (where
// the anchor point sits in the superlayer), `anchorPoint` (unit coordinates in
// the bounds) and `transform` (about the anchor point). `frame` is derived.
//
// Every animatable property is also readable and writable by key path
// (`valueForKey`), which is what animations name. Main thread only.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }

    // ---- tree
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    // A layer already elsewhere is moved; adding to itself or to one of its
    // sublayers throws std::invalid_argument.
    void addSublayer(const std::shared_ptr<Layer>& layer);
    // `index` is clamped to 0...count.
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    // Next to `sibling` (which must be a sublayer; else the layer is added
    // on top).
    void insertSublayerAbove(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Layer>& sibling);
    void insertSublayerBelow(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Layer>& sibling);
    void removeFromSuperlayer();
    // A layer whose alpha masks this one's content (only its alpha counts).
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);

    // The view this layer belongs to, or null for a plain layer.
    View* view() const { return view_; }

    std::string name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // ---- geometry
    gfx::Rect bounds() const { return bounds_; }
    void setBounds(const gfx::Rect& bounds);
    gfx::Point position() const { return position_; }
    void setPosition(gfx::Point position);
    gfx::Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(gfx::Point anchorPoint);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z);
    const gfx::Transform3D& transform() const { return transform_; }
    void setTransform(const gfx::Transform3D& transform);
    gfx::AffineTransform affineTransform() const { return transform_.affine(); }
    void setAffineTransform(const gfx::AffineTransform& t) { setTransform(gfx::Transform3D::fromAffine(t)); }
    // The bounding box of the transformed bounds in the superlayer.
    gfx::Rect frame() const;
    // Sets bounds size and position as if the transform were identity.
    void setFrame(const gfx::Rect& frame);

    // Maps a point in this layer's coordinates into the superlayer's.
    gfx::Point convertToSuperlayer(gfx::Point p) const;
    gfx::Point convertFromSuperlayer(gfx::Point p) const;
    // The affine map from this layer's coordinates to the superlayer's.
    gfx::AffineTransform transformToSuperlayer() const;

    // ---- look
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);  // clamped to 0...1
    const gfx::Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const gfx::Color& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    CornerMask maskedCorners() const { return maskedCorners_; }
    void setMaskedCorners(CornerMask corners);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    const gfx::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& color);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);

    const gfx::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const gfx::Color& color);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);  // clamped to 0...1
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);
    // Absent: the shadow follows the layer's drawn alpha.
    const std::optional<gfx::Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<gfx::Path> path);

    const gfx::Image& contents() const { return contents_; }
    void setContents(gfx::Image image);
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity) { contentsGravity_ = gravity; }

    // The corner path used for the background, border and clipping.
    gfx::Path boundsPath() const;

    // ---- drawing
    // Content drawn between the background and the sublayers, in the layer's
    // coordinates. Subclasses (gradients, shapes, text) override; the default
    // asks the view (View::draw) when there is one.
    virtual void drawContents(gfx::Canvas& canvas) const;
    bool needsDisplay() const { return needsDisplay_; }
    void setNeedsDisplay() { needsDisplay_ = true; }
    void clearNeedsDisplay() { needsDisplay_ = false; }

    // ---- key paths
    // Key paths: position, position.x, position.y, bounds, bounds.origin,
    // bounds.size, bounds.size.width, bounds.size.height, anchorPoint,
    // zPosition, transform, transform.scale, transform.scale.x,
    // transform.scale.y, transform.rotation(.z), transform.translation.x,
    // transform.translation.y, opacity, hidden, backgroundColor, cornerRadius,
    // borderWidth, borderColor, masksToBounds, shadowColor, shadowOpacity,
    // shadowOffset, shadowRadius, shadowPath, contents; subclasses add theirs.
    // Unknown keys give no value.
    virtual std::optional<AnimValue> valueForKey(std::string_view key) const;
    // Throws std::invalid_argument for an unknown key or a value of the
    // wrong type (the message names both).
    virtual void setValueForKey(std::string_view key, const AnimValue& value);
    // The key paths this layer class knows, in the order above.
    virtual std::vector<std::string> animatableKeys() const;

    // ---- animations (run by the animation engine)
    // Stores `animation` under `key` (an empty key gets a unique one),
    // replacing an earlier one of that key. Null does nothing.
    void add(std::shared_ptr<Animation> animation, std::string key);
    std::shared_ptr<Animation> animation(std::string_view key) const;
    // Removes it; the engine hears of it (finished = false). Unknown keys are
    // ignored.
    void removeAnimation(std::string_view key);
    void removeAllAnimations();
    // In the order added.
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !animations_.empty(); }
    // For the engine: takes an animation that ran to its end off the layer
    // (reported with finished = true).
    void finishAnimation(std::string_view key);

    // A copy of this layer's own properties (no sublayers, no mask, no view)
    // with the running animations' values at the main queue's current time.
    // Without animations it reads as the model.
    std::shared_ptr<Layer> presentation() const;
    // The copy `presentation` starts from; subclasses extend it.
    virtual std::shared_ptr<Layer> clone() const;

    static void setAnimationEngine(LayerAnimationEngine* engine);
    static LayerAnimationEngine* animationEngine();

    // "<Layer 'name' frame=...>" for dumps.
    virtual std::string description() const;

protected:
    // Copies this class's properties into `target` (used by clone()).
    void copyPropertiesTo(Layer& target) const;
    // Reports a model change to the animation engine if it listens.
    void reportChange(std::string_view key, const AnimValue& from, const AnimValue& to);
    bool engineListens() const;

private:
    friend class View;

    std::weak_ptr<Layer> superlayer_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::shared_ptr<Layer> mask_;
    View* view_ = nullptr;
    std::string name_;

    gfx::Rect bounds_;
    gfx::Point position_;
    gfx::Point anchorPoint_{0.5, 0.5};
    double zPosition_ = 0;
    gfx::Transform3D transform_;

    bool hidden_ = false;
    double opacity_ = 1;
    gfx::Color backgroundColor_ = gfx::Color::clear();
    double cornerRadius_ = 0;
    CornerMask maskedCorners_ = CornerMask::all;
    double borderWidth_ = 0;
    gfx::Color borderColor_ = gfx::Color::black();
    bool masksToBounds_ = false;
    gfx::Color shadowColor_ = gfx::Color::black();
    double shadowOpacity_ = 0;
    gfx::Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::optional<gfx::Path> shadowPath_;
    gfx::Image contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::resize;
    bool needsDisplay_ = false;

    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> animations_;
};

}  // namespace ui
