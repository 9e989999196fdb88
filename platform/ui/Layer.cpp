/*
 * Keeps a tree of drawable rectangles with their geometry and look, and the animations stored on
 * them under string keys. A setter changes the model value and then, if the process-wide animation
 * engine is listening, reports the old and new values to it. Writes by key path go through the
 * same setters, so they are normalised and reported like direct calls. Animations are only stored
 * here: the engine is told when they come and go, and presentation() has it write their current
 * values into a detached copy.
 */
#include "ui/Layer.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "ui/View.h"

namespace ui {

namespace {

// Shared by all layers and not owned, so whoever installs an engine must keep it alive until it is
// replaced or set to null.
LayerAnimationEngine* layerAnimationEngine = nullptr;
std::uint64_t layerAnimationKeySeq = 0;

// The held type must match exactly: a bool given for a double key throws rather than converting.
// The result refers into `value`, so it lives no longer than that argument.
template <class T>
const T& layerExpect(std::string_view key, const AnimValue& value) {
    if (const T* v = std::get_if<T>(&value)) return *v;
    throw std::invalid_argument("layer key path '" + std::string(key) + "' does not take a " +
                                animValueTypeName(value));
}

double layerClampUnit(double v) {
    // NaN needs its own case because std::clamp would hand it back unchanged: its comparisons with
    // 0 and 1 are both false.
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

}  // namespace

Layer::Layer() = default;
// Sublayers need no unlinking here: their superlayer_ is weak and locks to null once this layer is
// gone.
Layer::~Layer() = default;

// ---- tree

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    // The index is deliberately past the end and relies on the clamp in insertSublayer. With three
    // sublayers it is 4; if the layer was already one of them, removal leaves two and it lands at
    // 2, on top.
    insertSublayer(layer, sublayers_.size() + 1);
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    if (!layer) return;
    // Sublayers point back through a weak_ptr taken from this layer, which exists only once a
    // shared_ptr owns it. Checking first leaves both trees untouched when it throws.
    if (weak_from_this().expired()) {
        throw std::invalid_argument("a layer that takes sublayers must be held by std::shared_ptr");
    }
    // Walks from this layer up to the root. Meeting `layer` on the way means the insertion would
    // close a loop of owning pointers.
    for (const Layer* l = this; l; l = l->superlayer_.lock().get()) {
        if (l == layer.get())
            throw std::invalid_argument("a layer cannot become a sublayer of itself or of its own sublayer");
    }
    // `layer` may refer to an element of the very list that the removal erases from, and that list
    // may hold the last owner. The local copy guards against both.
    std::shared_ptr<Layer> keep = layer;
    keep->removeFromSuperlayer();
    // Clamped only after the removal, because moving a layer within the same parent has just made
    // the list one shorter.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superlayer_ = weak_from_this();
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Layer>& sibling) {
    if (!layer) return;
    if (layer == sibling) return;
    std::shared_ptr<Layer> keep = layer;
    // Removing first makes the sibling's index valid for the shortened list. Moving A above B in
    // [A, B, C] leaves [B, C], finds B at 0, inserts at 1 and gives [B, A, C].
    keep->removeFromSuperlayer();
    auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    // A sibling that is not in this list puts the layer on top instead of failing.
    std::size_t index =
        it == sublayers_.end() ? sublayers_.size() : static_cast<std::size_t>(it - sublayers_.begin()) + 1;
    insertSublayer(keep, index);
}

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Layer>& sibling) {
    if (!layer) return;
    if (layer == sibling) return;
    std::shared_ptr<Layer> keep = layer;
    keep->removeFromSuperlayer();
    auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    // The sibling's own index is used, which pushes the sibling up by one. Moving A below C in [A,
    // B, C] leaves [B, C], finds C at 1 and gives [B, A, C].
    std::size_t index = it == sublayers_.end() ? sublayers_.size() : static_cast<std::size_t>(it - sublayers_.begin());
    insertSublayer(keep, index);
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    // The back link is cleared before the list entry goes, since erasing the entry may destroy
    // this layer.
    superlayer_.reset();
    if (!parent) return;
    auto& list = parent->sublayers_;
    auto it =
        std::find_if(list.begin(), list.end(), [this](const std::shared_ptr<Layer>& l) { return l.get() == this; });
    // This may drop the last owner, so no member of this layer may be used from here on; the next
    // line only compares its address.
    if (it != list.end()) list.erase(it);
    if (parent->mask_.get() == this) parent->mask_.reset();
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
    // A layer serving as a mask must not also be drawn as a sublayer, so it leaves its old parent
    // first. A null mask just clears the current one.
    if (mask) mask->removeFromSuperlayer();
    mask_ = std::move(mask);
}

