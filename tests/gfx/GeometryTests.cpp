/*
 * Pins down the conventions of the geometry types by feeding them small literal values and
 * comparing the results with ones worked out by hand. The rectangle cases settle how negative,
 * null, empty and touching rectangles differ. The affine cases settle the order in which combined
 * transforms act, then check inversion and decomposition by sending points through the result. The
 * last case carries affine maps into the 3D matrix form and back. Results that pass through sines
 * and cosines are compared within a tolerance, most others exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gfx/Geometry.h"

using gfx::AffineTransform;
using gfx::EdgeInsets;
using gfx::Point;
using gfx::Rect;
using gfx::Size;
using gfx::Transform3D;

namespace {

// The tolerance is absolute and applies to each axis. A failure is reported at these lines, not
// the caller's, so both points are printed to tell which check failed.
void expectPointNear(const Point& a, const Point& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, 1e-9) << a << " vs " << b;
}

TEST(RectTest, NegativeSizesAreStandardisedByAccessors) {
    // A negative size extends back from the origin: x runs from 10 - 4 = 6 to 10, y from 20 - 6 =
    // 14 to 20.
    const Rect r{10, 20, -4, -6};
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.minY(), 14);
    EXPECT_EQ(r.maxY(), 20);
    EXPECT_EQ(r.midX(), 8);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.standardized(), (Rect{6, 14, 4, 6}));
}

TEST(RectTest, UnionIgnoresNullAndCoversBoth) {
    EXPECT_EQ((Rect{0, 0, 10, 10}).union_(Rect{20, 5, 5, 20}), (Rect{0, 0, 25, 25}));
    // Null adds nothing to a union. Were it treated as a zero rectangle at the origin, this would
    // give {0, 0, 4, 6}.
    EXPECT_EQ(Rect::null().union_(Rect{1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
    EXPECT_TRUE(Rect::null().union_(Rect::null()).isNull());
}

TEST(RectTest, IntersectionIsNullWhenApartAndZeroSidedWhenTouching) {
    EXPECT_EQ((Rect{0, 0, 10, 10}).intersection(Rect{5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
    EXPECT_TRUE((Rect{0, 0, 10, 10}).intersection(Rect{11, 0, 5, 5}).isNull());
    // The shared edge at x = 10 gives a rectangle of width 0 and height 5: empty, yet not null.
    // intersects() still answers false for it.
    const Rect touching = (Rect{0, 0, 10, 10}).intersection(Rect{10, 0, 5, 5});
    EXPECT_FALSE(touching.isNull());
    EXPECT_TRUE(touching.isEmpty());
    EXPECT_FALSE((Rect{0, 0, 10, 10}).intersects(Rect{10, 0, 5, 5}));
    EXPECT_TRUE((Rect{0, 0, 10, 10}).intersects(Rect{9, 0, 5, 5}));
}

TEST(RectTest, ContainsIsHalfOpen) {
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains(Point{0, 0}));
    EXPECT_TRUE(r.contains(Point{9.99, 9.99}));
    EXPECT_FALSE(r.contains(Point{10, 5}));
    EXPECT_TRUE(r.contains(Rect{0, 0, 10, 10}));
    // The right edge is 5 + 6 = 11, past 10.
    EXPECT_FALSE(r.contains(Rect{5, 5, 6, 1}));
    EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
}

TEST(RectTest, InsetOffsetAndIntegral) {
    EXPECT_EQ((Rect{0, 0, 10, 10}).insetBy(2, 3), (Rect{2, 3, 6, 4}));
    // Insetting both sides by 6 would leave a width of 10 - 12 = -2, which becomes null instead of
    // being standardised as a negative size.
    EXPECT_TRUE((Rect{0, 0, 10, 10}).insetBy(6, 0).isNull());
    EXPECT_EQ((Rect{0, 0, 10, 10}).insetBy(-1, -1), (Rect{-1, -1, 12, 12}));
    // The insets run top, left, bottom, right: width 100 - 2 - 4 = 94, height 50 - 1 - 3 = 46.
    EXPECT_EQ((Rect{0, 0, 100, 50}).inset(EdgeInsets{1, 2, 3, 4}), (Rect{2, 1, 94, 46}));
    EXPECT_EQ((Rect{1, 2, 3, 4}).offsetBy(10, 20), (Rect{11, 22, 3, 4}));
    // Edges are rounded outward, not the size: y spans 1.2 to 5.1, so 1 to 6, a height of 5
    // although 3.9 alone would round to 4.
    EXPECT_EQ((Rect{0.5, 1.2, 2.1, 3.9}).integral(), (Rect{0, 1, 3, 5}));
    EXPECT_EQ((Rect{-0.5, -0.5, 1, 1}).integral(), (Rect{-1, -1, 2, 2}));
    EXPECT_TRUE(Rect::null().offsetBy(1, 1).isNull());
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_TRUE((Rect{0, 0, 0, 5}).isEmpty());
    EXPECT_FALSE((Rect{0, 0, 0, 5}).isNull());
}

TEST(AffineTransformTest, ConcatenationAppliesLeftFirst) {
    const auto scaleThenMove = AffineTransform::scale(2, 3).concatenating(AffineTransform::translation(10, 20));
    EXPECT_EQ(scaleThenMove.apply(Point{1, 1}), (Point{12, 23}));
    // The *By forms work in the receiver's coordinates: translate, then scale.
    const auto scaledThenTranslatedBy = AffineTransform::scale(2, 3).translatedBy(10, 20);
    // The point moves to (11, 21) first and is then scaled to (22, 63).
    EXPECT_EQ(scaledThenTranslatedBy.apply(Point{1, 1}), (Point{22, 63}));
}

TEST(AffineTransformTest, RotationTurnsXTowardY) {
    expectPointNear(AffineTransform::rotation(std::numbers::pi / 2).apply(Point{1, 0}), Point{0, 1});
    expectPointNear(AffineTransform::identity().rotatedBy(std::numbers::pi).apply(Point{1, 2}), Point{-1, -2});
}

TEST(AffineTransformTest, InvertUndoesAndSingularStaysAsIs) {
    const auto t = AffineTransform::rotation(0.3).scaledBy(2, 5).translatedBy(7, -3);
    const Point p{3.5, -8};
    expectPointNear(t.inverted().apply(t.apply(p)), p);
    const auto singular = AffineTransform::scale(0, 1);
    EXPECT_FALSE(singular.isInvertible());
    // A singular transform comes back unchanged, so only isInvertible() tells a caller that
    // nothing was undone.
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(AffineTransformTest, PartsRoundTripScaleRotationAndTranslation) {
    struct Case {
        AffineTransform::Parts parts;
    };
    for (const Case& c : {Case{{1, 1, 0, 0, 0}}, Case{{2, 0.5, 0.7, 10, -4}}, Case{{-1.5, 3, -2.0, 0, 8}},
                          Case{{0, 2, 0, 1, 1}}}) {
        const AffineTransform t = c.parts.composed();
        // Compared by where points land, since parts are not unique: scales -1.5 and 3 turned by
        // -2 equal scales 1.5 and -3 turned by pi - 2.
        const AffineTransform back = t.decomposed().composed();
        for (const Point p : {Point{1, 0}, Point{0, 1}, Point{3, -2}}) expectPointNear(back.apply(p), t.apply(p));
    }
    const auto parts = (AffineTransform::Parts{2, 3, 0.5, 7, -1}).composed().decomposed();
    EXPECT_NEAR(parts.sx, 2, 1e-12);
    EXPECT_NEAR(parts.sy, 3, 1e-12);
    EXPECT_NEAR(parts.rotation, 0.5, 1e-12);
    EXPECT_EQ(parts.tx, 7);
    EXPECT_EQ(parts.ty, -1);
}

TEST(AffineTransformTest, RectBoundingBoxAndSizeIgnoreTranslation) {
    const auto t = AffineTransform::rotation(std::numbers::pi / 2).concatenating(AffineTransform::translation(5, 0));
    // The quarter turn sends (x, y) to (-y, x), so x spans -4 to 0 and y 0 to 10; moving by 5 puts
    // x at 1 to 5.
    const Rect r = Rect{0, 0, 10, 4}.applying(t);
    EXPECT_NEAR(r.minX(), 1, 1e-9);
    EXPECT_NEAR(r.minY(), 0, 1e-9);
    EXPECT_NEAR(r.width(), 4, 1e-9);
    EXPECT_NEAR(r.height(), 10, 1e-9);
    EXPECT_EQ(AffineTransform::translation(5, 5).apply(Size{3, 4}), (Size{3, 4}));
}

TEST(Transform3DTest, AffineRoundTripAndConcatenationMatch) {
    const auto a = AffineTransform::scale(2, 3).translatedBy(4, 5);
    const auto b = AffineTransform::rotation(0.7);
    const Transform3D t = Transform3D::fromAffine(a);
    EXPECT_TRUE(t.isAffine());
    EXPECT_EQ(t.affine(), a);
    EXPECT_TRUE(Transform3D::fromAffine(AffineTransform::identity()).isIdentity());
    const AffineTransform viaMatrix = t.concatenating(Transform3D::fromAffine(b)).affine();
    const AffineTransform direct = a.concatenating(b);
    expectPointNear(viaMatrix.apply(Point{1, 2}), direct.apply(Point{1, 2}));
    Transform3D perspective;
    // A 2D affine map has no place for this entry, so affine() could not carry it.
    perspective.m[2][3] = -1.0 / 500;
    EXPECT_FALSE(perspective.isAffine());
}

}  // namespace
