#include "ui/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Error.h"
#include "ui/GradientLayer.h"
#include "ui/Layer.h"
#include "ui/RenderPathTrim.h"
#include "ui/RenderShadow.h"
#include "ui/ShapeLayer.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

// A layer's values as drawn: a presentation copy while animations run under
// an installed engine, else the model itself (no copy).
class RendererPresented {
public:
    explicit RendererPresented(const Layer& model) : model_(model) {
        if (Layer::animationEngine() && model.hasAnimations()) copy_ = model.presentation();
    }
    const Layer& get() const { return copy_ ? *copy_ : model_; }

private:
    const Layer& model_;
    std::shared_ptr<Layer> copy_;
};

bool rendererVisible(const Layer& p) {
    return !p.isHidden() && p.opacity() > 0;
}

// Paints in some style (extents must hold for either).
bool rendererMayPaint(const gfx::Color& c) {
    return c.alpha(gfx::Style::light) > 0 || (c.isDynamic() && c.alpha(gfx::Style::dark) > 0);
}

// What a layer draws between its background and its sublayers.
enum class RendererContent {
    none,      // a plain layer, or the layer of a view that draws nothing
    shape,     // exactly a ShapeLayer: drawn here, stroke trimmed
    gradient,  // a GradientLayer (or subclass): its drawContents, rounded
    custom,    // a view's draw or another layer class: clipped to the bounds
    path,      // a ShapeLayer subclass: its drawContents, unclipped
};

RendererContent rendererContentOf(const Layer& model) {
    if (typeid(model) == typeid(ShapeLayer)) return RendererContent::shape;
    if (dynamic_cast<const ShapeLayer*>(&model)) return RendererContent::path;
    if (dynamic_cast<const GradientLayer*>(&model)) return RendererContent::gradient;
    if (typeid(model) != typeid(Layer)) return RendererContent::custom;
    const View* view = model.view();
    if (!view) return RendererContent::none;
    // The base classes draw nothing; anything else may.
    if (typeid(*view) == typeid(View) || typeid(*view) == typeid(Window)) return RendererContent::none;
    return RendererContent::custom;
}

// The presentation copy when it is of the model's class (a subclass that
// does not clone itself gives a plain layer, which cannot draw its content).
const Layer& rendererDrawable(const Layer& model, const Layer& p) {
    return typeid(p) == typeid(model) ? p : model;
}

gfx::Rect rendererContentsRect(ContentsGravity gravity, const gfx::Rect& b, gfx::Size s) {
    const double bw = b.size.width, bh = b.size.height;
    switch (gravity) {
        case ContentsGravity::resize:
            return b;
        case ContentsGravity::resizeAspect:
        case ContentsGravity::resizeAspectFill: {
            if (s.width <= 0 || s.height <= 0) return gfx::Rect::null();
            const double fx = bw / s.width, fy = bh / s.height;
            const double f = gravity == ContentsGravity::resizeAspect ? std::min(fx, fy) : std::max(fx, fy);
            const double w = s.width * f, h = s.height * f;
            return {b.origin.x + (bw - w) / 2, b.origin.y + (bh - h) / 2, w, h};
        }
        default:
            break;
    }
    double x = b.origin.x + (bw - s.width) / 2;
    double y = b.origin.y + (bh - s.height) / 2;
    switch (gravity) {
        case ContentsGravity::left:
        case ContentsGravity::topLeft:
        case ContentsGravity::bottomLeft:
            x = b.origin.x;
            break;
        case ContentsGravity::right:
        case ContentsGravity::topRight:
        case ContentsGravity::bottomRight:
            x = b.origin.x + bw - s.width;
            break;
        default:
            break;
    }
    switch (gravity) {
        case ContentsGravity::top:
        case ContentsGravity::topLeft:
        case ContentsGravity::topRight:
            y = b.origin.y;
            break;
        case ContentsGravity::bottom:
        case ContentsGravity::bottomLeft:
        case ContentsGravity::bottomRight:
            y = b.origin.y + bh - s.height;
            break;
        default:
            break;
    }
    return {x, y, s.width, s.height};
}

// The three standard deviations a blur of `radius` reaches, plus a point.
double rendererBlurReach(double radius) {
    return 1.5 * std::max(0.0, radius) + 1;
}