// ---- geometry

void Layer::setBounds(const gfx::Rect& bounds) {
    // An equal value stops here, so the engine never starts an animation between two identical
    // rectangles.
    if (bounds == bounds_) return;
    gfx::Rect old = bounds_;
    bounds_ = bounds;
    if (engineListens()) reportChange("bounds", old, bounds);
}

void Layer::setPosition(gfx::Point position) {
    if (position == position_) return;
    gfx::Point old = position_;
    position_ = position;
    if (engineListens()) reportChange("position", old, position);
}

void Layer::setAnchorPoint(gfx::Point anchorPoint) {
    if (anchorPoint == anchorPoint_) return;
    gfx::Point old = anchorPoint_;
    anchorPoint_ = anchorPoint;
    if (engineListens()) reportChange("anchorPoint", old, anchorPoint);
}

void Layer::setZPosition(double z) {
    if (z == zPosition_) return;
    double old = zPosition_;
    zPosition_ = z;
    if (engineListens()) reportChange("zPosition", old, z);
}

void Layer::setTransform(const gfx::Transform3D& transform) {
    if (transform == transform_) return;
    gfx::Transform3D old = transform_;
    transform_ = transform;
    if (engineListens()) reportChange("transform", old, transform);
}

gfx::Rect Layer::frame() const {
    gfx::Size s = bounds_.size;
    // The bounds placed relative to the anchor point, which is the origin the transform works
    // about. Size 100 x 50 with anchor (0.5, 0.5) gives (-50, -25, 100, 50); position (60, 45)
    // then moves it to (10, 20). The bounds origin plays no part.
    gfx::Rect local(-anchorPoint_.x * s.width, -anchorPoint_.y * s.height, s.width, s.height);
    if (transform_.isIdentity()) return local.offsetBy(position_.x, position_.y);
    return local.applying(transform_.affine()).offsetBy(position_.x, position_.y);
}

void Layer::setFrame(const gfx::Rect& frame) {
    // A rectangle with negative width or height is turned into the equivalent positive one, so the
    // bounds never receive a negative size from here.
    gfx::Rect f = frame.standardized();
    // The bounds origin is kept, so a scrolled layer stays scrolled. A listening engine can hear
    // two changes from one call, "bounds" and then "position".
    setBounds({bounds_.origin, f.size});
    // The inverse of frame() under an identity transform: frame (10, 20, 100, 50) with anchor
    // (0.5, 0.5) gives position (60, 45). With another transform frame() returns the bounding box,
    // which need not equal what was set.
    setPosition({f.origin.x + anchorPoint_.x * f.size.width, f.origin.y + anchorPoint_.y * f.size.height});
}

gfx::AffineTransform Layer::transformToSuperlayer() const {
    // The anchor point in this layer's own coordinates, including the bounds origin, which is what
    // makes scrolling move the content. With bounds (0, 100, 100, 50), a centred anchor and
    // position (50, 25), the anchor is (50, 125), so point (0, 100) maps to (0, 0).
    double ox = bounds_.origin.x + anchorPoint_.x * bounds_.size.width;
    double oy = bounds_.origin.y + anchorPoint_.y * bounds_.size.height;
    // The order matters: the anchor goes to zero, the transform acts about it, and only then is it
    // moved to the position. Translating first would scale and rotate the position too.
    gfx::AffineTransform t = gfx::AffineTransform::translation(-ox, -oy);
    if (!transform_.isIdentity()) t = t.concatenating(transform_.affine());
    return t.concatenating(gfx::AffineTransform::translation(position_.x, position_.y));
}

gfx::Point Layer::convertToSuperlayer(gfx::Point p) const {
    return transformToSuperlayer().apply(p);
}

gfx::Point Layer::convertFromSuperlayer(gfx::Point p) const {
    return transformToSuperlayer().inverted().apply(p);
}

