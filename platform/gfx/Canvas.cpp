/*
 * Draws shapes, gradients, images and text with cairo into a bitmap that can become an Image or a
 * PNG. Painting operations hand a callback to Impl::perform, which applies the current alpha and
 * shadow around it, while drawWithCairo gives direct access to the context. Alpha and shadow live
 * in a stack of states beside cairo's own stack, and save and restore move the two together. A
 * canvas without pixels has no context, so drawing on it does nothing. The context and surface
 * must be gone before the bitmap they draw into is handed over.
 */
#include "gfx/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "gfx/Error.h"
#include "gfx/TextLayout.h"
#include "gfx/detail/PixelBuffer.h"
#include "gfx/detail/PixelLimits.h"
#include "gfx/detail/PngEncoder.h"
#include "gfx/detail/TextBackend.h"

namespace gfx {

// Named (not anonymous) because Canvas::Impl holds them.
namespace detail {

// The part of the drawing state that cairo does not keep itself. Canvas::save and restore push and
// pop it in step with cairo_save and cairo_restore.
struct CanvasState {
    double alpha = 1;
    std::optional<Shadow> shadow;
};

// Cairo objects are reference-counted: this gives up one reference, and a context or pattern using
// the surface may still hold another.
struct CairoSurfaceOwner {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoContextOwner {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceOwner>;
using ContextPtr = std::unique_ptr<cairo_t, CairoContextOwner>;

}  // namespace detail

namespace {

// Clears every pixel of a `width` x `height` bitmap that no rectangle of
// `kept` holds whole, in bands of rows that the same rectangles cross.
void clearOutside(std::uint32_t* words, int width, int height, const std::vector<Rect>& kept) {
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    // The top and bottom of the bitmap are edges too, so the bands cover it even when no rectangle
    // is kept; then a single band is cleared whole.
    std::vector<int> edges{0, height};
    for (const Rect& r : kept) {
        if (r.isNull()) continue;
        const Rect s = r.standardized();
        // Rounds low edges up and high edges down, so a pixel only partly covered is cleared: 1.5
        // to 4.5 keeps columns 2 and 3. Clamping comes before the cast, which a huge value would
        // overflow; an infinite edge becomes the bitmap's own.
        auto inward = [](double v, bool up, int limit) {
            if (!std::isfinite(v)) return v > 0 ? limit : 0;
            return static_cast<int>(std::clamp(up ? std::ceil(v) : std::floor(v), 0.0, double(limit)));
        };
        const Box b{inward(s.minX(), true, width), inward(s.minY(), true, height), inward(s.maxX(), false, width),
                    inward(s.maxY(), false, height)};
        // Rounding inward can leave nothing of a thin rectangle.
        if (b.x0 >= b.x1 || b.y0 >= b.y1) continue;
        boxes.push_back(b);
        edges.push_back(b.y0);
        edges.push_back(b.y1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> spans;
    for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
        const int top = edges[band];
        const int bottom = edges[band + 1];
        spans.clear();
        for (const Box& b : boxes) {
            // Both edges of a box are band edges, so a box crosses a band entirely or not at all.
            // A box of rows 2 to 6 in a height of 10 makes the bands 0 to 2, 2 to 6 and 6 to 10.
            if (b.y0 <= top && b.y1 >= bottom) spans.emplace_back(b.x0, b.x1);
        }
        std::sort(spans.begin(), spans.end());
        // The gaps between the kept spans, left to right.
        std::vector<std::pair<int, int>> gaps;
        int x = 0;
        for (const auto& [from, to] : spans) {
            if (from > x) gaps.emplace_back(x, from);
            // The maximum handles overlapping and nested spans: (2, 5) and (4, 8) in a width of 10
            // leave the gaps (0, 2) and (8, 10).
            x = std::max(x, to);
        }
        if (x < width) gaps.emplace_back(x, width);
        for (int y = top; y < bottom; ++y) {
            std::uint32_t* row = words + std::size_t(y) * width;
            for (const auto& [from, to] : gaps) std::fill(row + from, row + to, 0u);
        }
    }
}

using detail::CanvasState;
using detail::ContextPtr;
using detail::SurfacePtr;

// Components go in unpremultiplied, as cairo expects here; `alpha` scales only the colour's
// opacity.
void setCairoColor(cairo_t* cr, const Rgba& c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// Starts a new path, so whatever path the context held is dropped. Cairo transforms points as they
// are added, so the transform must be set before this call.
void appendCairoPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const Path::Element& e : path.elements()) {
        if (const auto* m = std::get_if<Path::MoveTo>(&e)) {
            cairo_move_to(cr, m->to.x, m->to.y);
        } else if (const auto* l = std::get_if<Path::LineTo>(&e)) {
            cairo_line_to(cr, l->to.x, l->to.y);
        } else if (const auto* c = std::get_if<Path::CurveTo>(&e)) {
            cairo_curve_to(cr, c->control1.x, c->control1.y, c->control2.x, c->control2.y, c->to.x, c->to.y);
        } else {
            cairo_close_path(cr);
        }
    }
}

cairo_fill_rule_t cairoFillRule(FillRule rule) {
    return rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// Maps the stored bitmap's pixel grid onto the oriented (upright) grid.
cairo_matrix_t orientationMatrix(Image::Orientation o, double w, double h) {
    // The arguments of cairo_matrix_init are xx, yx, xy, yy, x0, y0, with x' = xx*x + xy*y + x0
    // and y' = yx*x + yy*y + y0. `w` and `h` are the stored size, before any turn.
    cairo_matrix_t m;
    using O = Image::Orientation;
    switch (o) {
        case O::up:
            cairo_matrix_init(&m, 1, 0, 0, 1, 0, 0);
            break;
        case O::upMirrored:
            cairo_matrix_init(&m, -1, 0, 0, 1, w, 0);
            break;
        case O::down:
            cairo_matrix_init(&m, -1, 0, 0, -1, w, h);
            break;
        case O::downMirrored:
            cairo_matrix_init(&m, 1, 0, 0, -1, 0, h);
            break;
        case O::leftMirrored:
            cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0);
            break;
        case O::right:
            // Here x' = h - y and y' = x: in a stored bitmap of 4 by 3 the corner (0, 0) goes to
            // (3, 0), the top right of an upright picture 3 wide and 4 high.
            cairo_matrix_init(&m, 0, 1, -1, 0, h, 0);
            break;
        case O::rightMirrored:
            cairo_matrix_init(&m, 0, -1, -1, 0, h, w);
            break;
        case O::left:
            cairo_matrix_init(&m, 0, -1, 1, 0, 0, w);
            break;
    }
    return m;
}

void addGradientStops(cairo_pattern_t* pattern, const Gradient& gradient, Style style) {
    const std::size_t n = gradient.colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        double location;
        // Colours without a location of their own are spread by index, so three colours with no
        // locations sit at 0, 0.5 and 1. A lone colour is put at 0, which avoids dividing by zero.
        // Locations beyond the last colour are ignored.
        if (i < gradient.locations.size()) {
            location = std::clamp(gradient.locations[i], 0.0, 1.0);
        } else {
            location = n == 1 ? 0.0 : double(i) / double(n - 1);
        }
        const Rgba c = gradient.colors[i].rgba(style);
        cairo_pattern_add_color_stop_rgba(pattern, location, c.red, c.green, c.blue, c.alpha);
    }
    // Beyond the first and last stops the end colours carry on, so the gradient fills the whole
    // clip.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
}

// Three box blurs in a row approximate a Gaussian of the given deviation.
// Integer sums keep it exact and repeatable. `alpha` is w x h, row-major.
void boxBlurAlphaPass(std::vector<std::uint8_t>& alpha, int w, int h, int radius, bool horizontal) {
    if (radius <= 0) return;
    const int length = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    const int window = 2 * radius + 1;
    // A copy of the row or column, since the running sum still needs old values after their places
    // have been overwritten.
    std::vector<std::uint8_t> line(length);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> std::uint8_t& {
            return horizontal ? alpha[std::size_t(l) * w + i] : alpha[std::size_t(i) * w + l];
        };
        for (int i = 0; i < length; ++i) line[i] = at(i);
        int sum = 0;
        // The first window holds only the entries from 0 to the radius. Places outside the line
        // count as 0 while the divisor stays the full window, so the mask fades out at its edges.
        for (int i = 0; i <= std::min(radius, length - 1); ++i) sum += line[i];
        for (int i = 0; i < length; ++i) {
            at(i) = static_cast<std::uint8_t>((sum + window / 2) / window);
            // Slides the window from i to i + 1: the value at i + radius + 1 comes in and the one
            // at i - radius goes out.
            const int enter = i + radius + 1;
            const int leave = i - radius;
            if (enter < length) sum += line[enter];
            if (leave >= 0) sum -= line[leave];
        }
    }
}

// For a sigma of 2 the ideal width is about 4.12, so the odd widths around it are 3 and 5. `m`
// comes to 1.5, rounded to 2: two passes of width 3 and one of width 5, with radii 1, 1 and 2.
void gaussianBlurAlpha(std::vector<std::uint8_t>& alpha, int w, int h, double sigma) {
    if (sigma <= 0) return;
    // Box widths for three passes (Kovesi's rounding of the ideal width).
    const int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // The widths must be odd for the window to centre on a pixel; an even one would shift the
    // shadow.
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m =
        std::round((12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4 * lower - 4));
    for (int i = 0; i < passes; ++i) {
        const int size = i < m ? lower : upper;
        const int radius = (size - 1) / 2;
        // A box blur is separable, so a pass along the rows and one along the columns equals a
        // square window at far less cost.
        boxBlurAlphaPass(alpha, w, h, radius, true);
        boxBlurAlphaPass(alpha, w, h, radius, false);
    }
}

// A block of a picture's pixels, all of one colour: columns [left, right)
// of rows [top, bottom).
struct PlainBlock {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t word = 0;
};

// The block of the middle pixel's colour that grows from it: as wide as the
// middle row's run of that colour, as tall as the rows that keep it across
// that width. A blurred strip is one colour but for its edges.
PlainBlock plainMiddle(const std::uint32_t* words, int width, int height) {
    // Needs a picture of at least one pixel, as the middle one is read without a check.
    const int cx = width / 2, cy = height / 2;
    const std::uint32_t word = words[std::size_t(cy) * width + cx];
    const std::uint32_t* middle = words + std::size_t(cy) * width;
    PlainBlock block{cx, cy, cx + 1, cy + 1, word};
    while (block.left > 0 && middle[block.left - 1] == word) --block.left;
    while (block.right < width && middle[block.right] == word) ++block.right;
    // Uses the block's left and right edges, so the columns must be settled before the block grows
    // up and down.
    auto plainRow = [&](int y) {
        const std::uint32_t* row = words + std::size_t(y) * width;
        return std::all_of(row + block.left, row + block.right, [word](std::uint32_t w) { return w == word; });
    };
    while (block.top > 0 && plainRow(block.top - 1)) --block.top;
    while (block.bottom < height && plainRow(block.bottom)) ++block.bottom;
    return block;
}

// Paints the source, a picture drawn larger through `toDevice`, in two
// parts when most of it is one colour: around its plain middle, filtered as
// before, and inside it (less one picture pixel on each side, so that every
// pixel there is filtered from that colour alone) as that colour, which
// filtering gives exactly. False when the picture has no such middle.
bool paintAroundPlainMiddle(cairo_t* cr, const std::uint32_t* words, int width, int height,
                            const cairo_matrix_t& toDevice) {
    if (width < 8 || height < 8) return false;
    const PlainBlock block = plainMiddle(words, width, height);
    // The block's edges in device pixels, rounded inward after giving up a picture pixel on each
    // side. With x0 = 0 and a scale of 2, columns 10 to 90 give 22 to 178. This holds only for a
    // transform that scales up and moves, which the caller checks.
    const double x0 = std::ceil(toDevice.x0 + (block.left + 1) * toDevice.xx);
    const double x1 = std::floor(toDevice.x0 + (block.right - 1) * toDevice.xx);
    const double y0 = std::ceil(toDevice.y0 + (block.top + 1) * toDevice.yy);
    const double y1 = std::floor(toDevice.y0 + (block.bottom - 1) * toDevice.yy);
    // Worth two paints only for a large block.
    if (x1 - x0 < 32 || y1 - y0 < 8 || (x1 - x0) * (y1 - y0) < 0.25 * width * height * toDevice.xx * toDevice.yy) {
        return false;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    // Clip extents come in user space, which the identity matrix makes device pixels.
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    cairo_rectangle(cr, std::floor(cx1), std::floor(cy1), std::ceil(cx2) - std::floor(cx1),
                    std::ceil(cy2) - std::floor(cy1));
    // A second rectangle within the first: under the even-odd rule it becomes a hole, so the paint
    // below covers all but the middle.
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    // Paints the source the caller set. Cairo fixes a source's mapping when it is set, so the
    // identity matrix does not move the picture.
    cairo_paint(cr);
    // Brings back the caller's clip, without which the middle would still be cut out.
    cairo_restore(cr);

    SurfacePtr plain(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    cairo_surface_flush(plain.get());
    // Copies the pixel word as it is, already premultiplied, so the colour is not rounded by a
    // trip through floating point. Writing behind cairo's back needs the flush before and the
    // dirty mark after.
    std::memcpy(cairo_image_surface_get_data(plain.get()), &block.word, sizeof block.word);
    cairo_surface_mark_dirty(plain.get());
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // The same whole-pixel edges as the hole above, so the two parts meet without a seam or an
    // overlap.
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    cairo_set_source_surface(cr, plain.get(), 0, 0);
    // Repeats the single pixel over the whole rectangle.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

}  // namespace

void detail::ImagePixels::paint(cairo_t* cr, const Image& image, const Rect& rect) {
    if (image.isEmpty() || rect.isEmpty()) return;
    const Image::Bitmap& bm = *image.bitmap_;
    const Rect r = rect.standardized();
    // Cairo only reads from a source surface, so wrapping the shared pixels
    // without a copy is safe.
    auto* pixels = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(bm.pixels().data()));
    // The stride is given as four bytes per pixel, so the rows must follow each other without
    // padding.
    SurfacePtr source(
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, bm.width, bm.height, bm.width * 4));
    const Image::Orientation o = image.orientation();
    // These four orientations turn the picture by a quarter, so its upright width is the stored
    // height.
    const bool swapped = o == Image::Orientation::left || o == Image::Orientation::right ||
                         o == Image::Orientation::leftMirrored || o == Image::Orientation::rightMirrored;
    const double ow = swapped ? bm.height : bm.width;
    const double oh = swapped ? bm.width : bm.height;
    cairo_save(cr);
    // A picture shown at its own size, a pixel for a pixel, starts on a
    // whole pixel of the surface, as views laid out on the screen's pixel
    // grid place it: half a pixel off, every pixel would be the mean of two
    // and the picture softer (and slower to draw).
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // True when the picture is neither turned nor sheared and each of its pixels takes one device
    // pixel, such as 40 pixels over 20 units at a scale of 2. The tolerance absorbs rounding in
    // the products.
    if (m.xy == 0 && m.yx == 0 && std::abs(m.xx * r.width() - ow) < 1e-9 && std::abs(m.yy * r.height() - oh) < 1e-9) {
        const double x = m.x0 + m.xx * r.minX(), y = m.y0 + m.yy * r.minY();
        // Moves the picture to the nearest whole pixel by changing only the translation: a left
        // edge at 10.5 is shifted by 0.5 to 11.
        m.x0 += std::floor(x + 0.5) - x;
        m.y0 += std::floor(y + 0.5) - y;
        cairo_set_matrix(cr, &m);
    }
    cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    // Needed because the padded source below has no edge of its own: painting it without a clip
    // would smear the border pixels over the canvas.
    cairo_clip(cr);
    // Cairo applies the latest transform first, so a stored pixel is oriented, then scaled to the
    // rectangle, then moved to its corner.
    cairo_translate(cr, r.minX(), r.minY());
    cairo_scale(cr, r.width() / ow, r.height() / oh);
    const cairo_matrix_t orient = orientationMatrix(o, bm.width, bm.height);
    cairo_transform(cr, &orient);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    // Filtering at the border repeats the edge pixels; otherwise it would mix in transparency and
    // leave soft edges.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr, &toDevice);
    // Drawn larger, every pixel is filtered from four of the picture's.
    const bool enlarged =
        o == Image::Orientation::up && toDevice.xy == 0 && toDevice.yx == 0 && toDevice.xx > 1 && toDevice.yy > 1;
    if (!enlarged || !paintAroundPlainMiddle(cr, bm.pixels().data(), bm.width, bm.height, toDevice)) {
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

struct Canvas::Impl {
    Size size;
    double scale = 1;
    Style style = Style::light;
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The pixels the surface draws into (declared first: the surface and
    // context go before it).
    std::shared_ptr<Image::Bitmap> bitmap;
    SurfacePtr surface;
    ContextPtr cr;
    // Holds at least one entry: restore refuses to pop the last, and state() relies on that.
    std::vector<CanvasState> states{CanvasState{}};
    // Open transparency layers: the state at their begin.
    std::vector<CanvasState> layers;
    TextObserver textObserver;

    CanvasState& state() { return states.back(); }

    // Draws one operation with the current alpha and shadow. `userBounds`
    // is where the operation may put paint, in user space (null: anywhere in
    // the clip); it limits the work of a shadow.
    void perform(const Rect& userBounds, const std::function<void(cairo_t*)>& draw) {
        if (!cr) return;
        const CanvasState& st = state();
        // A fully transparent shadow counts as none, which avoids the extra layer and the blur.
        const bool hasShadow = st.shadow && st.shadow->color.rgba(style).alpha > 0;
        if (!hasShadow) {
            if (st.alpha >= 1) {
                cairo_save(cr.get());
                draw(cr.get());
                cairo_restore(cr.get());
            } else if (st.alpha > 0) {
                // Drawn as a group and then faded once, so parts of one operation that overlap do
                // not show through each other. The group saves and restores the context itself.
                // With an alpha of 0, `draw` is not called.
                cairo_push_group(cr.get());
                draw(cr.get());
                cairo_pop_group_to_source(cr.get());
                cairo_paint_with_alpha(cr.get(), st.alpha);
            }
            return;
        }
        drawWithShadow(userBounds, draw, *st.shadow, st.alpha);
    }

    void drawWithShadow(const Rect& userBounds, const std::function<void(cairo_t*)>& draw, const Shadow& shadow,
                        double alpha) {
        if (alpha <= 0) return;
        cairo_matrix_t ctm;
        cairo_get_matrix(cr.get(), &ctm);
        // Offset and blur grow with the canvas scale but not with the current transform, so
        // rotating or scaling the drawing does not turn or stretch its shadow.
        const double offX = shadow.offset.width * scale;
        const double offY = shadow.offset.height * scale;
        // The deviation is half the blur in pixels: a blur of 8 at a scale of 2 gives 8. The
        // margin is then 26 pixels, room for the blur to fade out.
        const double sigma = std::max(0.0, shadow.blur) / 2 * scale;
        const int margin = static_cast<int>(std::ceil(3 * sigma)) + 2;

        // Device area that holds the drawing: its bounds, or the whole canvas.
        const Rect canvasRect{0, 0, double(pixelWidth), double(pixelHeight)};
        // Larger than the canvas, because a shape lying outside it can still cast a shadow into
        // it.
        Rect area = canvasRect.insetBy(-margin - std::abs(offX), -margin - std::abs(offY));
        if (!userBounds.isNull()) {
            const AffineTransform t{ctm.xx, ctm.yx, ctm.xy, ctm.yy, ctm.x0, ctm.y0};
            area = area.intersection(userBounds.applying(t).insetBy(-margin, -margin).integral());
        }
        if (area.isNull() || area.isEmpty()) return;
        const int ax = static_cast<int>(area.minX()), ay = static_cast<int>(area.minY());
        const int aw = static_cast<int>(area.width()), ah = static_cast<int>(area.height());

        SurfacePtr layer(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, aw, ah));
        {
            ContextPtr lcr(cairo_create(layer.get()));
            cairo_matrix_t shifted = ctm;
            // Shifts the drawing so that the device pixel (ax, ay) lands on the layer's (0, 0).
            shifted.x0 -= ax;
            shifted.y0 -= ay;
            cairo_set_matrix(lcr.get(), &shifted);
            // The layer's context has no clip, so the shape is drawn whole and casts its full
            // shadow; the canvas clip takes effect when both are painted below.
            draw(lcr.get());
        }
        cairo_surface_flush(layer.get());

        // The shadow mask: the layer's alpha, blurred.
        std::vector<std::uint8_t> mask(std::size_t(aw) * ah);
        const unsigned char* data = cairo_image_surface_get_data(layer.get());
        const int stride = cairo_image_surface_get_stride(layer.get());
        for (int y = 0; y < ah; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
            // The top byte of an ARGB32 word is its alpha.
            for (int x = 0; x < aw; ++x) mask[std::size_t(y) * aw + x] = static_cast<std::uint8_t>(row[x] >> 24);
        }
        gaussianBlurAlpha(mask, aw, ah, sigma);
        // Cairo may want A8 rows longer than the width, hence the copy row by row.
        const int maskStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, aw);
        std::vector<unsigned char> maskData(std::size_t(maskStride) * ah);
        for (int y = 0; y < ah; ++y)
            std::copy_n(&mask[std::size_t(y) * aw], aw, &maskData[std::size_t(y) * maskStride]);
        SurfacePtr maskSurface(
            cairo_image_surface_create_for_data(maskData.data(), CAIRO_FORMAT_A8, aw, ah, maskStride));

        cairo_save(cr.get());
        // The layer and mask are already in device pixels, so the current transform must not be
        // applied a second time.
        cairo_identity_matrix(cr.get());
        setCairoColor(cr.get(), shadow.color.rgba(style), alpha);
        // The shadow goes down first, the drawing over it. Each gets the alpha separately, so a
        // translucent drawing lets its own shadow show through.
        cairo_mask_surface(cr.get(), maskSurface.get(), ax + offX, ay + offY);
        cairo_set_source_surface(cr.get(), layer.get(), ax, ay);
        cairo_paint_with_alpha(cr.get(), alpha);
        cairo_restore(cr.get());
        maskSurface.reset();  // before maskData goes away
    }
};

Canvas::Canvas(Size size, double scale, Style style) : Canvas(size, scale, style, Start::transparent) {}

// The rectangles are taken in bitmap pixels, as no scale is applied to them. The caller must paint
// over every pixel they hold: those are not cleared here and may contain anything.
Canvas::Canvas(Size size, double scale, Style style, const std::vector<Rect>& painted)
    : Canvas(size, scale, style, Start::unspecified) {
    if (!impl_->bitmap || impl_->bitmap->argb.madeZeroed()) return;
    clearOutside(impl_->bitmap->argb.data(), impl_->pixelWidth, impl_->pixelHeight, painted);
}

Canvas::Canvas(Size size, double scale, Style style, Start start) : impl_(std::make_unique<Impl>()) {
    // Written as a negated comparison so that NaN is refused too; the size test below does the
    // same.
    if (!(scale > 0) || !std::isfinite(scale)) throw Error("canvas scale must be positive and finite");
    if (!(size.width >= 0) || !(size.height >= 0) || !std::isfinite(size.width) || !std::isfinite(size.height)) {
        throw Error("canvas size must be finite and not negative");
    }
    // The small allowance keeps rounding noise from adding a pixel: 100 * 1.1 comes out just above
    // 110 and would otherwise round up to 111.
    const double pw = std::ceil(size.width * scale - 1e-9);
    const double ph = std::ceil(size.height * scale - 1e-9);
    // Must come before the casts to int, which a larger value could overflow.
    if (!detail::pixelSizeWithinLimits(pw, ph)) throw Error("canvas too large");
    impl_->size = size;
    impl_->scale = scale;
    impl_->style = style;
    impl_->pixelWidth = static_cast<int>(std::max(0.0, pw));
    impl_->pixelHeight = static_cast<int>(std::max(0.0, ph));
    // A canvas with no width or no height keeps a null context, surface and bitmap, which the
    // other methods test for.
    if (impl_->pixelWidth > 0 && impl_->pixelHeight > 0) {
        // Cairo draws straight into the bitmap an image will take over.
        auto bitmap = std::make_shared<Image::Bitmap>();
        bitmap->width = impl_->pixelWidth;
        bitmap->height = impl_->pixelHeight;
        try {
            bitmap->argb = detail::PixelBuffer(std::size_t(bitmap->width) * bitmap->height, start == Start::transparent);
        } catch (const std::bad_alloc&) {
            throw Error("canvas: out of memory");
        }
        impl_->surface.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap->argb.data()),
                                                                 CAIRO_FORMAT_ARGB32, bitmap->width, bitmap->height,
                                                                 bitmap->width * 4));
        if (cairo_surface_status(impl_->surface.get()) != CAIRO_STATUS_SUCCESS) throw Error("canvas: out of memory");
        impl_->bitmap = std::move(bitmap);
        impl_->cr.reset(cairo_create(impl_->surface.get()));
        // The base transform from user units to pixels. It stays under all later transforms, and
        // currentTransform divides it out again.
        cairo_scale(impl_->cr.get(), scale, scale);
    }
}

