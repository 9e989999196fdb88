/*
 * Does the arithmetic behind rectangles, 2-D affine matrices and 4x4 layer matrices, returning new
 * values and changing no operand. Rectangle operations test for null before computing, because
 * arithmetic on an infinite origin can turn into NaN, and those that compare edges go through
 * minX(), maxX() and their y twins, so negative sizes need no case of their own. Both matrix types
 * treat a point as a row vector, so a product reads left to right; the *By forms and
 * Parts::composed() are built on the one 2-D product, concatenating().
 */
#include "gfx/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace gfx {

Rect Rect::null() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Infinity compares equal to itself, so two null rectangles are equal; NaN would break that.
    return Rect{inf, inf, 0, 0};
}

double Rect::minX() const {
    // With x = 10 and width = -4 the edges are 6 and 10, and min picks 6.
    return std::min(origin.x, origin.x + size.width);
}
double Rect::maxX() const {
    return std::max(origin.x, origin.x + size.width);
}
double Rect::midX() const {
    return origin.x + size.width / 2;
}
double Rect::minY() const {
    return std::min(origin.y, origin.y + size.height);
}
double Rect::maxY() const {
    return std::max(origin.y, origin.y + size.height);
}
double Rect::midY() const {
    return origin.y + size.height / 2;
}
double Rect::width() const {
    return std::abs(size.width);
}
double Rect::height() const {
    return std::abs(size.height);
}