// ---- look

void Layer::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // The early return above proves that the old value was the opposite one.
    if (engineListens()) reportChange("hidden", !hidden, hidden);
}

void Layer::setOpacity(double opacity) {
    // Kept as given (an animation may run 1 -> 1.0001 as a timer); drawing
    // and hit testing clamp it.
    if (std::isnan(opacity)) opacity = 0.0;
    if (opacity == opacity_) return;
    double old = opacity_;
    opacity_ = opacity;
    if (engineListens()) reportChange("opacity", old, opacity);
}

void Layer::setBackgroundColor(const gfx::Color& color) {
    // Unlike the geometry setters there is no equality check, so setting the same colour again is
    // still reported to a listening engine.
    gfx::Color old = backgroundColor_;
    backgroundColor_ = color;
    if (engineListens()) reportChange("backgroundColor", old, color);
}

void Layer::setCornerRadius(double radius) {
    // Negative, infinite and NaN radii all become 0, which boundsPath() turns into a plain
    // rectangle.
    if (!std::isfinite(radius) || radius < 0) radius = 0;
    if (radius == cornerRadius_) return;
    double old = cornerRadius_;
    cornerRadius_ = radius;
    if (engineListens()) reportChange("cornerRadius", old, radius);
}

void Layer::setMaskedCorners(CornerMask corners) {
    // The corner mask has no key path, so there is no change to report.
    maskedCorners_ = corners;
}

void Layer::setBorderWidth(double width) {
    if (!std::isfinite(width) || width < 0) width = 0;
    if (width == borderWidth_) return;
    double old = borderWidth_;
    borderWidth_ = width;
    if (engineListens()) reportChange("borderWidth", old, width);
}

void Layer::setBorderColor(const gfx::Color& color) {
    gfx::Color old = borderColor_;
    borderColor_ = color;
    if (engineListens()) reportChange("borderColor", old, color);
}

void Layer::setMasksToBounds(bool masks) {
    masksToBounds_ = masks;
}

void Layer::setShadowColor(const gfx::Color& color) {
    gfx::Color old = shadowColor_;
    shadowColor_ = color;
    if (engineListens()) reportChange("shadowColor", old, color);
}

void Layer::setShadowOpacity(double opacity) {
    // Clamped when stored, unlike `opacity`. Setting 1.5 on a layer already at 1 therefore counts
    // as no change.
    opacity = layerClampUnit(opacity);
    if (opacity == shadowOpacity_) return;
    double old = shadowOpacity_;
    shadowOpacity_ = opacity;
    if (engineListens()) reportChange("shadowOpacity", old, opacity);
}

void Layer::setShadowOffset(gfx::Size offset) {
    if (offset == shadowOffset_) return;
    gfx::Size old = shadowOffset_;
    shadowOffset_ = offset;
    if (engineListens()) reportChange("shadowOffset", old, offset);
}

void Layer::setShadowRadius(double radius) {
    if (!std::isfinite(radius) || radius < 0) radius = 0;
    if (radius == shadowRadius_) return;
    double old = shadowRadius_;
    shadowRadius_ = radius;
    if (engineListens()) reportChange("shadowRadius", old, radius);
}

void Layer::setShadowPath(std::optional<gfx::Path> path) {
    // The old and new paths are copied into AnimValues only for a listening engine; otherwise the
    // new path is simply moved in. An absent path is reported as an empty AnimValue.
    if (engineListens()) {
        AnimValue old = shadowPath_ ? AnimValue(*shadowPath_) : AnimValue();
        shadowPath_ = std::move(path);
        reportChange("shadowPath", old, shadowPath_ ? AnimValue(*shadowPath_) : AnimValue());
        return;
    }
    shadowPath_ = std::move(path);
}

void Layer::setContents(gfx::Image image) {
    if (engineListens()) {
        AnimValue old = contents_;
        contents_ = std::move(image);
        reportChange("contents", old, contents_);
        return;
    }
    contents_ = std::move(image);
}