// Defined here because destroying an Impl needs its full definition.
Canvas::~Canvas() = default;
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;

Size Canvas::size() const {
    return impl_->size;
}
double Canvas::scale() const {
    return impl_->scale;
}
int Canvas::pixelWidth() const {
    return impl_->pixelWidth;
}
int Canvas::pixelHeight() const {
    return impl_->pixelHeight;
}
Style Canvas::style() const {
    return impl_->style;
}
// Affects colours resolved from now on; what is already painted keeps its look.
void Canvas::setStyle(Style style) {
    impl_->style = style;
}

void Canvas::save() {
    // Pushed even without a context, so saves and restores stay balanced on an empty canvas.
    impl_->states.push_back(impl_->state());
    if (impl_->cr) cairo_save(impl_->cr.get());
}

void Canvas::restore() {
    // An unbalanced restore is ignored rather than corrupting the context.
    if (impl_->states.size() <= 1) return;
    impl_->states.pop_back();
    if (impl_->cr) cairo_restore(impl_->cr.get());
}

void Canvas::translate(double dx, double dy) {
    if (impl_->cr) cairo_translate(impl_->cr.get(), dx, dy);
}

void Canvas::scaleBy(double sx, double sy) {
    if (impl_->cr) cairo_scale(impl_->cr.get(), sx, sy);
}