// The part of the bounds clear of the rounded corners: each corner arc
// crosses the diagonal r(1 - sqrt(1/2)) in from both sides, so a rectangle
// inset by that much lies inside the rounded bounds.
gfx::Rect rendererSafeInterior(const Layer& p) {
    const gfx::Rect b = p.bounds().standardized();
    const double r = std::min(p.cornerRadius(), std::min(b.width(), b.height()) / 2);
    if (r <= 0) return b;
    const double inset = r * (1 - std::sqrt(0.5));
    return b.insetBy(inset, inset);
}

class RendererPass {
public:
    explicit RendererPass(gfx::Canvas& canvas) : c_(canvas) {}

    // `model` in the current coordinates of its superlayer (the root: in its
    // own bounds coordinates).
    void drawTree(const Layer& model, bool isRoot) {
        const RendererPresented presented(model);
        const Layer& p = presented.get();
        if (!rendererVisible(p)) return;
        const gfx::Rect b = p.bounds().standardized();
        const gfx::AffineTransform t =
            isRoot ? gfx::AffineTransform::translation(-b.origin.x, -b.origin.y) : p.transformToSuperlayer();
        // A layer squashed flat covers no pixel.
        if (!t.isInvertible()) return;

        const gfx::Style outerStyle = c_.style();
        if (const View* view = model.view()) c_.setStyle(view->traitCollection().colorStyle());
        c_.save();
        c_.concat(t);
        const double opacity = std::min(1.0, p.opacity());
        const bool shadow = drawsShadow(p);
        const bool masked = model.mask() != nullptr;
        if (masked || (opacity < 1 && !isSingleOperation(model, p, shadow))) {
            // Opacity and masks apply to the layer's picture as a whole; the
            // picture is composed in a group as small as what it covers.
            gfx::Rect extent = ownExtent(model, p, shadow);
            if (!extent.isNull() && !extent.isEmpty()) {
                clipToDevicePixels(extent);
                c_.setAlpha(c_.alpha() * opacity);
                c_.clearShadow();
                c_.beginTransparencyLayer();
                drawLayer(model, p, shadow, 1);
                if (masked) applyMask(*model.mask());
                c_.endTransparencyLayer();
            }
        } else if (opacity < 1) {
            // One operation: the opacity goes into its colour (solid fills)
            // or the canvas alpha, without a group.
            if (isSolid(model, p)) {
                drawLayer(model, p, shadow, opacity);
            } else {
                // The canvas composes a faded operation in a group as large
                // as the clip: keep the clip to what the layer covers.
                clipToDevicePixels(ownExtent(model, p, shadow));
                c_.setAlpha(c_.alpha() * opacity);
                drawLayer(model, p, shadow, 1);
            }
        } else {
            drawLayer(model, p, shadow, 1);
        }
        c_.restore();
        c_.setStyle(outerStyle);
    }

    // Background, contents, own content, sublayers and border, without the
    // layer's shadow, transform or opacity. `fade` multiplies solid colours.
    void drawBody(const Layer& model, const Layer& p, double fade) {
        const gfx::Rect b = p.bounds();
        const gfx::Color background = faded(p.backgroundColor(), fade);
        if (background.alpha() > 0) {
            if (p.cornerRadius() > 0) {
                c_.fillPath(p.boundsPath(), background);
            } else {
                c_.fillRect(b, background);
            }
        }
        if (!p.contents().isEmpty()) {
            const gfx::Rect r = rendererContentsRect(p.contentsGravity(), b, p.contents().size());
            if (!r.isNull()) c_.drawImage(p.contents(), r);
        }
        drawContent(model, p, fade);
        // A copy: a view's draw must not be able to pull the list from under us.
        const std::vector<std::shared_ptr<Layer>> sublayers = model.sublayers();
        const bool layered = std::any_of(sublayers.begin(), sublayers.end(),
                                         [](const std::shared_ptr<Layer>& s) { return s->zPosition() != 0; });
        if (!layered) {
            for (const auto& sub : sublayers) drawTree(*sub, false);
        } else {
            std::vector<const Layer*> order;
            for (const auto& sub : sublayers) order.push_back(sub.get());
            std::stable_sort(order.begin(), order.end(),
                             [](const Layer* a, const Layer* z) { return a->zPosition() < z->zPosition(); });
            for (const Layer* sub : order) drawTree(*sub, false);
        }
        drawBorder(p, fade);
    }

private:
    gfx::Color faded(const gfx::Color& color, double fade) const {
        const gfx::Color resolved = color.resolved(c_.style());
        if (fade >= 1) return resolved;
        return resolved.withAlphaComponent(resolved.alpha() * fade);
    }