gfx::Path Layer::boundsPath() const {
    double r = cornerRadius_;
    if (r <= 0) return gfx::Path::rect(bounds_);
    // The radii run clockwise from the top left, which is not the order of the CornerMask bits.
    // Radius 8 with only the two minY corners set gives 8, 8, 0, 0.
    gfx::CornerRadii radii(maskedCorners_ & CornerMask::minXMinY ? r : 0, maskedCorners_ & CornerMask::maxXMinY ? r : 0,
                           maskedCorners_ & CornerMask::maxXMaxY ? r : 0,
                           maskedCorners_ & CornerMask::minXMaxY ? r : 0);
    return gfx::Path::roundedRect(bounds_, radii);
}

void Layer::drawContents(gfx::Canvas& canvas) const {
    // Passes the whole bounds as the rectangle to draw. A layer without a view draws nothing here
    // unless a subclass overrides this.
    if (view_) view_->draw(canvas, bounds_);
}

// ---- key paths

std::optional<AnimValue> Layer::valueForKey(std::string_view key) const {
    if (key == "position") return position_;
    if (key == "position.x") return position_.x;
    if (key == "position.y") return position_.y;
    if (key == "bounds") return bounds_;
    if (key == "bounds.origin") return bounds_.origin;
    if (key == "bounds.size") return bounds_.size;
    if (key == "bounds.size.width") return bounds_.size.width;
    if (key == "bounds.size.height") return bounds_.size.height;
    if (key == "anchorPoint") return anchorPoint_;
    if (key == "zPosition") return zPosition_;
    if (key == "transform") return transform_;
    if (key.starts_with("transform.")) {
        // The transform is stored whole, so its parts are worked out on each read from the affine
        // part alone.
        gfx::AffineTransform::Parts p = transform_.affine().decomposed();
        // One number has to stand for both axes, so it is their mean: scales of 2 and 4 read as 3.
        if (key == "transform.scale") return (p.sx + p.sy) / 2;
        if (key == "transform.scale.x") return p.sx;
        if (key == "transform.scale.y") return p.sy;
        if (key == "transform.rotation" || key == "transform.rotation.z") return p.rotation;
        if (key == "transform.translation.x") return p.tx;
        if (key == "transform.translation.y") return p.ty;
        return std::nullopt;
    }
    if (key == "opacity") return opacity_;
    if (key == "hidden") return hidden_;
    if (key == "backgroundColor") return backgroundColor_;
    if (key == "cornerRadius") return cornerRadius_;
    if (key == "borderWidth") return borderWidth_;
    if (key == "borderColor") return borderColor_;
    if (key == "masksToBounds") return masksToBounds_;
    if (key == "shadowColor") return shadowColor_;
    if (key == "shadowOpacity") return shadowOpacity_;
    if (key == "shadowOffset") return shadowOffset_;
    if (key == "shadowRadius") return shadowRadius_;
    // An absent path is a known key with an empty value, which differs from the nullopt of an
    // unknown key. setValueForKey accepts that empty value back and clears the path.
    if (key == "shadowPath") return shadowPath_ ? AnimValue(*shadowPath_) : AnimValue();
    if (key == "contents") return contents_.isEmpty() ? AnimValue() : AnimValue(contents_);
    return std::nullopt;
}