void Canvas::rotate(double angle) {
    if (impl_->cr) cairo_rotate(impl_->cr.get(), angle);
}

// `t` is applied before the transform already in place, so it acts in the current user space.
void Canvas::concat(const AffineTransform& t) {
    if (!impl_->cr) return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    // A singular matrix would put the context into an error state for good.
    if (!t.isInvertible()) return;
    cairo_transform(impl_->cr.get(), &m);
}

AffineTransform Canvas::currentTransform() const {
    if (!impl_->cr) return {};
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr.get(), &m);
    const double s = impl_->scale;
    // Dividing by the scale takes the result back to user units: at a scale of 2, translate(10, 0)
    // stores 20 and is reported as 10.
    return {m.xx / s, m.yx / s, m.xy / s, m.yy / s, m.x0 / s, m.y0 / s};
}

void Canvas::setAlpha(double alpha) {
    // NaN is handled apart because std::clamp would let it through.
    impl_->state().alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
}
double Canvas::alpha() const {
    return impl_->states.back().alpha;
}
void Canvas::setShadow(const Shadow& shadow) {
    impl_->state().shadow = shadow;
}
void Canvas::clearShadow() {
    impl_->state().shadow.reset();
}

// Intersects with the clip in force, so it can only shrink it; restore is the way back to a larger
// one.
void Canvas::clip(const Path& path, FillRule rule) {
    if (!impl_->cr) return;
    appendCairoPath(impl_->cr.get(), path);
    cairo_set_fill_rule(impl_->cr.get(), cairoFillRule(rule));
    cairo_clip(impl_->cr.get());
}

