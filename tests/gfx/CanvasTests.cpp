#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <utility>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Error.h"
#include "gfx/TextLayout.h"

using gfx::Canvas;
using gfx::Color;
using gfx::Image;
using gfx::Path;
using gfx::Rect;

namespace {

using Pixel = Image::Pixel;

bool pixelClose(Pixel p, Pixel q, int tolerance = 1) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance &&
           std::abs(p.a - q.a) <= tolerance;
}

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kNone{0, 0, 0, 0};

TEST(CanvasTest, FillsInPointsAtTheCanvasScale) {
    Canvas canvas({10, 5}, 3);
    EXPECT_EQ(canvas.pixelWidth(), 30);
    EXPECT_EQ(canvas.pixelHeight(), 15);
    canvas.fillRect(Rect{2, 1, 3, 2}, Color::red());
    const Image image = canvas.makeImage();
    EXPECT_EQ(image.scale(), 3);
    EXPECT_EQ(image.size(), (gfx::Size{10, 5}));
    EXPECT_EQ(image.pixelAt(6, 3), kRed);    // (2, 1) points
    EXPECT_EQ(image.pixelAt(14, 8), kRed);   // (4.67, 2.67) points
    EXPECT_EQ(image.pixelAt(15, 9), kNone);  // (5, 3): just outside
    EXPECT_EQ(image.pixelAt(5, 3), kNone);
}

TEST(CanvasTest, TransformsClipsAndAlphaCompose) {
    Canvas canvas({20, 20}, 1);
    canvas.fillRect(Rect{0, 0, 20, 20}, Color::white());
    canvas.save();
    canvas.translate(10, 10);
    canvas.rotate(std::numbers::pi / 2);  // +x now points down
    canvas.fillRect(Rect{0, 0, 5, 2}, Color::blue());
    canvas.restore();
    canvas.save();
    canvas.clipToRect(Rect{0, 0, 5, 20});
    canvas.setAlpha(0.5);
    canvas.fillRect(Rect{0, 15, 20, 5}, Color::red());
    canvas.restore();
    const Image image = canvas.makeImage();
    EXPECT_EQ(image.pixelAt(9, 13), kBlue);  // x in [8, 10), y in [10, 15)
    EXPECT_EQ(image.pixelAt(11, 13), kWhite);
    EXPECT_TRUE(pixelClose(image.pixelAt(2, 17), Pixel{255, 127, 127, 255}, 1));  // half red over white
    EXPECT_EQ(image.pixelAt(7, 17), kWhite);                                      // clipped away
    EXPECT_EQ(canvas.alpha(), 1);                                                 // restored
}

TEST(CanvasTest, RoundedCornersStrokesAndDashes) {
    Canvas canvas({40, 40}, 1);
    canvas.fillPath(Path::roundedRect(Rect{0, 0, 40, 20}, gfx::CornerRadii{10, 0, 0, 0}), Color::red());
    gfx::StrokeStyle dashed;
    dashed.width = 4;
    dashed.dash = {5, 5};
    Path line;
    line.moveTo({0, 30});
    line.lineTo({40, 30});
    canvas.strokePath(line, Color::blue(), dashed);
    const Image image = canvas.makeImage();
    EXPECT_EQ(image.pixelAt(0, 0), kNone);  // rounded top-left corner
    EXPECT_EQ(image.pixelAt(39, 0), kRed);  // square top-right corner
    EXPECT_EQ(image.pixelAt(20, 10), kRed);
    EXPECT_EQ(image.pixelAt(2, 30), kBlue);  // first dash
    EXPECT_EQ(image.pixelAt(7, 30), kNone);  // first gap
    EXPECT_EQ(image.pixelAt(12, 30), kBlue);
    EXPECT_EQ(image.pixelAt(2, 33), kNone);  // beyond half the width
}

TEST(CanvasTest, GradientsRunFromStartToEndColour) {
    Canvas canvas({100, 10}, 1);
    canvas.drawLinearGradient({{Color::red(), Color::blue()}, {}}, {0, 0}, {100, 0});
    const Image image = canvas.makeImage();
    EXPECT_TRUE(pixelClose(image.pixelAt(0, 5), kRed, 3));
    EXPECT_TRUE(pixelClose(image.pixelAt(99, 5), kBlue, 3));
    EXPECT_TRUE(pixelClose(image.pixelAt(50, 5), Pixel{127, 0, 127, 255}, 3));

    Canvas radial({20, 20}, 1);
    radial.drawRadialGradient({{Color::white(), Color::black()}, {0, 1}}, {10, 10}, 0, {10, 10}, 10);
    const Image r = radial.makeImage();
    EXPECT_GT(r.pixelAt(10, 10).r, 230);  // pixel centre 0.7 from the middle
    EXPECT_LT(r.pixelAt(0, 0).r, 5);      // beyond the end circle the end colour continues
}