    bool drawsShadow(const Layer& p) const {
        if (!(p.shadowOpacity() > 0) || !(p.shadowColor().alpha(c_.style()) > 0)) return false;
        // Clipped to the bounds under an opaque background, nothing of it shows.
        if (p.masksToBounds() && p.backgroundColor().alpha(c_.style()) >= 1) return false;
        return true;
    }

    void drawLayer(const Layer& model, const Layer& p, bool shadow, double fade) {
        if (p.masksToBounds()) c_.clip(p.boundsPath());
        if (shadow) drawShadow(model, p);
        drawBody(model, p, fade);
    }

    void drawShadow(const Layer& model, const Layer& p) {
        const RenderShadowStyle style{p.shadowColor(), p.shadowOpacity(), p.shadowOffset(), p.shadowRadius()};
        // An opaque fill paints over the middle of the shadow next.
        const bool opaque = fillsItsShapeOpaquely(model, p) && c_.alpha() >= 1;
        const gfx::Rect covered = opaque ? rendererSafeInterior(p) : gfx::Rect::null();
        auto fillShape = [](const gfx::Path& shape) {
            return [&shape](gfx::Canvas& grid) { grid.fillPath(shape, gfx::Color::black()); };
        };
        if (const auto& path = p.shadowPath()) {
            if (!path->isEmpty()) RenderShadow::draw(c_, style, path->boundingBox(), fillShape(*path), covered);
            return;
        }
        if (bodyIsItsShape(model, p)) {
            const gfx::Path shape = p.boundsPath();
            RenderShadow::draw(c_, style, p.bounds(), fillShape(shape), covered);
            return;
        }
        // The shadow of whatever the layer draws: its picture's alpha.
        gfx::Rect extent = bodyExtent(model, p);
        if (p.masksToBounds()) extent = extent.intersection(p.bounds());
        RenderShadow::draw(
            c_, style, extent,
            [&](gfx::Canvas& grid) {
                RendererPass pass(grid);
                if (p.masksToBounds()) grid.clip(p.boundsPath());
                pass.drawBody(model, p, 1);
            },
            covered);
    }

    // An opaque background, or a gradient of opaque colours (which pads
    // beyond its end points and so covers the whole rounded bounds).
    bool fillsItsShapeOpaquely(const Layer& model, const Layer& p) const {
        if (p.backgroundColor().alpha(c_.style()) >= 1) return true;
        if (typeid(model) != typeid(GradientLayer)) return false;
        const auto& g = static_cast<const GradientLayer&>(rendererDrawable(model, p));
        if (g.colors().empty() || g.startPoint() == g.endPoint()) return false;
        return std::all_of(g.colors().begin(), g.colors().end(),
                           [&](const gfx::Color& c) { return c.alpha(c_.style()) >= 1; });
    }

    // True when the alpha of everything the layer draws is its rounded
    // bounds: an opaque background with everything else inside it.
    bool bodyIsItsShape(const Layer& model, const Layer& p) const {
        if (!fillsItsShapeOpaquely(model, p)) return false;
        const gfx::Rect inside = rendererSafeInterior(p);
        auto within = [&inside](const gfx::Rect& r) { return r.isNull() || r.isEmpty() || inside.contains(r); };
        if (!p.contents().isEmpty() &&
            !within(rendererContentsRect(p.contentsGravity(), p.bounds(), p.contents().size()))) {
            return false;
        }
        const RendererContent content = rendererContentOf(model);
        if ((content == RendererContent::shape || content == RendererContent::path) &&
            !within(contentExtent(model, p))) {
            return false;
        }
        for (const auto& sub : model.sublayers()) {
            if (!within(extentInSuperlayer(*sub))) return false;
        }
        return true;
    }

    void drawContent(const Layer& model, const Layer& p, double fade) {
        switch (rendererContentOf(model)) {
            case RendererContent::none:
                return;
            case RendererContent::shape:
                drawShape(static_cast<const ShapeLayer&>(rendererDrawable(model, p)), fade);
                return;
            case RendererContent::path:
                rendererDrawable(model, p).drawContents(c_);
                return;
            case RendererContent::gradient:
                c_.save();
                if (p.cornerRadius() > 0) c_.clip(p.boundsPath());
                rendererDrawable(model, p).drawContents(c_);
                c_.restore();
                return;
            case RendererContent::custom:
                // Drawn content lives in a bounds-sized backing store.
                c_.save();
                c_.clipToRect(p.bounds());
                model.drawContents(c_);
                c_.restore();
                return;
        }
    }