void Canvas::clipToRect(const Rect& rect) {
    if (rect.isNull()) {
        // A null rectangle holds nothing, and clipping to an empty path lets nothing through.
        clip(Path{});
        return;
    }
    clip(Path::rect(rect));
}

void Canvas::fillRect(const Rect& rect, const Color& color) {
    if (rect.isNull()) return;
    fillPath(Path::rect(rect), color);
}

void Canvas::fillPath(const Path& path, const Color& color, FillRule rule) {
    if (path.isEmpty()) return;
    const Rgba c = color.rgba(impl_->style);
    impl_->perform(path.boundingBox(), [&](cairo_t* cr) {
        appendCairoPath(cr, path);
        cairo_set_fill_rule(cr, cairoFillRule(rule));
        setCairoColor(cr, c);
        cairo_fill(cr);
    });
}

void Canvas::strokePath(const Path& path, const Color& color, const StrokeStyle& style) {
    if (path.isEmpty() || !(style.width > 0)) return;
    const Rgba c = color.rgba(impl_->style);
    // A mitre reaches at most half the width times the limit, so this is more than enough: a width
    // of 2 and a limit of 10 grow the bounds by 20 where 10 would do. It covers square caps as
    // well.
    const double grow = style.width * std::max(1.0, style.miterLimit);
    impl_->perform(path.boundingBox().insetBy(-grow, -grow), [&](cairo_t* cr) {
        appendCairoPath(cr, path);
        cairo_set_line_width(cr, style.width);
        cairo_set_line_cap(cr, style.cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                               : style.cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                              : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, style.join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                                : style.join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, std::max(1.0, style.miterLimit));
        // Cairo rejects dashes that are negative or all zero; such a pattern
        // draws solid.
        bool dashUsable = !style.dash.empty();
        double total = 0;
        for (double d : style.dash) {
            // The negated test also catches NaN. An all-zero pattern passes here and is stopped by
            // the total below.
            if (!(d >= 0) || !std::isfinite(d)) dashUsable = false;
            total += d;
        }
        if (dashUsable && total > 0) {
            cairo_set_dash(cr, style.dash.data(), static_cast<int>(style.dash.size()), style.dashPhase);
        }
        setCairoColor(cr, c);
        cairo_stroke(cr);
    });
}