TEST(CanvasTest, ShadowFallsAtTheOffsetBlurredAndRepeatsExactly) {
    auto draw = [] {
        Canvas canvas({60, 60}, 2);
        canvas.setShadow({Color::black(), {0, 10}, 4});
        canvas.fillRect(Rect{10, 10, 30, 20}, Color::red());
        return canvas.makeImage();
    };
    const Image image = draw();
    EXPECT_EQ(image.pixelAt(50, 40), kRed);     // the shape itself, on top
    const Pixel below = image.pixelAt(50, 70);  // (25, 35): shadow only
    EXPECT_EQ(below.r, 0);
    EXPECT_GT(below.a, 200);
    const Pixel edge = image.pixelAt(50, 80);  // (25, 40): the shadow's blurred edge
    EXPECT_GT(edge.a, 40);
    EXPECT_LT(edge.a, 215);
    EXPECT_EQ(image.pixelAt(50, 110).a, 0);        // (25, 55): past the blur
    EXPECT_EQ(image.pngData(), draw().pngData());  // same input, same pixels
}

TEST(CanvasTest, ImagesAreDrawnOrientedIntoTheirRect) {
    // Stored 2 x 1: red, blue. Turned right, red is on top.
    const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 0, 255, 255};
    const Image strip = Image::fromRGBA(2, 1, rgba, 1, Image::Orientation::right);
    Canvas canvas({10, 20}, 1);
    canvas.drawImage(strip, Rect{0, 0, 10, 20});
    const Image image = canvas.makeImage();
    EXPECT_EQ(image.pixelAt(5, 2), kRed);
    EXPECT_EQ(image.pixelAt(5, 17), kBlue);
}

// A picture shown a pixel for a pixel starts on a whole pixel, however its
// rect falls: its pixels come out as they are, not blended with their
// neighbours. A picture drawn larger is still filtered where it lands.
TEST(CanvasTest, APictureShownAtItsOwnSizeStartsOnAWholePixel) {
    // 2 x 2 pixels at scale 2 (one point): red and blue columns.
    const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255};
    const Image picture = Image::fromRGBA(2, 2, rgba, 2);
    struct Case {
        double x, y;
        int column, row;  // where the red column lands
    };
    for (const Case c : {Case{1.25, 1.0, 3, 2}, Case{1.2, 0.8, 2, 2}, Case{0.75, 1.25, 2, 3}, Case{1.0, 1.0, 2, 2}}) {
        Canvas canvas({4, 4}, 2);
        canvas.drawImage(picture, Rect{c.x, c.y, 1, 1});
        const Image image = canvas.makeImage();
        EXPECT_EQ(image.pixelAt(c.column, c.row), kRed) << c.x << ", " << c.y;
        EXPECT_EQ(image.pixelAt(c.column + 1, c.row + 1), kBlue) << c.x << ", " << c.y;
        EXPECT_EQ(image.pixelAt(c.column - 1, c.row), kNone) << c.x << ", " << c.y;
        EXPECT_EQ(image.pixelAt(c.column + 2, c.row), kNone) << c.x << ", " << c.y;
    }
    Canvas larger({4, 4}, 2);
    larger.drawImage(picture, Rect{0.25, 0, 3, 3});
    const Pixel between = larger.makeImage().pixelAt(3, 2);
    EXPECT_GT(between.r, 0);
    EXPECT_GT(between.b, 0);
}