    void drawShape(const ShapeLayer& s, double fade) {
        const auto& path = s.path();
        if (!path || path->isEmpty()) return;
        if (s.fillColor()) c_.fillPath(*path, faded(*s.fillColor(), fade), s.fillRule());
        if (!s.strokeColor() || !(s.lineWidth() > 0) || !(s.strokeEnd() > s.strokeStart())) return;
        gfx::StrokeStyle style;
        style.width = s.lineWidth();
        style.cap = s.lineCap();
        style.join = s.lineJoin();
        style.miterLimit = s.miterLimit();
        style.dash = s.lineDashPattern();
        style.dashPhase = s.lineDashPhase();
        const gfx::Color stroke = faded(*s.strokeColor(), fade);
        if (s.strokeStart() <= 0 && s.strokeEnd() >= 1) {
            c_.strokePath(*path, stroke, style);
        } else {
            c_.strokePath(trimPath(*path, s.strokeStart(), s.strokeEnd()), stroke, style);
        }
    }

    void drawBorder(const Layer& p, double fade) {
        const double w = p.borderWidth();
        if (!(w > 0)) return;
        const gfx::Color color = faded(p.borderColor(), fade);
        if (!(color.alpha() > 0)) return;
        const gfx::Rect b = p.bounds().standardized();
        if (b.isEmpty()) return;
        // Inside the bounds: the outer edge follows the corner radius, the
        // inner edge the radius less the width.
        gfx::Path ring = p.boundsPath();
        const gfx::Rect inner = b.insetBy(w, w);
        if (!inner.isNull() && !inner.isEmpty()) {
            const double r = p.cornerRadius();
            const CornerMask corners = p.maskedCorners();
            auto innerRadius = [&](CornerMask corner) {
                return r > 0 && (corners & corner) ? std::max(0.0, r - w) : 0.0;
            };
            ring.addRoundedRect(inner,
                                gfx::CornerRadii(innerRadius(CornerMask::minXMinY), innerRadius(CornerMask::maxXMinY),
                                                 innerRadius(CornerMask::maxXMaxY), innerRadius(CornerMask::minXMaxY)));
        }
        c_.fillPath(ring, color, gfx::FillRule::evenOdd);
    }

