/*
 * Blends, adds, subtracts and compares animation values held as variants. The public functions
 * first check that both variants hold the same alternative, then dispatch on its type to small
 * helpers working on plain numbers, so points, sizes and rectangles reduce to the same scalar
 * formula. An empty optional reports a pair that has no in-between or no sum, and it passes
 * unchanged from the helpers to the caller. Nothing is kept between calls.
 */
#include "ui/AnimationInterpolation.h"

#include <cmath>
#include <type_traits>

namespace ui {

namespace {

// `t` is not clamped, so an overshooting curve goes past the end: from 10 to 20 at 1.2 gives 22.
// Rounding can make the result at 1 differ slightly from `b`, which is why interpolateAnimValues
// handles 0 and 1 itself.
double animLerp(double a, double b, double t) {
    return a + (b - a) * t;
}

gfx::Point animLerp(gfx::Point a, gfx::Point b, double t) {
    return {animLerp(a.x, b.x, t), animLerp(a.y, b.y, t)};
}

gfx::Size animLerp(gfx::Size a, gfx::Size b, double t) {
    return {animLerp(a.width, b.width, t), animLerp(a.height, b.height, t)};
}

// Premultiplied, so that a fade from clear to a colour does not pass
// through grey.
gfx::Color animLerpFixedColor(const gfx::Rgba& a, const gfx::Rgba& b, double t) {
    // Colour channels are weighted by their alpha, blended, then divided by the blended alpha.
    // From clear black to opaque red at 0.5, alpha is 0.5 and red is (0 + 1 * 0.5) / 0.5 = 1, so
    // the colour stays pure red while it fades in.
    const double alpha = animLerp(a.alpha, b.alpha, t);
    // Guards the division below. Two clear colours give 0 here, and an overshooting fraction can
    // make the blended alpha negative; both end as clear.
    if (alpha <= 0) return gfx::Color(0, 0, 0, 0);
    auto channel = [&](double ca, double cb) { return animLerp(ca * a.alpha, cb * b.alpha, t) / alpha; };
    return gfx::Color(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue), alpha);
}

gfx::Color animLerp(const gfx::Color& a, const gfx::Color& b, double t) {
    if (!a.isDynamic() && !b.isDynamic()) return animLerpFixedColor(a.rgba(), b.rgba(), t);
    // One dynamic end is enough to make the result dynamic. The closure copies both colours
    // because it can outlive the references passed in, and it blends the pair resolved for the
    // style it is given.
    return gfx::Color::dynamic(
        [a, b, t](gfx::Style style) { return animLerpFixedColor(a.rgba(style), b.rgba(style), t); });
}

gfx::Transform3D animLerp(const gfx::Transform3D& a, const gfx::Transform3D& b, double t) {
    // Blending parts keeps a rotation rigid. Halfway through a quarter turn the rotation is an
    // eighth of a turn with scale 1, whereas blending matrix elements would give cosine and sine
    // terms of 0.5 and shrink the content to about 0.71. Rotation is blended as a plain number,
    // with no search for the shorter way round. If just one end is affine, both take the element
    // path.
    if (a.isAffine() && b.isAffine()) {
        const gfx::AffineTransform::Parts pa = a.affine().decomposed();
        const gfx::AffineTransform::Parts pb = b.affine().decomposed();
        const gfx::AffineTransform m =
            gfx::AffineTransform::Parts{animLerp(pa.sx, pb.sx, t), animLerp(pa.sy, pb.sy, t),
                                        animLerp(pa.rotation, pb.rotation, t), animLerp(pa.tx, pb.tx, t),
                                        animLerp(pa.ty, pb.ty, t)}
                .composed();
        return gfx::Transform3D::fromAffine(m);
    }
    gfx::Transform3D r;
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) r.m[i][j] = animLerp(a.m[i][j], b.m[i][j], t);
    }
    return r;
}

