// Trimming paths by arc length (shape layers' strokeStart / strokeEnd).

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "ui/RenderPathTrim.h"

namespace ui_render_trim_tests {

// "M x y", "L x y", "C ... x y", "Z", coordinates rounded to 1e-3, so that
// expectations read as the path they describe.
std::string describe(const gfx::Path& path) {
    std::ostringstream out;
    auto num = [&](double v) {
        const double r = std::round(v * 1000) / 1000;
        out << ' ' << (r == 0 ? 0.0 : r);
    };
    bool first = true;
    for (const auto& e : path.elements()) {
        if (!first) out << ' ';
        first = false;
        if (const auto* m = std::get_if<gfx::Path::MoveTo>(&e)) {
            out << 'M';
            num(m->to.x), num(m->to.y);
        } else if (const auto* l = std::get_if<gfx::Path::LineTo>(&e)) {
            out << 'L';
            num(l->to.x), num(l->to.y);
        } else if (const auto* c = std::get_if<gfx::Path::CurveTo>(&e)) {
            out << 'C';
            num(c->control1.x), num(c->control1.y), num(c->control2.x), num(c->control2.y), num(c->to.x), num(c->to.y);
        } else {
            out << 'Z';
        }
    }
    return out.str();
}

gfx::Path square() {
    return gfx::Path::rect({0, 0, 100, 100});
}  // length 400, clockwise from the origin

gfx::Path twoLines() {
    gfx::Path p;
    p.moveTo({0, 0});
    p.lineTo({30, 0});
    p.moveTo({0, 10});
    p.lineTo({0, 10});  // no length
    p.lineTo({70, 10});
    return p;  // length 100
}

TEST(UiRenderPathTrim, PiecesOfStraightPaths) {
    struct Case {
        const char* name;
        gfx::Path path;
        double start, end;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"whole path, close kept", square(), 0, 1, "M 0 0 L 100 0 L 100 100 L 0 100 Z"},
        {"first half", square(), 0, 0.5, "M 0 0 L 100 0 L 100 100"},
        {"middle, cut inside edges", square(), 0.125, 0.375, "M 50 0 L 100 0 L 100 50"},
        {"closing line as a line", square(), 0.75, 1, "M 0 100 L 0 0"},
        {"end of the closing line", square(), 0.9, 1, "M 0 40 L 0 0"},
        {"empty range", square(), 0.4, 0.4, ""},
        {"reversed range", square(), 0.7, 0.2, ""},
        {"clamped below and above", square(), -3, 7, "M 0 0 L 100 0 L 100 100 L 0 100 Z"},
        {"NaN start reads as 0", square(), std::nan(""), 0.25, "M 0 0 L 100 0"},
        {"across two subpaths", twoLines(), 0.2, 0.5, "M 20 0 L 30 0 M 0 10 L 20 10"},
        {"second subpath whole, as it was", twoLines(), 0.3, 1, "M 0 10 L 0 10 L 70 10"},
        {"boundary between subpaths", twoLines(), 0, 0.3, "M 0 0 L 30 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(ui::trimPath(c.path, c.start, c.end)), c.expected) << c.name;
}

TEST(UiRenderPathTrim, PathsWithoutLengthTrimToNothing) {
    gfx::Path dot;
    dot.moveTo({5, 5});
    dot.lineTo({5, 5});
    EXPECT_EQ(ui::pathLength(dot), 0);
    EXPECT_TRUE(ui::trimPath(dot, 0, 0.5).isEmpty());
    EXPECT_TRUE(ui::trimPath(gfx::Path{}, 0.1, 0.9).isEmpty());
    EXPECT_EQ(ui::pathLength(gfx::Path{}), 0);
}

// Curves are cut by arc length, not by parameter, and stay curves.
TEST(UiRenderPathTrim, CirclesAreCutWhereTheirLengthSays) {
    const double r = 50;
    const gfx::Path circle = gfx::Path::ellipse({0, 0, 2 * r, 2 * r});  // from (100, 50), clockwise
    // Four cubic quarters approximate a circle to within 0.03 %.
    EXPECT_NEAR(ui::pathLength(circle), 2 * M_PI * r, 2 * M_PI * r * 3e-4);

    struct Case {
        double start, end;
        double startAngle, endAngle;  // degrees, clockwise from +x on screen
    };
    const std::vector<Case> cases = {
        {0, 0.5, 0, 180},
        {0.25, 0.75, 90, 270},
        {0.1, 0.2, 36, 72},
        {0.6, 0.95, 216, 342},
    };
    for (const Case& c : cases) {
        const gfx::Path piece = ui::trimPath(circle, c.start, c.end);
        const auto& elements = piece.elements();
        ASSERT_FALSE(elements.empty());
        const auto* move = std::get_if<gfx::Path::MoveTo>(&elements.front());
        const auto* last = std::get_if<gfx::Path::CurveTo>(&elements.back());
        ASSERT_TRUE(move && last) << describe(piece);
        for (std::size_t i = 1; i < elements.size(); ++i)
            EXPECT_TRUE(std::holds_alternative<gfx::Path::CurveTo>(elements[i]));
        auto onCircle = [&](double degrees) {
            const double a = degrees * M_PI / 180;
            return gfx::Point{r + r * std::cos(a), r + r * std::sin(a)};
        };
        const gfx::Point from = onCircle(c.startAngle), to = onCircle(c.endAngle);
        // The cubic quarters are not exact circles: the angle of a point a
        // given length along is off by at most about 0.1 degree here.
        EXPECT_NEAR(move->to.x, from.x, 0.1) << c.start;
        EXPECT_NEAR(move->to.y, from.y, 0.1) << c.start;
        EXPECT_NEAR(last->to.x, to.x, 0.1) << c.end;
        EXPECT_NEAR(last->to.y, to.y, 0.1) << c.end;
        EXPECT_NEAR(ui::pathLength(piece), (c.end - c.start) * ui::pathLength(circle), 1e-3);
    }
}

}  // namespace ui_render_trim_tests
