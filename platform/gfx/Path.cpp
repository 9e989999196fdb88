/*
 * Builds vector paths by appending move, line, curve and close elements, reducing arcs, ellipses
 * and rounded corners to cubic curves. The shape methods go through moveTo, lineTo, curveTo and
 * close, which keep the current point and the subpath start in step with the element list. Both
 * points are empty until the first element, which is always a move, and are set from then on. The
 * static factories run the matching add method on an empty path; boundingBox and applying read the
 * stored elements without changing them.
 */
#include "gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

namespace {

// One cubic Bézier per at most a quarter turn keeps the radial error below
// 0.03 % of the radius.
void appendArcSegments(Path& path, Point center, double radius, double start, double end) {
    const double sweep = end - start;
    // The small subtraction keeps rounding from splitting an exact quarter turn in two. A sweep of
    // 3π/2 gives three segments, one of 2 radians gives two.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / segments;
    // The sign of the step carries into k, so the same formulas serve both directions. The path
    // must already stand at the arc's start, since only control and end points are emitted.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a0 = start;
    for (int i = 0; i < segments; ++i) {
        const double a1 = a0 + step;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        path.curveTo(Point{center.x + radius * (c0 - k * s0), center.y + radius * (s0 + k * c0)},
                     Point{center.x + radius * (c1 + k * s1), center.y + radius * (s1 - k * c1)},
                     Point{center.x + radius * c1, center.y + radius * s1});
        a0 = a1;
    }
}

}  // namespace

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::roundedRect(const Rect& r, const CornerRadii& radii) {
    Path p;
    p.addRoundedRect(r, radii);
    return p;
}

void Path::moveTo(Point p) {
    elements_.push_back(MoveTo{p});
    current_ = p;
    subpathStart_ = p;
}

void Path::lineTo(Point p) {
    // With no current point the line becomes a bare move: there is nothing to draw from yet.
    if (!current_) {
        moveTo(p);
        return;
    }
    elements_.push_back(LineTo{p});
    current_ = p;
}

void Path::curveTo(Point control1, Point control2, Point to) {
    if (!current_) moveTo(control1);
    elements_.push_back(CurveTo{control1, control2, to});
    current_ = to;
}

void Path::quadCurveTo(Point control, Point to) {
    if (!current_) moveTo(control);
    // Read only after the move above, which guarantees that a current point exists.
    const Point from = *current_;
    // Raises the quadratic to an equal cubic: each control point lies two thirds of the way from
    // an end to the quadratic's control. On one axis, from 0, control 3 and to 6 give 2 and 4.
    curveTo(Point{from.x + 2.0 / 3.0 * (control.x - from.x), from.y + 2.0 / 3.0 * (control.y - from.y)},
            Point{to.x + 2.0 / 3.0 * (control.x - to.x), to.y + 2.0 / 3.0 * (control.y - to.y)}, to);
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    radius = std::abs(radius);
    const Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (current_) {
        lineTo(start);
    } else {
        moveTo(start);
    }
    // Normalise the sweep into one turn in the requested direction.
    const double turn = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    if (clockwise) {
        // Clockwise from 0 to -π/2 becomes a sweep of 3π/2, the long way round.
        if (sweep < 0) sweep = std::fmod(sweep, turn) + turn;
        // The strict comparison keeps a sweep of exactly one turn as a full circle instead of
        // reducing it to zero.
        if (sweep > turn) sweep = std::fmod(sweep, turn);
    } else {
        if (sweep > 0) sweep = std::fmod(sweep, turn) - turn;
        if (sweep < -turn) sweep = std::fmod(sweep, turn);
    }
    // The line or move to the arc's start has already been added and stays.
    if (sweep == 0 || radius == 0) return;
    appendArcSegments(*this, center, radius, startAngle, startAngle + sweep);
}

void Path::addRect(const Rect& r) {
    if (r.isNull()) return;
    moveTo(Point{r.minX(), r.minY()});
    lineTo(Point{r.maxX(), r.minY()});
    lineTo(Point{r.maxX(), r.maxY()});
    lineTo(Point{r.minX(), r.maxY()});
    close();
}

