#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "gfx/Geometry.h"

namespace gfx {

// Radii of the four corners of a rounded rectangle, in points.
struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    constexpr CornerRadii() = default;
    constexpr CornerRadii(double all) : topLeft(all), topRight(all), bottomRight(all), bottomLeft(all) {}
    constexpr CornerRadii(double tl, double tr, double br, double bl)
        : topLeft(tl), topRight(tr), bottomRight(br), bottomLeft(bl) {}
    friend constexpr bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

enum class FillRule { nonZero, evenOdd };

// A vector path in points (y down), as shape layers and shadow paths hold it.
// A value: copying copies the elements.
class Path {
public:
    struct MoveTo {
        Point to;
    };
    struct LineTo {
        Point to;
    };
    struct CurveTo {
        Point control1, control2, to;
    };
    struct Close {};
    using Element = std::variant<MoveTo, LineTo, CurveTo, Close>;

    Path() = default;
    static Path rect(const Rect& r);
    static Path ellipse(const Rect& r);
    // Radii larger than half a side are reduced so that neighbouring corners
    // meet, keeping their proportions.
    static Path roundedRect(const Rect& r, const CornerRadii& radii);

    void moveTo(Point p);
    // Without a current point, lineTo and curves start a subpath at `p`.
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point to);
    void quadCurveTo(Point control, Point to);
    // Angles in radians from +x; `clockwise` as seen on screen (y down), so
    // clockwise means increasing angle. A line joins the current point to
    // the arc's start.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addRoundedRect(const Rect& r, const CornerRadii& radii);
    void addPath(const Path& other);
    void close();

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    std::optional<Point> currentPoint() const;
    // Smallest rectangle holding every point, control points included; null
    // for an empty path.
    Rect boundingBox() const;
    Path applying(const AffineTransform& t) const;

private:
    std::vector<Element> elements_;
    std::optional<Point> current_;
    std::optional<Point> subpathStart_;
};

}  // namespace gfx
