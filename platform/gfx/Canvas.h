#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Path.h"

typedef struct _cairo cairo_t;

namespace gfx {

class TextLayout;

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    double width = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    double miterLimit = 10;
    // Alternating on/off lengths in points; empty draws a solid line.
    std::vector<double> dash;
    double dashPhase = 0;
};

// Colours with their stops (0...1). Without locations the stops are spread
// evenly. Outside the first and last stop the end colours continue.
struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;
};

// A drop shadow for whatever is drawn while it is set: the drawing's alpha,
// blurred with a Gaussian of standard deviation blur / 2, moved by `offset`
// and filled with `color`. Offset and blur are in points of the canvas,
// unaffected by the current transform, as the platform's shadows are.
struct Shadow {
    Color color = Color::fromWhite(0, 1.0 / 3.0);
    Size offset{0, -3};
    double blur = 3;
};

// A drawing context over a bitmap of `size` points at `scale` pixels per
// point (pixel size rounded up). The origin is top-left, y points down, and
// every coordinate is in points. Dynamic colours resolve with the canvas's
// style. The same calls on the same inputs give the same pixels.
//
// Not thread-safe: one thread draws into a canvas at a time.
class Canvas {
public:
    // Throws gfx::Error for a size that is negative or not finite, a scale
    // that is not positive, or a bitmap beyond 16384 x 16384 pixels. A zero
    // size gives a canvas without pixels that ignores drawing.
    explicit Canvas(Size size, double scale = 1.0, Style style = Style::light);
    // What the pixels hold before anything is drawn: transparent, or
    // anything at all, for a caller that paints every pixel opaquely first
    // (a screen under its opaque background), which then skips clearing.
    enum class Start { transparent, unspecified };
    Canvas(Size size, double scale, Style style, Start start);
    // Transparent, except perhaps inside `painted`: rectangles in pixels
    // (device coordinates, rounded inward to whole pixels) that the caller
    // paints over opaquely, every pixel of them whole, before anything is
    // read. Only the rest is cleared: a screen under an opaque content view
    // clears only the strip beside it.
    Canvas(Size size, double scale, Style style, const std::vector<Rect>& painted);
    ~Canvas();
    Canvas(Canvas&&) noexcept;
    Canvas& operator=(Canvas&&) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Size size() const;
    double scale() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Style style() const;
    void setStyle(Style style);

    // Transform, clip, alpha and shadow are saved and restored together.
    void save();
    void restore();

    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double angle);
    void concat(const AffineTransform& t);
    // User space to canvas points.
    AffineTransform currentTransform() const;

    // Multiplies everything drawn afterwards (0...1).
    void setAlpha(double alpha);
    double alpha() const;
    void setShadow(const Shadow& shadow);
    void clearShadow();

    void clip(const Path& path, FillRule rule = FillRule::nonZero);
    void clipToRect(const Rect& rect);

    void fillRect(const Rect& rect, const Color& color);
    void fillPath(const Path& path, const Color& color, FillRule rule = FillRule::nonZero);
    void strokePath(const Path& path, const Color& color, const StrokeStyle& style = {});
    // Fill the current clip with a gradient from `start` to `end`.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end);
    // Between two circles, as the platform's radial gradients do.
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                            double endRadius);
    // The image, oriented, stretched into `rect`. A template image is drawn
    // as it is; tint it first (Image::tinted).
    void drawImage(const Image& image, const Rect& rect);
    // The layout with its top-left corner at `origin`.
    void drawText(const TextLayout& layout, Point origin);

    // Hears every text drawn from now on (empty: none), before it is drawn:
    // the layout, its top-left corner and the clip in force, both in the
    // canvas's points (the current transform applied). A screen audit reads
    // what a view really draws this way, with the renderer's own layout.
    using TextObserver = std::function<void(const TextLayout& layout, Point origin, const Rect& clip)>;
    void setTextObserver(TextObserver observer);

    // Everything drawn until the matching end is composed first and then
    // laid on the canvas as one picture, with the alpha and shadow in force
    // at the begin. A layer's opacity works this way.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    // Direct access for drawing this class does not offer (vector documents).
    // `draw` runs between a save and a restore of the context, in the
    // current transform and clip; alpha and shadow are not applied. Returns
    // what `draw` returns.
    bool drawWithCairo(const std::function<bool(cairo_t*)>& draw);

    // The pixels so far, at the canvas's scale, orientation up: a copy.
    Image makeImage() const&;
    // The same from a canvas that is done drawing: the image takes the
    // canvas's own pixels, without a copy, and the canvas is left without
    // pixels (zero size; drawing into it does nothing).
    Image makeImage() &&;
    // The pixels so far as a PNG file (Image::writePNG), without a copy.
    // Throws gfx::Error when the file cannot be written.
    void writePNG(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