void Canvas::drawLinearGradient(const Gradient& gradient, Point start, Point end) {
    if (gradient.colors.empty()) return;
    // Null bounds, because a gradient fills the whole clip and has no box of its own.
    impl_->perform(Rect::null(), [&](cairo_t* cr) {
        cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
        addGradientStops(pattern, gradient, impl_->style);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        // Gives up the local reference only; the context holds its own while the pattern is its
        // source.
        cairo_pattern_destroy(pattern);
    });
}

void Canvas::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                                double endRadius) {
    if (gradient.colors.empty()) return;
    impl_->perform(Rect::null(), [&](cairo_t* cr) {
        // Negative radii are taken as 0.
        cairo_pattern_t* pattern = cairo_pattern_create_radial(startCenter.x, startCenter.y, std::max(0.0, startRadius),
                                                               endCenter.x, endCenter.y, std::max(0.0, endRadius));
        addGradientStops(pattern, gradient, impl_->style);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
    });
}

void Canvas::drawImage(const Image& image, const Rect& rect) {
    if (image.isEmpty() || rect.isEmpty()) return;
    const Rect r = rect.standardized();
    impl_->perform(r, [&](cairo_t* cr) { detail::ImagePixels::paint(cr, image, r); });
}

void Canvas::setTextObserver(TextObserver observer) {
    impl_->textObserver = std::move(observer);
}