// A picture drawn larger whose middle is one colour (a blurred strip) gives
// the pixels it gives with a dot in its middle, away from the dot: its plain
// part is filtered from that colour alone, whichever way it is drawn.
TEST(CanvasTest, APictureDrawnLargerWithAPlainMiddleGivesTheFilteredPixels) {
    constexpr int kWidth = 40, kHeight = 20, kRamp = 5;
    auto picture = [&](std::uint8_t alpha, bool dot) {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int edge = std::min({x, y, kWidth - 1 - x, kHeight - 1 - y});
                const bool middle = dot && x == kWidth / 2 && y == kHeight / 2;
                const auto a = static_cast<std::uint8_t>(edge >= kRamp ? alpha : alpha * (edge + 1) / (kRamp + 1));
                rgba.insert(rgba.end(), {std::uint8_t(middle ? 250 : 20), 160, std::uint8_t(middle ? 10 : 150), a});
            }
        }
        return Image::fromRGBA(kWidth, kHeight, rgba);
    };
    struct Case {
        double scale;
        Rect rect;
        std::uint8_t alpha;
    };
    for (const Case c :
         {Case{3, {1.3, 2.7, 40, 20}, 255}, Case{3, {0, 0, 52, 31}, 140}, Case{2, {0.25, 0.5, 80, 30}, 200}}) {
        auto draw = [&](bool dot) {
            Canvas canvas({90, 40}, c.scale);
            for (int stripe = 0; stripe < 9; ++stripe) {
                canvas.fillRect(Rect{stripe * 10.0, 0, 5, 40}, Color(0.9, 0.2 + stripe * 0.05, 0.3));
            }
            canvas.drawImage(picture(c.alpha, dot), c.rect);
            return canvas.makeImage();
        };
        const Image plain = draw(false), dotted = draw(true);
        // The dot reaches a picture pixel around it, drawn larger.
        const double kx = c.rect.width() / kWidth * c.scale, ky = c.rect.height() / kHeight * c.scale;
        const double dotX = (c.rect.minX() * c.scale) + (kWidth / 2 + 0.5) * kx;
        const double dotY = (c.rect.minY() * c.scale) + (kHeight / 2 + 0.5) * ky;
        int compared = 0;
        for (int y = 0; y < plain.pixelHeight(); ++y) {
            for (int x = 0; x < plain.pixelWidth(); ++x) {
                if (std::abs(x + 0.5 - dotX) < 2.5 * kx && std::abs(y + 0.5 - dotY) < 2.5 * ky) continue;
                ASSERT_EQ(plain.pixelAt(x, y), dotted.pixelAt(x, y)) << x << ", " << y << " at scale " << c.scale;
                ++compared;
            }
        }
        EXPECT_GT(compared, plain.pixelWidth() * plain.pixelHeight() / 2);
    }
}

TEST(CanvasTest, TransparencyLayerComposesOnceWithItsAlpha) {
    Canvas canvas({10, 10}, 1);
    canvas.fillRect(Rect{0, 0, 10, 10}, Color::white());
    canvas.setAlpha(0.5);
    canvas.beginTransparencyLayer();
    canvas.fillRect(Rect{0, 0, 10, 10}, Color::red());
    canvas.fillRect(Rect{0, 0, 5, 10}, Color::blue());  // covers the red inside the layer
    canvas.endTransparencyLayer();
    const Image image = canvas.makeImage();
    EXPECT_TRUE(pixelClose(image.pixelAt(2, 5), Pixel{127, 127, 255, 255}, 1));
    EXPECT_TRUE(pixelClose(image.pixelAt(7, 5), Pixel{255, 127, 127, 255}, 1));
}

TEST(CanvasTest, TextIsDrawnInItsColourInsideItsBounds) {
    gfx::AttributedString text("Hello", {.font = gfx::Font::named("DejaVuSans", 20), .foregroundColor = Color::blue()});
    const gfx::TextLayout layout(text);
    Canvas canvas({100, 40}, 2);
    canvas.drawText(layout, {10, 5});
    const Image image = canvas.makeImage();
    const Rect box = layout.boundingRect().offsetBy(10, 5);
    int inked = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const Pixel p = image.pixelAt(x, y);
            if (p.a == 0) continue;
            EXPECT_TRUE(box.insetBy(-1, -1).contains(gfx::Point{x / 2.0, y / 2.0})) << x << "," << y;
            if (p.a == 255) {
                EXPECT_EQ(p.b, 255);
                ++inked;
            }
        }
    }
    EXPECT_GT(inked, 100);
}

TEST(CanvasTest, DynamicColoursFollowTheCanvasStyle) {
    Canvas canvas({1, 1}, 1, gfx::Style::dark);
    canvas.fillRect(Rect{0, 0, 1, 1}, Color::systemBackground());
    EXPECT_EQ(canvas.makeImage().pixelAt(0, 0), (Pixel{0, 0, 0, 255}));
    canvas.setStyle(gfx::Style::light);
    canvas.fillRect(Rect{0, 0, 1, 1}, Color::systemBackground());
    EXPECT_EQ(canvas.makeImage().pixelAt(0, 0), kWhite);
}