bool Rect::isNull() const {
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool Rect::isEmpty() const {
    return isNull() || size.width == 0 || size.height == 0;
}

Rect Rect::standardized() const {
    if (isNull()) return null();
    return Rect{minX(), minY(), width(), height()};
}

Rect Rect::integral() const {
    if (isNull()) return null();
    const double x0 = std::floor(minX());
    const double y0 = std::floor(minY());
    // The size comes from the rounded edges, not the rounded width: edges 0.5 and 2.2 give 0 and
    // 3, while rounding the width 1.7 up to 2 would miss the right edge.
    return Rect{x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
}

Rect Rect::offsetBy(double dx, double dy) const {
    if (isNull()) return null();
    return Rect{origin.x + dx, origin.y + dy, size.width, size.height};
}

Rect Rect::insetBy(double dx, double dy) const {
    if (isNull()) return null();
    // Standardised first, so that a positive dx moves both edges inward even when the stored width
    // is negative.
    const Rect s = standardized();
    const double w = s.size.width - 2 * dx;
    const double h = s.size.height - 2 * dy;
    // Exactly zero is kept: width 10 with dx = 5 gives an empty rectangle that is not null.
    if (w < 0 || h < 0) return null();
    return Rect{s.origin.x + dx, s.origin.y + dy, w, h};
}

Rect Rect::inset(const EdgeInsets& insets) const {
    if (isNull()) return null();
    return Rect{origin.x + insets.left, origin.y + insets.top, size.width - insets.horizontal(),
                size.height - insets.vertical()};
}

Rect Rect::union_(const Rect& other) const {
    if (isNull()) return other.standardized();
    // Only null is ignored: an empty rectangle at (0, 0) still stretches the union to that point.
    if (other.isNull()) return standardized();
    const double x0 = std::min(minX(), other.minX());
    const double y0 = std::min(minY(), other.minY());
    return Rect{x0, y0, std::max(maxX(), other.maxX()) - x0, std::max(maxY(), other.maxY()) - y0};
}

Rect Rect::intersection(const Rect& other) const {
    if (isNull() || other.isNull()) return null();
    const double x0 = std::max(minX(), other.minX());
    const double y0 = std::max(minY(), other.minY());
    const double x1 = std::min(maxX(), other.maxX());
    const double y1 = std::min(maxY(), other.maxY());
    if (x1 < x0 || y1 < y0) return null();
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool Rect::intersects(const Rect& other) const {
    return !intersection(other).isEmpty();
}

bool Rect::contains(Point p) const {
    if (isNull()) return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& other) const {
    if (isNull() || other.isNull()) return false;
    // Max edges may coincide here, unlike in the point test, so a non-null rectangle contains
    // itself.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

Rect Rect::applying(const AffineTransform& t) const {
    if (isNull()) return null();
    const Point corners[4] = {t.apply(Point{minX(), minY()}), t.apply(Point{maxX(), minY()}),
                              t.apply(Point{minX(), maxY()}), t.apply(Point{maxX(), maxY()})};
    // Starts from a real corner; starting from zero would stretch the box to the coordinate
    // origin.
    double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::rotation(double angle) {
    const double s = std::sin(angle);
    const double co = std::cos(angle);
    return {co, s, -s, co, 0, 0};
}

AffineTransform::Parts AffineTransform::decomposed() const {
    Parts p;
    // Row (a, b) is where the unit x vector lands: its length is sx and its direction the
    // rotation. sx is never negative, so a mirror shows in sy: scale(-1, 1) becomes sx = 1, sy =
    // -1 and a half turn.
    p.sx = std::hypot(a, b);
    p.rotation = std::atan2(b, a);
    // The determinant equals sx * sy, so dividing keeps the sign of sy. With sx zero only the
    // length of the second row is left to use.
    p.sy = p.sx == 0 ? std::hypot(c, d) : (a * d - b * c) / p.sx;
    p.tx = tx;
    p.ty = ty;
    return p;
}

AffineTransform AffineTransform::Parts::composed() const {
    // Translation comes last so that tx and ty are neither scaled nor rotated.
    return AffineTransform::scale(sx, sy)
        .concatenating(AffineTransform::rotation(rotation))
        .concatenating(AffineTransform::translation(tx, ty));
}

AffineTransform AffineTransform::concatenating(const AffineTransform& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::translatedBy(double x, double y) const {
    // The new step goes on the left and acts on points first: scale(2, 2).translatedBy(10, 0) ends
    // with tx = 20.
    return translation(x, y).concatenating(*this);
}

AffineTransform AffineTransform::scaledBy(double sx, double sy) const {
    return scale(sx, sy).concatenating(*this);
}

AffineTransform AffineTransform::rotatedBy(double angle) const {
    return rotation(angle).concatenating(*this);
}

bool AffineTransform::isInvertible() const {
    const double det = a * d - b * c;
    // The finite test also rejects entries that are NaN or overflow the products.
    return det != 0 && std::isfinite(det);
}

AffineTransform AffineTransform::inverted() const {
    if (!isInvertible()) return *this;
    const double det = a * d - b * c;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The old offset goes through the inverted matrix and is negated: scale 2 with tx = 10 inverts
    // to scale 0.5 with tx = -5, so 3 maps to 16 and back to 3.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Point AffineTransform::apply(Point p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Size AffineTransform::apply(Size s) const {
    return {a * s.width + c * s.height, b * s.width + d * s.height};
}

Transform3D Transform3D::fromAffine(const AffineTransform& t) {
    Transform3D r;
    r.m[0] = {t.a, t.b, 0, 0};
    r.m[1] = {t.c, t.d, 0, 0};
    r.m[2] = {0, 0, 1, 0};
    r.m[3] = {t.tx, t.ty, 0, 1};
    return r;
}

bool Transform3D::isAffine() const {
    // Compared exactly, so a rounding residue in any of these entries makes the answer false.
    return m[0][2] == 0 && m[0][3] == 0 && m[1][2] == 0 && m[1][3] == 0 && m[2][0] == 0 && m[2][1] == 0 &&
           m[2][2] == 1 && m[2][3] == 0 && m[3][2] == 0 && m[3][3] == 1;
}

AffineTransform Transform3D::affine() const {
    // Drops the z row and the z and perspective columns without checking them.
    return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]};
}

Transform3D Transform3D::concatenating(const Transform3D& other) const {
    Transform3D r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * other.m[k][j];
            r.m[i][j] = sum;
        }
    }
    return r;
}

std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << "(" << s.width << " x " << s.height << ")";
}

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    if (r.isNull()) return os << "(null)";
    // Prints the stored size, so a negative width stays visible.
    return os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}

std::ostream& operator<<(std::ostream& os, const EdgeInsets& e) {
    return os << "{" << e.top << ", " << e.left << ", " << e.bottom << ", " << e.right << "}";
}

std::ostream& operator<<(std::ostream& os, const AffineTransform& t) {
    return os << "[" << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ", " << t.tx << ", " << t.ty << "]";
}

}  // namespace gfx