    // The mask's alpha keeps the part of the picture drawn so far.
    void applyMask(const Layer& mask) {
        c_.drawWithCairo([&](cairo_t* cr) {
            cairo_push_group(cr);
            drawTree(mask, false);
            cairo_pattern_t* alpha = cairo_pop_group(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
            cairo_set_source(cr, alpha);
            cairo_paint(cr);
            cairo_pattern_destroy(alpha);
            return true;
        });
    }

    // A clip on whole device pixels around `extent` (current coordinates),
    // so that it never shaves the antialiased edges of what it holds.
    void clipToDevicePixels(const gfx::Rect& extent) {
        const double s = c_.scale();
        const gfx::AffineTransform device = c_.currentTransform().concatenating(gfx::AffineTransform::scale(s, s));
        const gfx::Rect canvas(0, 0, c_.pixelWidth(), c_.pixelHeight());
        const gfx::Rect pixels = extent.applying(device).insetBy(-1, -1).integral().intersection(canvas);
        if (pixels.isNull() || pixels.isEmpty()) {
            c_.clipToRect(gfx::Rect::null());
            return;
        }
        c_.clip(gfx::Path::rect(pixels).applying(device.inverted()));
    }

    // Is one drawing operation all the layer does, so that its opacity can
    // go straight into that operation?
    bool isSingleOperation(const Layer& model, const Layer& p, bool shadow) const {
        if (shadow || model.mask()) return false;
        for (const auto& sub : model.sublayers()) {
            if (rendererVisible(RendererPresented(*sub).get())) return false;
        }
        int operations = 0;
        if (p.backgroundColor().alpha(c_.style()) > 0) ++operations;
        if (p.borderWidth() > 0 && p.borderColor().alpha(c_.style()) > 0) ++operations;
        if (!p.contents().isEmpty()) ++operations;
        switch (rendererContentOf(model)) {
            case RendererContent::none:
                break;
            case RendererContent::shape: {
                const auto& s = static_cast<const ShapeLayer&>(rendererDrawable(model, p));
                if (s.fillColor()) ++operations;
                if (s.strokeColor()) ++operations;
                break;
            }
            case RendererContent::gradient:
                ++operations;
                break;
            default:
                // Unknown drawing may overlap itself.
                operations += 2;
                break;
        }
        return operations <= 1;
    }

    // Of a single-operation layer: is that operation a solid colour?
    static bool isSolid(const Layer& model, const Layer& p) {
        if (!p.contents().isEmpty()) return false;
        const RendererContent content = rendererContentOf(model);
        return content == RendererContent::none || content == RendererContent::shape;
    }

    // ---- extents: where a layer may paint, conservatively

    gfx::Rect contentExtent(const Layer& model, const Layer& p) const {
        const gfx::Rect b = p.bounds();
        switch (rendererContentOf(model)) {
            case RendererContent::none:
                return gfx::Rect::null();
            case RendererContent::shape:
            case RendererContent::path: {
                const auto& s = static_cast<const ShapeLayer&>(rendererDrawable(model, p));
                if (!s.path() || s.path()->isEmpty()) return gfx::Rect::null();
                gfx::Rect r = s.path()->boundingBox();
                if (s.strokeColor()) {
                    // Miter joins reach miterLimit half-widths out; square caps
                    // half a width diagonally.
                    const double reach = s.lineWidth() / 2 * std::max({1.0, s.miterLimit(), std::sqrt(2.0)});
                    r = r.insetBy(-reach, -reach);
                }
                if (rendererContentOf(model) == RendererContent::path) r = r.union_(b);
                return r;
            }
            default:
                return b;
        }
    }

    // Background, contents, content, sublayers, border (no own shadow), in
    // the layer's coordinates.
    gfx::Rect bodyExtent(const Layer& model, const Layer& p) const {
        const gfx::Rect b = p.bounds();
        gfx::Rect e = gfx::Rect::null();
        if (rendererMayPaint(p.backgroundColor()) || p.borderWidth() > 0) e = b;
        if (!p.contents().isEmpty()) e = e.union_(rendererContentsRect(p.contentsGravity(), b, p.contents().size()));
        e = e.union_(contentExtent(model, p));
        for (const auto& sub : model.sublayers()) e = e.union_(extentInSuperlayer(*sub));
        return e;
    }

    gfx::Rect ownExtent(const Layer& model, const Layer& p, bool shadow) const {
        if (p.masksToBounds()) return p.bounds();
        gfx::Rect e = bodyExtent(model, p);
        if (shadow) {
            const gfx::Rect shape = p.shadowPath() ? p.shadowPath()->boundingBox() : e;
            if (!shape.isNull()) {
                // The offset and blur scale with the layer, so they are in its units.
                const double reach = rendererBlurReach(p.shadowRadius());
                e = e.union_(shape.offsetBy(p.shadowOffset().width, p.shadowOffset().height).insetBy(-reach, -reach));
            }
        }
        return e;
    }

    gfx::Rect extentInSuperlayer(const Layer& model) const {
        const RendererPresented presented(model);
        const Layer& p = presented.get();
        if (!rendererVisible(p)) return gfx::Rect::null();
        const gfx::AffineTransform t = p.transformToSuperlayer();
        if (!t.isInvertible()) return gfx::Rect::null();
        const bool shadow = p.shadowOpacity() > 0 && rendererMayPaint(p.shadowColor());
        return ownExtent(model, p, shadow).applying(t);
    }

    gfx::Canvas& c_;
};

// The whole device pixels of `r` (a rectangle in points at `origin`).
gfx::Rect rendererInnerPixels(const gfx::Rect& r, gfx::Point origin, double scale) {
    const double x0 = std::ceil((origin.x + r.minX()) * scale);
    const double y0 = std::ceil((origin.y + r.minY()) * scale);
    const double x1 = std::floor((origin.x + r.maxX()) * scale);
    const double y1 = std::floor((origin.y + r.maxY()) * scale);
    if (!(x1 > x0) || !(y1 > y0)) return gfx::Rect::null();
    return {x0, y0, x1 - x0, y1 - y0};
}

// Collects into `areas` the device pixels that a layer of the tree, drawn
// as it is, paints whole with an opaque colour, which leaves nothing of
// what the canvas held there before showing. Looked for through layers
// moved only by whole translations, drawn at full opacity and without masks
// (nothing inside a group is laid on the canvas as it is drawn); `offset`
// places `model`'s superlayer coordinates on the canvas, in points, and
// `clip` holds the whole pixels the clips of the layers above leave open.
void rendererOpaqueAreas(const Layer& model, gfx::Point offset, bool isRoot, const gfx::Rect& clip, double scale,
                         gfx::Style style, std::vector<gfx::Rect>& areas) {
    const RendererPresented presented(model);
    const Layer& p = presented.get();
    if (!rendererVisible(p) || p.opacity() < 1 || model.mask()) return;
    const gfx::Rect b = p.bounds().standardized();
    const gfx::AffineTransform t =
        isRoot ? gfx::AffineTransform::translation(-b.origin.x, -b.origin.y) : p.transformToSuperlayer();
    if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1 || !std::isfinite(t.tx) || !std::isfinite(t.ty)) return;
    if (const View* view = model.view()) style = view->traitCollection().colorStyle();
    const gfx::Point origin{offset.x + t.tx, offset.y + t.ty};
    // Inside rounded corners, the part clear of them less a pixel: an edge
    // pixel of the arc is only partly inside.
    auto inner = [&]() {
        if (p.cornerRadius() <= 0) return rendererInnerPixels(b, origin, scale);
        const gfx::Rect safe = rendererSafeInterior(p);
        const gfx::Rect pixels = rendererInnerPixels(safe, origin, scale);
        return pixels.isNull() || pixels.width() <= 2 || pixels.height() <= 2 ? gfx::Rect::null()
                                                                              : pixels.insetBy(1, 1);
    };
    if (p.backgroundColor().resolved(style).alpha() >= 1) {
        const gfx::Rect painted = inner().intersection(clip);
        if (!painted.isNull() && !painted.isEmpty()) areas.push_back(painted);
    }
    gfx::Rect inside = clip;
    if (p.masksToBounds()) {
        inside = inner().intersection(clip);
        if (inside.isNull() || inside.isEmpty()) return;
    }
    for (const auto& sub : model.sublayers()) {
        rendererOpaqueAreas(*sub, origin, false, inside, scale, style, areas);
    }
}