std::optional<gfx::Path> animLerp(const gfx::Path& a, const gfx::Path& b, double t) {
    const auto& ea = a.elements();
    const auto& eb = b.elements();
    // Paths blend only when they match element for element. A mismatch found later in the loop
    // also gives none, and the partly built path is dropped.
    if (ea.size() != eb.size()) return std::nullopt;
    gfx::Path out;
    for (std::size_t i = 0; i < ea.size(); ++i) {
        if (ea[i].index() != eb[i].index()) return std::nullopt;
        if (const auto* m = std::get_if<gfx::Path::MoveTo>(&ea[i])) {
            out.moveTo(animLerp(m->to, std::get<gfx::Path::MoveTo>(eb[i]).to, t));
        } else if (const auto* l = std::get_if<gfx::Path::LineTo>(&ea[i])) {
            out.lineTo(animLerp(l->to, std::get<gfx::Path::LineTo>(eb[i]).to, t));
        } else if (const auto* c = std::get_if<gfx::Path::CurveTo>(&ea[i])) {
            const auto& d = std::get<gfx::Path::CurveTo>(eb[i]);
            out.curveTo(animLerp(c->control1, d.control1, t), animLerp(c->control2, d.control2, t),
                        animLerp(c->to, d.to, t));
        } else {
            // What is left after moves, lines and curves carries no points to blend, so it is
            // written as a close.
            out.close();
        }
    }
    return out;
}

// Compares coordinates exactly, without tolerance. Elements without points, such as a close, match
// by kind alone.
bool animPathsEqual(const gfx::Path& a, const gfx::Path& b) {
    const auto& ea = a.elements();
    const auto& eb = b.elements();
    if (ea.size() != eb.size()) return false;
    for (std::size_t i = 0; i < ea.size(); ++i) {
        if (ea[i].index() != eb[i].index()) return false;
        if (const auto* m = std::get_if<gfx::Path::MoveTo>(&ea[i])) {
            if (m->to != std::get<gfx::Path::MoveTo>(eb[i]).to) return false;
        } else if (const auto* l = std::get_if<gfx::Path::LineTo>(&ea[i])) {
            if (l->to != std::get<gfx::Path::LineTo>(eb[i]).to) return false;
        } else if (const auto* c = std::get_if<gfx::Path::CurveTo>(&ea[i])) {
            const auto& d = std::get<gfx::Path::CurveTo>(eb[i]);
            if (c->control1 != d.control1 || c->control2 != d.control2 || c->to != d.to) return false;
        }
    }
    return true;
}

// Applies `op` component-wise to two values of the additive kinds.
template <class Op>
std::optional<AnimValue> animCombine(const AnimValue& a, const AnimValue& b, Op op) {
    // With equal indices, the std::get calls on `b` below cannot throw.
    if (a.index() != b.index()) return std::nullopt;
    if (const auto* x = std::get_if<double>(&a)) return AnimValue(op(*x, std::get<double>(b)));
    if (const auto* p = std::get_if<gfx::Point>(&a)) {
        const auto& q = std::get<gfx::Point>(b);
        return AnimValue(gfx::Point(op(p->x, q.x), op(p->y, q.y)));
    }
    if (const auto* s = std::get_if<gfx::Size>(&a)) {
        const auto& u = std::get<gfx::Size>(b);
        return AnimValue(gfx::Size(op(s->width, u.width), op(s->height, u.height)));
    }
    if (const auto* r = std::get_if<gfx::Rect>(&a)) {
        const auto& v = std::get<gfx::Rect>(b);
        return AnimValue(gfx::Rect(op(r->origin.x, v.origin.x), op(r->origin.y, v.origin.y),
                                   op(r->size.width, v.size.width), op(r->size.height, v.size.height)));
    }
    if (const auto* l = std::get_if<std::vector<double>>(&a)) {
        const auto& m = std::get<std::vector<double>>(b);
        // Lists are combined position by position, so there is no meaningful result for different
        // lengths. Two empty lists give an empty list.
        if (l->size() != m.size()) return std::nullopt;
        std::vector<double> out(l->size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = op((*l)[i], m[i]);
        return AnimValue(std::move(out));
    }
    // Colours, transforms, paths and the other non-additive kinds end up here even when both
    // values are of the same kind.
    return std::nullopt;
}

}  // namespace