void Canvas::drawText(const TextLayout& layout, Point origin) {
    const Size s = layout.size();
    // The observer is told before anything is drawn, and even when the alpha is 0. It gets the
    // origin and clip in canvas units with the transform applied: at a scale of 2, after
    // translate(10, 0), an origin at x = 5 is reported as 15.
    if (impl_->textObserver && impl_->cr) {
        cairo_t* cr = impl_->cr.get();
        double x = origin.x;
        double y = origin.y;
        cairo_user_to_device(cr, &x, &y);
        // The clip's extents in device pixels, whatever the transform.
        cairo_save(cr);
        // Under the identity matrix the extents come in device pixels; the restore below undoes
        // only this change.
        cairo_identity_matrix(cr);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        cairo_restore(cr);
        const double k = impl_->scale;
        impl_->textObserver(layout, {x / k, y / k}, Rect{x1 / k, y1 / k, (x2 - x1) / k, (y2 - y1) / k});
    }
    const Rect bounds{origin.x, origin.y, s.width, s.height};
    // Glyphs may reach past the logical box (italics, accents): pad it.
    impl_->perform(bounds.insetBy(-s.height - 4, -s.height - 4),
                   [&](cairo_t* cr) { detail::drawTextLayout(cr, layout, origin); });
}

void Canvas::beginTransparencyLayer() {
    // Keeps the alpha and shadow that will apply to the finished layer. They are reset for the
    // drawing inside, which would otherwise get them once for each operation and again at the end.
    impl_->layers.push_back(impl_->state());
    save();
    impl_->state().alpha = 1;
    impl_->state().shadow.reset();
    // Opened after the save, so the end must pop the group first and restore second.
    if (impl_->cr) cairo_push_group(impl_->cr.get());
}