void rendererWriteFile(const gfx::Image& image, const std::string& path) {
    if (image.isEmpty()) throw gfx::Error("cannot write an empty view to " + path);
    image.writePNG(path);
}

}  // namespace

gfx::Image Renderer::render(const View& root, double scale) {
    const gfx::Rect b = root.bounds().standardized();
    // The image takes the canvas's pixels over: the picture is drawn once,
    // into the memory it is handed out in.
    const gfx::Style style = root.traitCollection().colorStyle();
    // Most of a screen is painted over by opaque backgrounds: a canvas that
    // held a screen before is cleared only where none of them paints (12 MB
    // a screen when cleared whole).
    const gfx::Rect canvasPixels{0, 0, std::ceil(b.width() * scale - 1e-9), std::ceil(b.height() * scale - 1e-9)};
    std::vector<gfx::Rect> painted;
    rendererOpaqueAreas(*root.layer(), {}, true, canvasPixels, scale, style, painted);
    gfx::Canvas canvas(b.size, scale, style, painted);
    RendererPass(canvas).drawTree(*root.layer(), true);
    return std::move(canvas).makeImage();
}

gfx::Image Renderer::render(const View& root, double scale, const gfx::Rect& pixels) {
    const gfx::Rect b = root.bounds().standardized();
    const gfx::Rect area = pixels.standardized().integral();
    gfx::Canvas canvas(gfx::Size{area.width() / scale, area.height() / scale}, scale,
                       root.traitCollection().colorStyle());
    canvas.concat(gfx::AffineTransform::translation(-area.minX() / scale, -area.minY() / scale));
    // The whole picture's edge, in whole pixels as its canvas has them:
    // nothing beyond it is drawn there.
    canvas.clipToRect({0, 0, std::ceil(b.width() * scale - 1e-9) / scale, std::ceil(b.height() * scale - 1e-9) / scale});
    RendererPass(canvas).drawTree(*root.layer(), true);
    return std::move(canvas).makeImage();
}

gfx::Image Renderer::renderWindow(Window& window, double scale) {
    window.layoutIfNeeded();
    return render(window, scale);
}

void Renderer::writePNG(const View& view, const std::string& path, double scale) {
    rendererWriteFile(render(view, scale), path);
}

void Renderer::writePNG(Window& window, const std::string& path, double scale) {
    rendererWriteFile(renderWindow(window, scale), path);
}

}  // namespace ui