void Path::addEllipse(const Rect& r) {
    if (r.isNull()) return;
    const double rx = r.width() / 2, ry = r.height() / 2;
    // The factor is 4/3·tan(π/8), what appendArcSegments computes for a quarter turn.
    const double kx = rx * 0.5522847498307936, ky = ry * 0.5522847498307936;
    const double cx = r.midX(), cy = r.midY();
    moveTo(Point{cx + rx, cy});
    curveTo(Point{cx + rx, cy + ky}, Point{cx + kx, cy + ry}, Point{cx, cy + ry});
    curveTo(Point{cx - kx, cy + ry}, Point{cx - rx, cy + ky}, Point{cx - rx, cy});
    curveTo(Point{cx - rx, cy - ky}, Point{cx - kx, cy - ry}, Point{cx, cy - ry});
    curveTo(Point{cx + kx, cy - ry}, Point{cx + rx, cy - ky}, Point{cx + rx, cy});
    close();
}

void Path::addRoundedRect(const Rect& rect, const CornerRadii& radii) {
    if (rect.isNull()) return;
    const Rect r = rect.standardized();
    double tl = std::max(0.0, radii.topLeft), tr = std::max(0.0, radii.topRight);
    double br = std::max(0.0, radii.bottomRight), bl = std::max(0.0, radii.bottomLeft);
    // Shrink all radii by one factor when two corners on a side would overlap.
    double factor = 1;
    auto limit = [&factor](double side, double a, double b) {
        // The tightest side decides for all four corners: radii 80 and 40 on a side of 100 give
        // 100/120, so they become about 66.7 and 33.3.
        if (a + b > side && a + b > 0) factor = std::min(factor, side / (a + b));
    };
    limit(r.width(), tl, tr);
    limit(r.width(), bl, br);
    limit(r.height(), tl, bl);
    limit(r.height(), tr, br);
    tl *= factor;
    tr *= factor;
    br *= factor;
    bl *= factor;
    const double pi = std::numbers::pi;
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    moveTo(Point{x0 + tl, y0});
    lineTo(Point{x1 - tr, y0});
    // Each edge ends exactly where the next arc begins; a square corner needs no curve.
    if (tr > 0) appendArcSegments(*this, Point{x1 - tr, y0 + tr}, tr, -pi / 2, 0);
    lineTo(Point{x1, y1 - br});
    if (br > 0) appendArcSegments(*this, Point{x1 - br, y1 - br}, br, 0, pi / 2);
    lineTo(Point{x0 + bl, y1});
    if (bl > 0) appendArcSegments(*this, Point{x0 + bl, y1 - bl}, bl, pi / 2, pi);
    lineTo(Point{x0, y0 + tl});
    if (tl > 0) appendArcSegments(*this, Point{x0 + tl, y0 + tl}, tl, pi, 3 * pi / 2);
    close();
}

void Path::addPath(const Path& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    // An empty path leaves the current point alone; otherwise drawing goes on from where the
    // appended path ended.
    if (other.current_) {
        current_ = other.current_;
        subpathStart_ = other.subpathStart_;
    }
}

void Path::close() {
    if (!current_) return;
    elements_.push_back(Close{});
    // A line added after closing starts from the subpath's first point, with no new move element.
    current_ = subpathStart_;
}

std::optional<Point> Path::currentPoint() const {
    return current_;
}

Rect Path::boundingBox() const {
    Rect box = Rect::null();
    auto include = [&box](Point p) { box = box.union_(Rect{p.x, p.y, 0, 0}); };
    for (const Element& e : elements_) {
        if (const auto* m = std::get_if<MoveTo>(&e)) include(m->to);
        if (const auto* l = std::get_if<LineTo>(&e)) include(l->to);
        if (const auto* c = std::get_if<CurveTo>(&e)) {
            include(c->control1);
            include(c->control2);
            include(c->to);
        }
    }
    return box;
}

Path Path::applying(const AffineTransform& t) const {
    Path out = *this;
    for (Element& e : out.elements_) {
        if (auto* m = std::get_if<MoveTo>(&e)) m->to = t.apply(m->to);
        if (auto* l = std::get_if<LineTo>(&e)) l->to = t.apply(l->to);
        if (auto* c = std::get_if<CurveTo>(&e)) {
            c->control1 = t.apply(c->control1);
            c->control2 = t.apply(c->control2);
            c->to = t.apply(c->to);
        }
    }
    // The drawing state moves with the elements, so that lines added to the result, or closing it,
    // continue from transformed points.
    if (out.current_) out.current_ = t.apply(*out.current_);
    if (out.subpathStart_) out.subpathStart_ = t.apply(*out.subpathStart_);
    return out;
}

}  // namespace gfx