// A save made inside the layer must be restored before this call, since only one level is taken
// off here. A call with no open layer does nothing.
void Canvas::endTransparencyLayer() {
    if (impl_->layers.empty()) return;
    const CanvasState outer = impl_->layers.back();
    impl_->layers.pop_back();
    if (!impl_->cr) {
        restore();
        return;
    }
    cairo_pattern_t* group = cairo_pop_group(impl_->cr.get());
    restore();
    const CanvasState saved = impl_->state();
    // Makes perform use the alpha and shadow from the begin, applied once to the layer as a whole;
    // the state is put back afterwards.
    impl_->state() = outer;
    // The group pattern maps to the transform in force at its begin, which
    // the restore above brought back.
    impl_->perform(Rect::null(), [&](cairo_t* cr) {
        cairo_set_source(cr, group);
        cairo_paint(cr);
    });
    impl_->state() = saved;
    cairo_pattern_destroy(group);
}

// Goes around perform, so the canvas alpha and shadow do not apply; the current transform and clip
// do. Changes `draw` makes to the context's state are undone afterwards. False also means that
// there was nothing to draw on or no function to call.
bool Canvas::drawWithCairo(const std::function<bool(cairo_t*)>& draw) {
    if (!impl_->cr || !draw) return false;
    cairo_save(impl_->cr.get());
    const bool result = draw(impl_->cr.get());
    cairo_restore(impl_->cr.get());
    return result;
}

