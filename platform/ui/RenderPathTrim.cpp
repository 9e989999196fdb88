/*
 * Measures paths by arc length and cuts out the part between two fractions of the total. A path is
 * first broken into subpaths of line and cubic segments, each with its length; cubics also keep a
 * table of running chord lengths. Trimming turns the fractions into distances, walks the subpaths
 * in order and copies, cuts or skips each one. For a cut cubic, the table turns distance into a
 * curve parameter, and the curve is then split at that parameter, so the chords affect where it is
 * cut but not its shape.
 */
#include "ui/RenderPathTrim.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>
#include <vector>

namespace ui {

namespace {

// Chords per cubic when measuring. 64 keeps the length within a few parts in
// a million of the true arc length for the quarter circles of rounded rects
// and ellipses, which is far below a pixel.
constexpr int kRenderTrimChords = 64;

// One line or cubic with its own start point, so it can be cut without looking at its neighbours.
// For a line, c1, c2 and the table stay at their defaults and aren't read.
struct RenderTrimSegment {
    bool cubic = false;
    gfx::Point p0, c1, c2, p1;
    // Length from p0 at t = i / kRenderTrimChords (cubics only).
    std::array<double, kRenderTrimChords + 1> cumulative{};
    double length = 0;
};

struct RenderTrimSubpath {
    gfx::Point start;
    // Each segment starts where the one before it ends; a closed subpath has its closing line as
    // the last entry.
    std::vector<RenderTrimSegment> segments;
    bool closed = false;
    double length = 0;
};

double renderTrimDistance(gfx::Point a, gfx::Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

gfx::Point renderTrimLerp(gfx::Point a, gfx::Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

gfx::Point renderTrimCubicAt(const RenderTrimSegment& s, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * s.p0.x + b * s.c1.x + c * s.c2.x + d * s.p1.x, a * s.p0.y + b * s.c1.y + c * s.c2.y + d * s.p1.y};
}

RenderTrimSegment renderTrimLine(gfx::Point from, gfx::Point to) {
    RenderTrimSegment s;
    s.p0 = from;
    s.p1 = to;
    s.length = renderTrimDistance(from, to);
    return s;
}

RenderTrimSegment renderTrimCubic(gfx::Point from, gfx::Point c1, gfx::Point c2, gfx::Point to) {
    RenderTrimSegment s;
    s.cubic = true;
    s.p0 = from;
    s.c1 = c1;
    s.c2 = c2;
    s.p1 = to;
    gfx::Point previous = from;
    for (int i = 1; i <= kRenderTrimChords; ++i) {
        // The last sample is the end point itself, so rounding in the polynomial can't shift the
        // curve's end.
        const gfx::Point p = i == kRenderTrimChords ? to : renderTrimCubicAt(s, double(i) / kRenderTrimChords);
        s.cumulative[i] = s.cumulative[i - 1] + renderTrimDistance(previous, p);
        previous = p;
    }
    s.length = s.cumulative[kRenderTrimChords];
    return s;
}

std::vector<RenderTrimSubpath> renderTrimMeasure(const gfx::Path& path) {
    std::vector<RenderTrimSubpath> subpaths;
    gfx::Point current;
    gfx::Point start;
    // Cleared by a close. A second close in a row then adds nothing, while a line or curve opens a
    // fresh subpath.
    bool open = false;  // a subpath takes segments
    auto ensureOpen = [&] {
        if (open) return;
        // A segment right after a close starts a new subpath where the pen
        // is (the closed subpath's start), as Cairo does.
        subpaths.push_back(RenderTrimSubpath{current, {}, false, 0});
        start = current;
        open = true;
    };
    for (const gfx::Path::Element& e : path.elements()) {
        if (const auto* m = std::get_if<gfx::Path::MoveTo>(&e)) {
            subpaths.push_back(RenderTrimSubpath{m->to, {}, false, 0});
            current = start = m->to;
            open = true;
        } else if (const auto* l = std::get_if<gfx::Path::LineTo>(&e)) {
            ensureOpen();
            subpaths.back().segments.push_back(renderTrimLine(current, l->to));
            current = l->to;
        } else if (const auto* c = std::get_if<gfx::Path::CurveTo>(&e)) {
            ensureOpen();
            subpaths.back().segments.push_back(renderTrimCubic(current, c->control1, c->control2, c->to));
            current = c->to;
        } else if (open) {
            // Added even when the pen is already back at the start and the line has no length:
            // trimPath counts on a closed subpath having this extra last segment.
            subpaths.back().segments.push_back(renderTrimLine(current, start));
            subpaths.back().closed = true;
            current = start;
            open = false;
        }
    }
    for (RenderTrimSubpath& s : subpaths) {
        for (const RenderTrimSegment& seg : s.segments) s.length += seg.length;
    }
    return subpaths;
}

// The cubic's parameter at arc length `length` from its start.
double renderTrimParameter(const RenderTrimSegment& s, double length) {
    if (length <= 0) return 0;
    if (length >= s.length) return 1;
    // Finds the first table entry beyond the length. The two returns above leave a length strictly
    // between 0 and the last entry, so i stays within 0 to 63 and i + 1 is a valid index. With
    // entries 10 and 11 at 4 and 6, a length of 5 gives i = 10, within = 0.5 and a parameter of
    // 10.5 / 64, about 0.164.
    const auto it = std::upper_bound(s.cumulative.begin(), s.cumulative.end(), length);
    const auto i = static_cast<int>(std::distance(s.cumulative.begin(), it)) - 1;
    const double span = s.cumulative[i + 1] - s.cumulative[i];
    const double within = span > 0 ? (length - s.cumulative[i]) / span : 0;
    return (i + within) / kRenderTrimChords;
}

// The exact piece of a cubic between parameters t0 < t1 (de Casteljau).
void renderTrimAppendCubicPiece(gfx::Path& out, const RenderTrimSegment& s, double t0, double t1) {
    gfx::Point p0 = s.p0, c1 = s.c1, c2 = s.c2, p1 = s.p1;
    // Cuts off the tail first, keeping the left half of the split. With t1 at 1 the original
    // control points and end pass through untouched.
    if (t1 < 1) {
        const gfx::Point a = renderTrimLerp(p0, c1, t1), b = renderTrimLerp(c1, c2, t1), c = renderTrimLerp(c2, p1, t1);
        const gfx::Point ab = renderTrimLerp(a, b, t1), bc = renderTrimLerp(b, c, t1);
        c1 = a;
        c2 = ab;
        p1 = renderTrimLerp(ab, bc, t1);
    }
    if (t0 > 0) {
        // What is left runs from 0 to 1 over the old 0 to t1, so t0 has to be rescaled: for t0 =
        // 0.25 and t1 = 0.5 the second split is at 0.5.
        const double u = t1 > 0 ? t0 / t1 : 0;
        const gfx::Point a = renderTrimLerp(p0, c1, u), b = renderTrimLerp(c1, c2, u), c = renderTrimLerp(c2, p1, u);
        const gfx::Point ab = renderTrimLerp(a, b, u), bc = renderTrimLerp(b, c, u);
        p0 = renderTrimLerp(ab, bc, u);
        c1 = bc;
        c2 = c;
    }
    out.curveTo(c1, c2, p1);
}

double renderTrimFraction(double v) {
    // NaN is handled first because std::clamp would hand it back, and the comparisons in trimPath
    // would then all be false.
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

}  // namespace

double pathLength(const gfx::Path& path) {
    double total = 0;
    for (const RenderTrimSubpath& s : renderTrimMeasure(path)) total += s.length;
    return total;
}

gfx::Path trimPath(const gfx::Path& path, double start, double end) {
    start = renderTrimFraction(start);
    end = renderTrimFraction(end);
    if (start <= 0 && end >= 1) return path;
    gfx::Path out;
    if (end <= start) return out;
    const std::vector<RenderTrimSubpath> subpaths = renderTrimMeasure(path);
    double total = 0;
    for (const RenderTrimSubpath& s : subpaths) total += s.length;
    // Written as a negation so that a NaN total also yields an empty path.
    if (!(total > 0)) return out;
    const double from = start * total, to = end * total;

    double walked = 0;
    for (const RenderTrimSubpath& sub : subpaths) {
        // Distances run on across subpaths, so the range applies to the path as a whole rather
        // than to each subpath. The lengths are summed in the same order as for total, so with end
        // at 1 the last subpath finishes exactly at `to` and counts as inside.
        const double subStart = walked;
        walked += sub.length;
        if (sub.length <= 0 || walked <= from || subStart >= to) continue;
        if (subStart >= from && walked <= to) {
            // Wholly inside: as it was, closing join included.
            out.moveTo(sub.start);
            // The measured closing line is left out because close() draws it. A closed subpath has
            // at least that segment, so the subtraction can't wrap.
            const std::size_t count = sub.segments.size() - (sub.closed ? 1 : 0);
            for (std::size_t i = 0; i < count; ++i) {
                const RenderTrimSegment& s = sub.segments[i];
                if (s.cubic) {
                    out.curveTo(s.c1, s.c2, s.p1);
                } else {
                    out.lineTo(s.p1);
                }
            }
            if (sub.closed) out.close();
            continue;
        }
        // Set once the first kept piece has placed the pen. Later pieces of this subpath continue
        // from there, which keeps the stroke joined at the corners.
        bool moved = false;
        double s0 = subStart;
        for (const RenderTrimSegment& s : sub.segments) {
            const double s1 = s0 + s.length;
            const double segStart = s0;
            s0 = s1;
            if (s.length <= 0 || s1 <= from || segStart >= to) continue;
            // The kept stretch, as distances from this segment's start. For lines of 10 and 30
            // trimmed from 0.5 to 1, the range is 20 to 40: the first line is skipped, and the
            // second gets a = 10 and b = 30, so it starts a third of the way along and runs to its
            // end.
            const double a = std::max(from, segStart) - segStart;
            const double b = std::min(to, s1) - segStart;
            if (s.cubic) {
                const double t0 = renderTrimParameter(s, a), t1 = renderTrimParameter(s, b);
                if (!moved) out.moveTo(t0 > 0 ? renderTrimCubicAt(s, t0) : s.p0);
                renderTrimAppendCubicPiece(out, s, t0, t1);
            } else {
                if (!moved) out.moveTo(renderTrimLerp(s.p0, s.p1, a / s.length));
                // A line kept to its end uses the stored point, not an interpolated one, so it
                // meets the next segment without a rounding gap.
                out.lineTo(b >= s.length ? s.p1 : renderTrimLerp(s.p0, s.p1, b / s.length));
            }
            moved = true;
        }
    }
    return out;
}

}  // namespace ui
