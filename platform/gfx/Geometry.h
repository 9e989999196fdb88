#pragma once

#include <array>
#include <iosfwd>

namespace gfx {

// Everything is in points, as doubles. Pixels appear only where a bitmap is
// involved (Image, Canvas), through an explicit scale.

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double px, double py) : x(px), y(py) {}
    static constexpr Point zero() { return {}; }

    friend constexpr bool operator==(const Point&, const Point&) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    static constexpr Size zero() { return {}; }

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets;
struct AffineTransform;

// A rectangle as the platform keeps it: origin plus a size that may be
// negative. The min/max/width/height accessors work on the standardised
// rectangle. The null rectangle (origin at infinity) is what a failed
// intersection gives; it is also empty. Every operation on null gives null.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}
    static constexpr Rect zero() { return {}; }
    static Rect null();

    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    double width() const;   // |size.width|
    double height() const;  // |size.height|

    bool isNull() const;
    // Null, or zero width or height.
    bool isEmpty() const;

    // Same area with a non-negative size.
    Rect standardized() const;
    // Smallest rectangle with whole-number edges that contains this one.
    Rect integral() const;
    Rect offsetBy(double dx, double dy) const;
    // Moves every edge inward by dx / dy (negative grows). A rectangle that
    // would get a negative size becomes null.
    Rect insetBy(double dx, double dy) const;
    // Edge-inset form: origin moves by (left, top), size shrinks by the sums.
    // The size may go negative, as the platform allows.
    Rect inset(const EdgeInsets& insets) const;
    // Smallest rectangle holding both; a null side is ignored.
    Rect union_(const Rect& other) const;
    // Common area; null when the rectangles do not meet. Rectangles that only
    // touch give a rectangle with a zero side (not null).
    Rect intersection(const Rect& other) const;
    // True when the common area is not empty.
    bool intersects(const Rect& other) const;
    // Half-open: the min edges are inside, the max edges are not.
    bool contains(Point p) const;
    bool contains(const Rect& other) const;
    // Bounding box of the four transformed corners.
    Rect applying(const AffineTransform& t) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double t, double l, double b, double r) : top(t), left(l), bottom(b), right(r) {}
    static constexpr EdgeInsets zero() { return {}; }

    constexpr double horizontal() const { return left + right; }
    constexpr double vertical() const { return top + bottom; }

    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// The platform's 2-D affine matrix:
//   x' = a*x + c*y + tx
//   y' = b*x + d*y + ty
// `t1.concatenating(t2)` applies t1 first, then t2. The *By forms prepend
// their step, so `t.translatedBy(...)` translates in t's own coordinates.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Angle in radians; positive turns +x toward +y (clockwise on a screen
    // whose y axis points down).
    static AffineTransform rotation(double angle);

    bool isIdentity() const { return *this == AffineTransform{}; }
    AffineTransform concatenating(const AffineTransform& other) const;
    AffineTransform translatedBy(double x, double y) const;
    AffineTransform scaledBy(double sx, double sy) const;
    AffineTransform rotatedBy(double angle) const;
    // A singular matrix cannot be inverted; it is returned unchanged, as the
    // platform does.
    AffineTransform inverted() const;
    bool isInvertible() const;

    Point apply(Point p) const;
    // Sizes ignore translation.
    Size apply(Size s) const;
    Rect apply(const Rect& r) const { return r.applying(*this); }

    // The transform as scale, then rotation, then translation: the parts
    // layers read and animate one by one. A shear cannot be expressed and is
    // lost; composing the parts of any scale-rotate-translate transform
    // gives it back.
    struct Parts {
        double sx = 1, sy = 1, rotation = 0, tx = 0, ty = 0;
        AffineTransform composed() const;
    };
    Parts decomposed() const;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

// A 4x4 layer transform in the platform's row-vector layout (m[row][col],
// translation in row 3). Only what layers need: made from an affine
// transform, combined, and flattened back when it is affine.
struct Transform3D {
    std::array<std::array<double, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    static Transform3D identity() { return {}; }
    static Transform3D fromAffine(const AffineTransform& t);

    bool isIdentity() const { return *this == Transform3D{}; }
    // True when the matrix only acts in the x-y plane without perspective.
    bool isAffine() const;
    // The x-y part; meaningful when isAffine().
    AffineTransform affine() const;
    // Applies this one first, then `other`.
    Transform3D concatenating(const Transform3D& other) const;

    friend bool operator==(const Transform3D&, const Transform3D&) = default;
};

// Printing, for test failure messages and tree dumps.
std::ostream& operator<<(std::ostream& os, const Point& p);
std::ostream& operator<<(std::ostream& os, const Size& s);
std::ostream& operator<<(std::ostream& os, const Rect& r);
std::ostream& operator<<(std::ostream& os, const EdgeInsets& e);
std::ostream& operator<<(std::ostream& os, const AffineTransform& t);

}  // namespace gfx