// The image gets a bitmap of its own, so the canvas can go on drawing. The flush makes cairo
// finish pending work before the pixels are read.
Image Canvas::makeImage() const& {
    if (!impl_->surface) return {};
    cairo_surface_flush(impl_->surface.get());
    auto copy = std::make_shared<Image::Bitmap>();
    copy->width = impl_->bitmap->width;
    copy->height = impl_->bitmap->height;
    copy->argb = impl_->bitmap->argb;
    return Image::fromBitmap(std::move(copy), impl_->scale, Image::Orientation::up);
}

// Hands the bitmap over instead of duplicating it. Context and surface go first, so nothing can
// draw into the image's pixels. The canvas is left with no size: drawing does nothing, makeImage
// gives an empty image and writePNG throws.
Image Canvas::makeImage() && {
    if (!impl_->surface) return {};
    cairo_surface_flush(impl_->surface.get());
    impl_->cr.reset();
    impl_->surface.reset();
    impl_->size = Size{};
    impl_->pixelWidth = impl_->pixelHeight = 0;
    return Image::fromBitmap(std::move(impl_->bitmap), impl_->scale, Image::Orientation::up);
}

void Canvas::writePNG(const std::string& path) const {
    // A canvas without pixels is an error here, where makeImage answers with an empty image.
    if (!impl_->surface) throw Error("cannot write an empty canvas to " + path);
    cairo_surface_flush(impl_->surface.get());
    const Image::Bitmap& bm = *impl_->bitmap;
    detail::writePNGFile(bm.argb.data(), bm.width, bm.height, path);
}

}  // namespace gfx