std::optional<AnimValue> interpolateAnimValues(const AnimValue& from, const AnimValue& to, double fraction) {
    // The visitor below reads `to` with the type found in `from`, which relies on this check.
    if (from.index() != to.index()) return std::nullopt;
    const double t = fraction;
    return std::visit(
        [&](const auto& a) -> std::optional<AnimValue> {
            using T = std::decay_t<decltype(a)>;
            const T& b = std::get<T>(to);
            if constexpr (std::is_same_v<T, double> || std::is_same_v<T, gfx::Point> || std::is_same_v<T, gfx::Size> ||
                          std::is_same_v<T, gfx::Color> || std::is_same_v<T, gfx::Transform3D>) {
                // The end values are returned as they are, so that neither rounding nor taking a
                // transform or colour apart and rebuilding it can alter them.
                if (t == 0) return AnimValue(a);
                if (t == 1) return AnimValue(b);
                return AnimValue(animLerp(a, b, t));
            } else if constexpr (std::is_same_v<T, gfx::Rect>) {
                if (t == 0) return AnimValue(a);
                if (t == 1) return AnimValue(b);
                return AnimValue(gfx::Rect(animLerp(a.origin, b.origin, t), animLerp(a.size, b.size, t)));
            } else if constexpr (std::is_same_v<T, gfx::Path>) {
                // Blended before the end checks on purpose of order: paths that do not match give
                // none at 0 and 1 too, so a caller gets the same answer for a pair at every
                // fraction. The list branch checks its sizes first for the same effect.
                auto path = animLerp(a, b, t);
                if (!path) return std::nullopt;
                if (t == 0) return AnimValue(a);
                if (t == 1) return AnimValue(b);
                return AnimValue(std::move(*path));
            } else if constexpr (std::is_same_v<T, std::vector<double>> || std::is_same_v<T, std::vector<gfx::Color>>) {
                if (a.size() != b.size()) return std::nullopt;
                if (t == 0) return AnimValue(a);
                if (t == 1) return AnimValue(b);
                T out;
                out.reserve(a.size());
                // Picks the number or the colour overload by element type, so colour lists get the
                // same alpha weighting as single colours.
                for (std::size_t i = 0; i < a.size(); ++i) out.push_back(animLerp(a[i], b[i], t));
                return AnimValue(std::move(out));
            } else {
                return std::nullopt;  // bool, none, images: they switch
            }
        },
        from);
}

std::optional<AnimValue> addAnimValues(const AnimValue& a, const AnimValue& b) {
    // Adding back a difference from subtractAnimValues restores the first operand up to rounding:
    // 30 - 10 = 20, then 20 + 10 = 30.
    return animCombine(a, b, [](double x, double y) { return x + y; });
}

std::optional<AnimValue> subtractAnimValues(const AnimValue& a, const AnimValue& b) {
    // The order of the operands matters: the result is what must be added to `b` to reach `a`.
    return animCombine(a, b, [](double x, double y) { return x - y; });
}

bool animValuesEqual(const AnimValue& a, const AnimValue& b) {
    // Values of different kinds are unequal, not an error, and the check lets std::get below
    // succeed.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, std::monostate>) {
                return true;
            } else if constexpr (std::is_same_v<T, gfx::Path>) {
                return animPathsEqual(x, y);
            } else {
                // Exact comparison: numbers that differ only by rounding count as different, and a
                // NaN is not equal to itself. Lists must also agree in length.
                return x == y;
            }
        },
        a);
}

}  // namespace ui