void Layer::setValueForKey(std::string_view key, const AnimValue& value) {
    if (key == "position") return setPosition(layerExpect<gfx::Point>(key, value));
    // Component keys change one part and keep the others as they are now. The engine hears of the
    // whole property, here "position", not of "position.x".
    if (key == "position.x") return setPosition({layerExpect<double>(key, value), position_.y});
    if (key == "position.y") return setPosition({position_.x, layerExpect<double>(key, value)});
    if (key == "bounds") return setBounds(layerExpect<gfx::Rect>(key, value));
    if (key == "bounds.origin") return setBounds({layerExpect<gfx::Point>(key, value), bounds_.size});
    if (key == "bounds.size") return setBounds({bounds_.origin, layerExpect<gfx::Size>(key, value)});
    if (key == "bounds.size.width") {
        return setBounds({bounds_.origin, {layerExpect<double>(key, value), bounds_.size.height}});
    }
    if (key == "bounds.size.height") {
        return setBounds({bounds_.origin, {bounds_.size.width, layerExpect<double>(key, value)}});
    }
    if (key == "anchorPoint") return setAnchorPoint(layerExpect<gfx::Point>(key, value));
    if (key == "zPosition") return setZPosition(layerExpect<double>(key, value));
    if (key == "transform") return setTransform(layerExpect<gfx::Transform3D>(key, value));
    if (key.starts_with("transform.")) {
        gfx::AffineTransform::Parts p = transform_.affine().decomposed();
        double v = 0;
        // The key is checked before the value, so a misspelt key is reported as unknown even when
        // the value has the wrong type as well.
        bool known = key == "transform.scale" || key == "transform.scale.x" || key == "transform.scale.y" ||
                     key == "transform.rotation" || key == "transform.rotation.z" || key == "transform.translation.x" ||
                     key == "transform.translation.y";
        if (!known) throw std::invalid_argument("unknown layer key path '" + std::string(key) + "'");
        v = layerExpect<double>(key, value);
        // One part is replaced and the rest kept, so writing a scale leaves rotation and
        // translation in place. Both rotation spellings end in the last branch.
        if (key == "transform.scale")
            p.sx = p.sy = v;
        else if (key == "transform.scale.x")
            p.sx = v;
        else if (key == "transform.scale.y")
            p.sy = v;
        else if (key == "transform.translation.x")
            p.tx = v;
        else if (key == "transform.translation.y")
            p.ty = v;
        else
            p.rotation = v;
        return setTransform(gfx::Transform3D::fromAffine(p.composed()));
    }
    if (key == "opacity") return setOpacity(layerExpect<double>(key, value));
    if (key == "hidden") return setHidden(layerExpect<bool>(key, value));
    if (key == "backgroundColor") return setBackgroundColor(layerExpect<gfx::Color>(key, value));
    if (key == "cornerRadius") return setCornerRadius(layerExpect<double>(key, value));
    if (key == "borderWidth") return setBorderWidth(layerExpect<double>(key, value));
    if (key == "borderColor") return setBorderColor(layerExpect<gfx::Color>(key, value));
    if (key == "masksToBounds") return setMasksToBounds(layerExpect<bool>(key, value));
    if (key == "shadowColor") return setShadowColor(layerExpect<gfx::Color>(key, value));
    if (key == "shadowOpacity") return setShadowOpacity(layerExpect<double>(key, value));
    if (key == "shadowOffset") return setShadowOffset(layerExpect<gfx::Size>(key, value));
    if (key == "shadowRadius") return setShadowRadius(layerExpect<double>(key, value));
    if (key == "shadowPath") {
        if (std::holds_alternative<std::monostate>(value)) return setShadowPath(std::nullopt);
        return setShadowPath(layerExpect<gfx::Path>(key, value));
    }
    if (key == "contents") {
        if (std::holds_alternative<std::monostate>(value)) return setContents(gfx::Image());
        return setContents(layerExpect<gfx::Image>(key, value));
    }
    throw std::invalid_argument("unknown layer key path '" + std::string(key) + "'");
}

// These are the keys that valueForKey and setValueForKey handle; a new property must be added in
// all three places to be usable by name.
std::vector<std::string> Layer::animatableKeys() const {
    return {"position",
            "position.x",
            "position.y",
            "bounds",
            "bounds.origin",
            "bounds.size",
            "bounds.size.width",
            "bounds.size.height",
            "anchorPoint",
            "zPosition",
            "transform",
            "transform.scale",
            "transform.scale.x",
            "transform.scale.y",
            "transform.rotation",
            "transform.rotation.z",
            "transform.translation.x",
            "transform.translation.y",
            "opacity",
            "hidden",
            "backgroundColor",
            "cornerRadius",
            "borderWidth",
            "borderColor",
            "masksToBounds",
            "shadowColor",
            "shadowOpacity",
            "shadowOffset",
            "shadowRadius",
            "shadowPath",
            "contents"};
}

// ---- animations

void Layer::add(std::shared_ptr<Animation> animation, std::string key) {
    if (!animation) return;
    if (key.empty()) key = "animation-" + std::to_string(++layerAnimationKeySeq);
    // An earlier animation under this key goes first, so the engine hears of its removal before
    // the addition. The new one joins the end of the list, which changes its place in
    // animationKeys().
    removeAnimation(key);
    animations_.emplace_back(key, animation);
    if (layerAnimationEngine) layerAnimationEngine->animationAdded(*this, key, animation);
}

std::shared_ptr<Animation> Layer::animation(std::string_view key) const {
    for (const auto& [k, a] : animations_) {
        if (k == key) return a;
    }
    return nullptr;
}

