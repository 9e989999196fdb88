// The audit's rule for text that runs out of the shape drawn behind it: a
// word whose ends stick out past the rounded ends of its pill reads as
// broken, even where the pill's rectangle would hold it.

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "ui/Layer.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/AuditScreen.h"

namespace ui::testing::detail {

namespace {

// Rounding of layout and pixel edges: less than this is not a fault.
constexpr double shapeTolerance = 0.75;
// A glyph pixel from this coverage (0...255) on, as the audit's other rules
// count ink.
constexpr int shapeInkAlpha = 64;

gfx::Rect shapeInWindow(const View& view) {
    return view.convertTo(view.bounds(), nullptr);
}

// How far `p` lies outside the rectangle `r` with corners of `radius`
// (at most half its shorter side): its distance from the rectangle inset by
// the radius, less the radius.
double shapeOutside(const gfx::Rect& r, double radius, gfx::Point p) {
    const double dx = std::max(0.0, std::abs(p.x - r.midX()) - (r.width() / 2 - radius));
    const double dy = std::max(0.0, std::abs(p.y - r.midY()) - (r.height() / 2 - radius));
    return std::max(0.0, std::hypot(dx, dy) - radius);
}

// A shape drawn behind a text: a filled or bordered view smaller than the
// screen, with its corner radius (at most half its shorter side).
struct Shape {
    const View* view = nullptr;
    std::size_t order = 0;
    gfx::Rect rect;
    double radius = 0;
};

bool shapeDraws(const View& view) {
    const gfx::Style style = view.traitCollection().colorStyle();
    const Layer& layer = *view.layer();
    return view.backgroundColor().rgba(style).alpha >= 0.5 ||
           (layer.borderWidth() >= 0.5 && layer.borderColor().rgba(style).alpha >= 0.5);
}

class OutOfShape {
public:
    explicit OutOfShape(const AuditScreen& screen) : screen_(screen) {}

    void run() {
        for (const auto& text : screen_.texts) {
            // A text already found beyond its own bounds is not reported twice.
            if (screen_.found(AuditRule::clipped, *text.named)) continue;
            if (auto shape = shapeBehind(text)) check(text, *shape);
        }
    }

private:
    // The shape painted last before the text that holds the centre of its
    // glyphs: what the text was laid on.
    std::optional<Shape> shapeBehind(const AuditScreen::Text& text) const {
        const auto window = text.view->window();
        if (!window) return std::nullopt;
        const gfx::Point centre{text.ink.midX(), text.ink.midY()};
        std::optional<Shape> found;
        for (const auto& shown : screen_.views) {
            // The text's own view counts: a chip is often a label with a
            // rounded background.
            if (shown.order > text.order) break;
            const View& view = *shown.view;
            if (view.window() != window || !shapeDraws(view)) continue;
            const gfx::Rect rect = shapeInWindow(view);
            // A screen's or a row's background, a bar: not a shape laid
            // behind one text.
            if (rect.width() >= window->bounds().width() - shapeTolerance || rect.height() >= window->bounds().height() / 2) {
                continue;
            }
            if (!rect.contains(centre)) continue;
            const double radius = std::min(view.layer()->cornerRadius(), std::min(rect.width(), rect.height()) / 2);
            found = Shape{&view, shown.order, rect, radius};
        }
        return found;
    }

    void check(const AuditScreen::Text& text, const Shape& shape) {
        // The glyphs' box wholly inside: nothing runs out.
        const gfx::Rect& ink = text.ink;
        const gfx::Point corners[] = {
            {ink.minX(), ink.minY()}, {ink.maxX(), ink.minY()}, {ink.minX(), ink.maxY()}, {ink.maxX(), ink.maxY()}};
        if (std::all_of(std::begin(corners), std::end(corners),
                        [&](gfx::Point p) { return shapeOutside(shape.rect, shape.radius, p) <= shapeTolerance; })) {
            return;
        }
        const double out = farthestGlyphPixel(text.view, shape);
        if (out <= shapeTolerance) return;
        std::ostringstream os;
        os << "text drawn at " << auditRectText(ink) << " runs out of the shape drawn behind it, "
           << shape.view->className();
        if (!shape.view->accessibilityIdentifier().empty()) os << " id=" << shape.view->accessibilityIdentifier();
        os << " at " << auditRectText(shape.rect);
        if (shape.radius > 0) os << " with corners of radius " << std::round(shape.radius * 10) / 10;
        os << ", by " << std::round(out * 10) / 10 << " points";
        screen_.add(AuditRule::outOfShape, *text.named, text.order, os.str());
    }

    // How far the text's inked pixels, where the view lets them show, lie
    // out of the shape at most: the view is drawn again and each layout it
    // draws is drawn alone at the screen picture's scale.
    double farthestGlyphPixel(const std::shared_ptr<View>& drawer, const Shape& shape) const {
        const View& view = *drawer;
        const gfx::Rect b = view.bounds();
        if (!(b.width() > 0 && b.height() > 0)) return 0;
        const gfx::Style style = view.traitCollection().colorStyle();
        const double scale = screen_.scale;
        const gfx::Rect showable = auditShowableArea(view);
        double farthest = 0;
        gfx::Canvas canvas({b.width(), b.height()}, 1, style);
        canvas.translate(-b.origin.x, -b.origin.y);
        canvas.setTextObserver([&](const gfx::TextLayout& layout, gfx::Point origin, const gfx::Rect& clip) {
            const gfx::Size s = layout.size();
            const double pad = s.height + 4;
            const gfx::Size size{s.width + 2 * pad, s.height + 2 * pad};
            if (!(size.width > 0 && size.height > 0) || size.width * scale > 8000 || size.height * scale > 8000) return;
            gfx::Canvas alone(size, scale, style);
            alone.drawText(layout, {pad, pad});
            const gfx::Image image = std::move(alone).makeImage();
            const gfx::Rect drawnIn = clip.offsetBy(b.origin.x, b.origin.y);
            for (int y = 0; y < image.pixelHeight(); ++y) {
                for (int x = 0; x < image.pixelWidth(); ++x) {
                    if (image.pixelAt(x, y).a < shapeInkAlpha) continue;
                    const gfx::Point inView{origin.x + b.origin.x + (x + 0.5) / scale - pad,
                                            origin.y + b.origin.y + (y + 0.5) / scale - pad};
                    if (!drawnIn.contains(inView)) continue;
                    const gfx::Point inWindow = view.convertTo(inView, nullptr);
                    if (!showable.contains(inWindow)) continue;
                    farthest = std::max(farthest, shapeOutside(shape.rect, shape.radius, inWindow));
                }
            }
        });
        drawer->draw(canvas, b);
        return farthest;
    }

    const AuditScreen& screen_;
};

}  // namespace

void auditOutOfShape(const AuditScreen& screen) {
    OutOfShape(screen).run();
}

}  // namespace ui::testing::detail