TEST(CanvasTest, CopiesStayPutAndTheLastImageTakesThePixels) {
    // Large enough for the buffers that come straight from the system.
    Canvas canvas({400, 300}, 3);
    canvas.fillRect(Rect{0, 0, 400, 300}, Color::red());
    const Image copy = canvas.makeImage();
    canvas.fillRect(Rect{0, 0, 10, 10}, Color::blue());
    EXPECT_EQ(copy.pixelAt(5, 5), kRed);  // later drawing does not reach a copy

    const Image taken = std::move(canvas).makeImage();
    ASSERT_EQ(taken.pixelWidth(), 1200);
    ASSERT_EQ(taken.pixelHeight(), 900);
    EXPECT_EQ(taken.pixelAt(5, 5), kBlue);
    EXPECT_EQ(taken.pixelAt(1199, 899), kRed);
    EXPECT_EQ(copy.pixelAt(5, 5), kRed);

    // The canvas gave its pixels away: it draws nothing and has nothing.
    EXPECT_EQ(canvas.pixelWidth(), 0);  // NOLINT(bugprone-use-after-move): the emptied state is specified
    canvas.fillRect(Rect{0, 0, 10, 10}, Color::white());
    EXPECT_TRUE(canvas.makeImage().isEmpty());
    EXPECT_EQ(taken.pixelAt(5, 5), kBlue);
}

// A canvas told which rectangles the caller paints opaquely clears only the
// rest. Its memory held earlier pictures (screen-sized mappings are kept and
// handed out again); painting those rectangles then gives the pixels of a
// canvas cleared whole, edges that are only partly covered included.
TEST(CanvasTest, ClearingAroundPaintedRectanglesGivesTheWholeClearsPixels) {
    const gfx::Size size{400, 300};
    const double scale = 3;  // 1200 x 900 pixels, a kept mapping's size
    const std::vector<Rect> painted = {
        {30.5, 40.25, 600, 300},  // fractional edges
        {300, 200, 500, 600},     // overlapping the first
        {-50, 850, 2000, 400},    // beyond three edges
        {1000, 100, -200, 50.5},  // a negative width
        Rect::null(),             // nothing
        {900, 700, 0.5, 0.5},     // less than a pixel
    };
    auto paint = [&](Canvas& canvas) {
        for (const Rect& r : painted) {
            if (r.isNull()) continue;
            const Rect s = r.standardized();
            canvas.fillRect({s.minX() / scale, s.minY() / scale, s.width() / scale, s.height() / scale}, Color::blue());
        }
        canvas.fillRect({20, 20, 100, 100}, Color::fromWhite(0.5, 0.5));  // over garbage and over paint
    };
    for (int round = 0; round < 2; ++round) {
        // Two red pictures given back: whichever mapping comes next held one.
        Canvas a(size, scale);
        Canvas b(size, scale);
        a.fillRect({0, 0, size.width, size.height}, Color::red());
        b.fillRect({0, 0, size.width, size.height}, Color::red());
        { const Image dropped = std::move(a).makeImage(); }
        { const Image dropped = std::move(b).makeImage(); }

        Canvas partial(size, scale, gfx::Style::light, painted);
        paint(partial);
        const Image got = std::move(partial).makeImage();
        Canvas whole(size, scale);
        paint(whole);
        const Image expected = std::move(whole).makeImage();
        ASSERT_EQ(got.pixels(), expected.pixels()) << "round " << round;
        EXPECT_EQ(got.pixelAt(0, 0), kNone);
        EXPECT_EQ(got.pixelAt(500, 600), kBlue);
    }
}

TEST(CanvasTest, BadSizesFailAndPngIsWritten) {
    EXPECT_THROW(Canvas({-1, 5}, 1), gfx::Error);
    EXPECT_THROW(Canvas({5, 5}, 0), gfx::Error);
    EXPECT_THROW(Canvas({1e6, 1e6}, 3), gfx::Error);
    Canvas empty({0, 10}, 2);
    empty.fillRect(Rect{0, 0, 5, 5}, Color::red());  // ignored
    EXPECT_TRUE(empty.makeImage().isEmpty());

    Canvas canvas({4, 4}, 2);
    canvas.fillRect(Rect{0, 0, 4, 4}, Color::red());
    const auto dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "canvas.png").string();
    canvas.writePNG(path);
    EXPECT_EQ(Image::fromFile(path).pixelAt(7, 7), kRed);
    EXPECT_THROW(canvas.writePNG("/nonexistent/dir/canvas.png"), gfx::Error);
}

}  // namespace