void Layer::removeAnimation(std::string_view key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& e) { return e.first == key; });
    if (it == animations_.end()) return;
    // The entry is taken out before the engine is called, so a callback that adds or removes
    // animations finds a consistent list. The engine gets the entry's own key because `key` may be
    // a view into the erased string.
    auto entry = std::move(*it);
    animations_.erase(it);
    if (layerAnimationEngine) layerAnimationEngine->animationRemoved(*this, entry.first, entry.second, false);
}

// Works like removeAnimation but reports finished = true. An unknown key does nothing, so
// finishing an animation that has already been removed is harmless.
void Layer::finishAnimation(std::string_view key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& e) { return e.first == key; });
    if (it == animations_.end()) return;
    auto entry = std::move(*it);
    animations_.erase(it);
    if (layerAnimationEngine) layerAnimationEngine->animationRemoved(*this, entry.first, entry.second, true);
}

void Layer::removeAllAnimations() {
    // The list is moved aside before any callback runs, so an animation added from a callback goes
    // into the fresh list and survives this call.
    auto all = std::move(animations_);
    animations_.clear();
    if (!layerAnimationEngine) return;
    for (const auto& [k, a] : all) layerAnimationEngine->animationRemoved(*this, k, a, false);
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    keys.reserve(animations_.size());
    for (const auto& e : animations_) keys.push_back(e.first);
    return keys;
}

std::shared_ptr<Layer> Layer::presentation() const {
    std::shared_ptr<Layer> copy = clone();
    // Without an engine, or with no animations, the copy keeps the model values.
    if (layerAnimationEngine && !animations_.empty()) {
        layerAnimationEngine->applyPresentation(*this, *copy, dispatch::MainQueue::shared().now());
    }
    return copy;
}

std::shared_ptr<Layer> Layer::clone() const {
    // Makes a plain Layer, so a subclass must override this to keep its type and its own
    // properties in presentation().
    auto copy = std::make_shared<Layer>();
    copyPropertiesTo(*copy);
    return copy;
}

// Fields are assigned directly rather than through setters, so copying reports nothing to the
// engine. Tree links, mask, view, animations and the needsDisplay_ flag are left out. A property
// missing from this list would show its default value in presentation().
void Layer::copyPropertiesTo(Layer& t) const {
    t.name_ = name_;
    t.bounds_ = bounds_;
    t.position_ = position_;
    t.anchorPoint_ = anchorPoint_;
    t.zPosition_ = zPosition_;
    t.transform_ = transform_;
    t.hidden_ = hidden_;
    t.opacity_ = opacity_;
    t.backgroundColor_ = backgroundColor_;
    t.cornerRadius_ = cornerRadius_;
    t.maskedCorners_ = maskedCorners_;
    t.borderWidth_ = borderWidth_;
    t.borderColor_ = borderColor_;
    t.masksToBounds_ = masksToBounds_;
    t.shadowColor_ = shadowColor_;
    t.shadowOpacity_ = shadowOpacity_;
    t.shadowOffset_ = shadowOffset_;
    t.shadowRadius_ = shadowRadius_;
    t.shadowPath_ = shadowPath_;
    t.contents_ = contents_;
    t.contentsGravity_ = contentsGravity_;
}

void Layer::setAnimationEngine(LayerAnimationEngine* engine) {
    layerAnimationEngine = engine;
}

LayerAnimationEngine* Layer::animationEngine() {
    return layerAnimationEngine;
}

// Setters ask this before building AnimValues, which keeps a plain property change cheap while no
// engine is interested.
bool Layer::engineListens() const {
    return layerAnimationEngine != nullptr && layerAnimationEngine->observesPropertyChanges();
}

void Layer::reportChange(std::string_view key, const AnimValue& from, const AnimValue& to) {
    // Checks only that an engine exists; whether it wants changes is for the caller to ask through
    // engineListens() first.
    if (layerAnimationEngine) layerAnimationEngine->layerPropertyChanged(*this, key, from, to);
}

std::string Layer::description() const {
    std::ostringstream os;
    os << "<Layer";
    if (!name_.empty()) os << " '" << name_ << "'";
    os << " frame=" << frame() << ">";
    return os.str();
}

}  // namespace ui
