// The renderer: a fixture tree against a stored picture, and the rules a
// picture must keep (traits, hidden layers, group opacity, clipping,
// presentation values, determinism, errors).
//
// QEV_UPDATE_FIXTURES=1 rewrites the stored pictures from the renderer (look
// at them before committing).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "gfx/Canvas.h"
#include "gfx/Error.h"
#include "gfx/TextLayout.h"
#include "ui/ConstraintMaker.h"
#include "ui/GradientLayer.h"
#include "ui/MediaTimingFunction.h"
#include "ui/Renderer.h"
#include "ui/ShapeLayer.h"
#include "ui/Transaction.h"
#include "ui/ViewAnimation.h"

namespace ui_render_tests {

gfx::Color hex(const char* text) {
    return *gfx::Color::fromHex(text);
}

// Draws one line of text, as a label would.
class TextView : public ui::View {
public:
    TextView(std::string text, double size) : text_(std::move(text)), size_(size) {}
    void draw(gfx::Canvas& canvas, const gfx::Rect&) override {
        gfx::TextLayoutOptions options;
        options.style = traitCollection().colorStyle();
        const gfx::TextLayout layout(text_, gfx::Font::named("AppleSDGothicNeo-Bold", size_), options, {},
                                     gfx::Color::label());
        canvas.drawText(layout, {0, 0});
    }

private:
    std::string text_;
    double size_;
};

// An 8 x 4 checkerboard of two colours, one pixel per square.
gfx::Image checkerboard() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool dark = (x + y) % 2 == 0;
            rgba.insert(rgba.end(), {std::uint8_t(dark ? 30 : 250), std::uint8_t(dark ? 30 : 200), 40, 255});
        }
    }
    return gfx::Image::fromRGBA(8, 4, rgba);
}

std::shared_ptr<ui::View> box(const gfx::Rect& frame, const gfx::Color& color) {
    auto v = ui::View::make(frame);
    v->setBackgroundColor(color);
    return v;
}

// Every feature once: corner radii (all and some corners), a border, a
// shadow, a gradient, a shape stroked to half its length, an image with
// aspect-fit gravity, clipping to rounded bounds, group opacity, a
// rotation, a mask, text, and two views that must not show.
std::shared_ptr<ui::View> fixtureTree() {
    auto root = box({0, 0, 200, 140}, hex("#F2F4F7"));

    auto card = box({10, 10, 80, 50}, gfx::Color::white());
    card->layer()->setCornerRadius(10);
    card->layer()->setBorderWidth(1.5);
    card->layer()->setBorderColor(hex("#3182F6"));
    card->layer()->setShadowOpacity(0.35);
    card->layer()->setShadowOffset({0, 3});
    card->layer()->setShadowRadius(4);
    root->addSubview(card);
    auto text = std::make_shared<TextView>("송금 OK", 12);
    text->setFrame({10, 8, 64, 18});
    card->addSubview(text);

    auto gradientLayer = ui::GradientLayer::make();
    gradientLayer->setColors({hex("#7000FC"), hex("#3594FF"), hex("#00D4AA")});
    gradientLayer->setLocations({0, 0.6, 1});
    gradientLayer->setStartPoint({0, 0});
    gradientLayer->setEndPoint({1, 1});
    auto gradient = std::make_shared<ui::View>(gradientLayer, gfx::Rect{100, 10, 60, 50});
    gradient->layer()->setCornerRadius(14);
    gradient->layer()->setMaskedCorners(ui::CornerMask::minXMinY | ui::CornerMask::maxXMaxY);
    root->addSubview(gradient);

    auto tilted = box({172, 15, 16, 40}, hex("#12B886"));
    tilted->setTransform(gfx::AffineTransform::rotation(20 * M_PI / 180));
    root->addSubview(tilted);

    auto ring = ui::ShapeLayer::make();
    ring->setFrame({0, 0, 200, 140});
    ring->setPath(gfx::Path::ellipse({12, 74, 36, 36}));
    ring->setFillColor(std::nullopt);
    ring->setStrokeColor(hex("#FF5A5F"));
    ring->setLineWidth(5);
    ring->setLineCap(gfx::LineCap::round);
    ring->setStrokeEnd(0.5);
    root->layer()->addSublayer(ring);

    auto picture = box({58, 72, 40, 40}, hex("#D0EBFF"));
    picture->layer()->setContents(checkerboard());
    picture->layer()->setContentsGravity(ui::ContentsGravity::resizeAspect);
    root->addSubview(picture);

    auto clip = box({106, 72, 40, 40}, hex("#343A40"));
    clip->layer()->setCornerRadius(12);
    clip->setClipsToBounds(true);
    clip->addSubview(box({20, 20, 30, 30}, hex("#FD7E14")));
    root->addSubview(clip);

    auto faded = ui::View::make({152, 72, 40, 40});
    faded->setAlpha(0.5);
    faded->addSubview(box({0, 0, 28, 28}, gfx::Color::red()));
    faded->addSubview(box({12, 12, 28, 28}, gfx::Color::blue()));
    root->addSubview(faded);

    auto pill = box({58, 116, 80, 20}, hex("#845EF7"));
    auto oval = ui::ShapeLayer::make();
    oval->setFrame({0, 0, 80, 20});
    oval->setPath(gfx::Path::ellipse({0, 0, 80, 20}));
    pill->layer()->setMask(oval);
    root->addSubview(pill);

    auto hidden = box({0, 0, 200, 140}, gfx::Color(1, 0, 1));
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto invisible = box({0, 0, 200, 140}, gfx::Color(1, 0, 1));
    invisible->setAlpha(0);
    root->addSubview(invisible);
    return root;
}

struct Rgba8 {
    int r, g, b, a;
};

// Premultiplied, so that the colour of transparent pixels does not count.
Rgba8 pixel(const gfx::Image& image, int x, int y) {
    const gfx::Image::Pixel p = image.pixelAt(x, y);
    auto pre = [&](int c) { return (c * p.a + 127) / 255; };
    return {pre(p.r), pre(p.g), pre(p.b), p.a};
}

bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    return a.pixelWidth() == b.pixelWidth() && a.pixels() == b.pixels();
}

::testing::AssertionResult near(Rgba8 actual, Rgba8 expected, int tolerance = 2) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel " << actual.r << "," << actual.g << "," << actual.b << ","
                                         << actual.a << " expected " << expected.r << "," << expected.g << ","
                                         << expected.b << "," << expected.a;
}

// Within 8 of 255 per channel everywhere but a few stray pixels (text
// edges may move with a font library update).
void expectMatchesFixture(const gfx::Image& actual, const std::string& name) {
    const std::string stored = std::string(QEV_TEST_DATA_DIR) + "/ui/fixtures/render/" + name;
    const char* update = std::getenv("QEV_UPDATE_FIXTURES");
    if (update && std::string(update) == "1") {
        const std::vector<std::uint8_t> png = actual.pngData();
        std::ofstream(stored, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        GTEST_SKIP() << "rewrote " << stored;
    }
    ASSERT_TRUE(std::filesystem::exists(stored)) << stored << " is missing; run with QEV_UPDATE_FIXTURES=1";
    const gfx::Image expected = gfx::Image::fromFile(stored);
    ASSERT_EQ(actual.pixelWidth(), expected.pixelWidth());
    ASSERT_EQ(actual.pixelHeight(), expected.pixelHeight());
    int off = 0, worst = 0;
    for (int y = 0; y < actual.pixelHeight(); ++y) {
        for (int x = 0; x < actual.pixelWidth(); ++x) {
            const Rgba8 a = pixel(actual, x, y), e = pixel(expected, x, y);
            const int d =
                std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
            worst = std::max(worst, d);
            if (d > 8) ++off;
        }
    }
    const int allowed = actual.pixelWidth() * actual.pixelHeight() / 1000;
    if (off > allowed) {
        std::filesystem::create_directories(QEV_TEST_OUTPUT_DIR);
        const std::string out = std::string(QEV_TEST_OUTPUT_DIR) + "/" + name;
        const std::vector<std::uint8_t> png = actual.pngData();
        std::ofstream(out, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        ADD_FAILURE() << off << " pixels differ by more than 8 (worst " << worst << "); the picture drawn is " << out;
    }
}

class UiRenderTest : public uicoretest::CoreTest {};

TEST_F(UiRenderTest, FixtureTreeMatchesTheStoredPicture) {
    const gfx::Image image = ui::Renderer::render(*fixtureTree(), 2);
    EXPECT_EQ(image.pixelWidth(), 400);
    EXPECT_EQ(image.pixelHeight(), 280);
    EXPECT_EQ(image.scale(), 2);
    expectMatchesFixture(image, "fixture-tree.png");
}

TEST_F(UiRenderTest, SameInputGivesTheSamePixels) {
    const auto tree = fixtureTree();
    const gfx::Image first = ui::Renderer::render(*tree, 2);
    EXPECT_TRUE(samePixels(first, ui::Renderer::render(*tree, 2)));
    EXPECT_TRUE(samePixels(first, ui::Renderer::render(*fixtureTree(), 2)));
}

// The blur view draws only the part of a screen it blurs: a part drawn
// alone is exactly that part of the whole picture, and transparent beyond
// it, at any scale and wherever it lies.
TEST_F(UiRenderTest, APartDrawnAloneIsThatPartOfTheWholePicture) {
    const auto tree = fixtureTree();
    for (const double scale : {1.0, 2.0}) {
        const gfx::Image whole = ui::Renderer::render(*tree, scale);
        const double w = whole.pixelWidth(), h = whole.pixelHeight();
        for (const gfx::Rect area : {gfx::Rect{13, 7, 60, 41}, gfx::Rect{w - 30, h - 20, 50, 40},
                                     gfx::Rect{-10, -5, 40, 30}, gfx::Rect{0, 0, w, h}}) {
            const gfx::Image part = ui::Renderer::render(*tree, scale, area);
            ASSERT_EQ(part.pixelWidth(), static_cast<int>(area.width()));
            ASSERT_EQ(part.pixelHeight(), static_cast<int>(area.height()));
            int differing = 0;
            for (int y = 0; y < part.pixelHeight(); ++y) {
                for (int x = 0; x < part.pixelWidth(); ++x) {
                    const int wx = x + static_cast<int>(area.minX()), wy = y + static_cast<int>(area.minY());
                    const bool inside = wx >= 0 && wy >= 0 && wx < whole.pixelWidth() && wy < whole.pixelHeight();
                    const Rgba8 expected = inside ? pixel(whole, wx, wy) : Rgba8{0, 0, 0, 0};
                    const Rgba8 actual = pixel(part, x, y);
                    if (actual.r != expected.r || actual.g != expected.g || actual.b != expected.b ||
                        actual.a != expected.a) {
                        ++differing;
                    }
                }
            }
            EXPECT_EQ(differing, 0) << "scale " << scale << ", area at " << area.minX() << ", " << area.minY();
        }
    }
}

// What the picture shows at single points, where the fixture's rules are
// easiest to see (scale 1, pixel centres away from edges).
TEST_F(UiRenderTest, DrawingRulesHoldAtSamplePoints) {
    const gfx::Image image = ui::Renderer::render(*fixtureTree(), 1);
    const Rgba8 background{242, 244, 247, 255};
    // The border lies inside the card's bounds; the card is white within.
    EXPECT_TRUE(near(pixel(image, 50, 10), {49, 130, 246, 255}, 40));
    EXPECT_TRUE(near(pixel(image, 50, 40), {255, 255, 255, 255}));
    // The shadow falls below the card (offset down), not above it.
    const Rgba8 below = pixel(image, 50, 62), above = pixel(image, 50, 8);
    EXPECT_LT(below.r, 230);
    EXPECT_TRUE(near(above, background, 3));
    // Rounded corners of the gradient: top-left is cut, top-right is not.
    EXPECT_TRUE(near(pixel(image, 100, 10), background));
    EXPECT_EQ(pixel(image, 159, 10).a, 255);
    EXPECT_FALSE(near(pixel(image, 159, 10), background, 20));
    // Clipping: the orange child stops at the clipping parent's rounded
    // corner and at its bounds.
    EXPECT_TRUE(near(pixel(image, 135, 100), {253, 126, 20, 255}));
    EXPECT_TRUE(near(pixel(image, 145, 111), background, 3));
    EXPECT_TRUE(near(pixel(image, 150, 100), background, 3));
    // Group opacity: where the children overlap only the upper one shows,
    // at half strength over the background.
    EXPECT_TRUE(near(pixel(image, 172, 92), {121, 122, 251, 255}, 3));
    EXPECT_TRUE(near(pixel(image, 155, 75), {249, 122, 124, 255}, 3));
    // Half the ring: the stroke starts at the right and runs clockwise to
    // the left through the bottom, so the top half is empty.
    EXPECT_TRUE(near(pixel(image, 30, 110), {255, 90, 95, 255}, 3));
    EXPECT_TRUE(near(pixel(image, 30, 74), background, 3));
    // The mask leaves the pill's corners out.
    EXPECT_TRUE(near(pixel(image, 98, 126), {132, 94, 247, 255}));
    EXPECT_TRUE(near(pixel(image, 59, 117), background, 3));
    // Aspect fit: the 2:1 image fills the width and a band in the middle.
    EXPECT_TRUE(near(pixel(image, 78, 75), {208, 235, 255, 255}));
    EXPECT_EQ(pixel(image, 78, 92).b, 40);
}

// Renders a red screen `times` times, so that the canvas memory the next
// render of that size reuses holds red pixels.
void leaveRedScreenBehind(const gfx::Rect& screen, int times) {
    for (int i = 0; i < times; ++i) {
        auto last = ui::View::make(screen);
        last->setBackgroundColor(gfx::Color::red());
        ASSERT_EQ(ui::Renderer::render(*last, 3).pixelAt(0, 0), (gfx::Image::Pixel{255, 0, 0, 255}));
    }
}

// A screen-sized canvas reuses the memory of the last one, and is not
// cleared first when an opaque layer covers all of it. Whatever covers less
// (part of it, rounded corners, through a fade, a clip or by a fraction of
// a pixel) leaves the rest transparent, not the last screen's pixels.
TEST_F(UiRenderTest, ANewScreenShowsNothingOfTheLastOneWhereItPaintsNothing) {
    struct Case {
        const char* name;
        std::function<void(ui::View& root)> add;
        gfx::Point at;  // device pixel
        Rgba8 expected;
    };
    const gfx::Rect screen{0, 0, 390, 844};
    const std::vector<Case> cases = {
        {"an opaque view over the screen", [&](ui::View& root) { root.addSubview(box(screen, gfx::Color::white())); },
         {0, 0}, {255, 255, 255, 255}},
        {"an opaque view below the bar",
         [](ui::View& root) { root.addSubview(box({0, 91, 390, 753}, gfx::Color::white())); }, {10, 10}, {0, 0, 0, 0}},
        {"a rounded view over the screen",
         [&](ui::View& root) {
             auto v = box(screen, gfx::Color::white());
             v->layer()->setCornerRadius(20);
             root.addSubview(v);
         },
         {0, 0}, {0, 0, 0, 0}},
        {"an opaque view in a faded one",
         [&](ui::View& root) {
             auto faded = ui::View::make(screen);
             faded->setAlpha(0.5);
             faded->addSubview(box(screen, gfx::Color::white()));
             root.addSubview(faded);
         },
         {0, 0}, {128, 128, 128, 128}},
        {"an opaque view clipped to half",
         [&](ui::View& root) {
             auto half = ui::View::make({0, 0, 195, 844});
             half->setClipsToBounds(true);
             half->addSubview(box(screen, gfx::Color::white()));
             root.addSubview(half);
         },
         {1100, 100}, {0, 0, 0, 0}},
        {"an opaque view moved by a fraction of a pixel",
         [](ui::View& root) { root.addSubview(box({0.1, 0, 390, 844}, gfx::Color::white())); }, {0, 0},
         {179, 179, 179, 179}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(leaveRedScreenBehind(screen, 1));
        auto root = ui::View::make(screen);
        c.add(*root);
        const gfx::Image image = ui::Renderer::render(*root, 3);
        EXPECT_TRUE(near(pixel(image, int(c.at.x), int(c.at.y)), c.expected, 3));
    }
}

// Where opaque backgrounds paint pixels whole, the canvas is not cleared
// first. Layers that only seem to (through a fade, a mask, a turn, a clip or
// rounded corners, partly over a pixel, in the other style, hidden) leave
// exactly the pixels of a canvas cleared whole: the same tree drawn through
// a region render, whose canvas is always cleared, is the reference.
TEST_F(UiRenderTest, AScreenClearedAroundItsOpaqueLayersMatchesOneClearedWhole) {
    struct Case {
        const char* name;
        std::function<void(ui::View& root)> add;
    };
    const gfx::Rect screen{0, 0, 390, 844};
    const gfx::Color white = gfx::Color::white();
    const std::vector<Case> cases = {
        {"content under a translucent bar",
         [&](ui::View& root) {
             root.addSubview(box({0, 91, 390, 753}, white));
             root.addSubview(box({0, 0, 390, 91}, gfx::Color::fromWhite(1, 0.8)));
             root.addSubview(box({16, 120, 358, 56}, hex("#3182F6")));
         }},
        {"fractional frames, overlapping",
         [&](ui::View& root) {
             root.addSubview(box({0.1, 10.37, 200.55, 300.2}, white));
             auto inner = box({-20.3, 50.6, 100.45, 400.1}, hex("#12B886"));
             root.subviews().back()->addSubview(inner);
             root.addSubview(box({150.2, 200.7, 239.9, 643.3}, hex("#F2F4F7")));
         }},
        {"rounded views, clipping and not",
         [&](ui::View& root) {
             auto clipping = box({10, 10, 200, 300}, white);
             clipping->layer()->setCornerRadius(24);
             clipping->setClipsToBounds(true);
             clipping->addSubview(box({-10, -10, 400, 400}, hex("#343A40")));
             root.addSubview(clipping);
             auto open = box({20, 400, 300, 200}, white);
             open->layer()->setCornerRadius(40);
             open->layer()->setMaskedCorners(ui::CornerMask::minXMinY);
             open->addSubview(box({-15, -15, 50, 50}, hex("#FD7E14")));
             root.addSubview(open);
         }},
        {"clipped by a parent with fractional edges, scrolled",
         [&](ui::View& root) {
             auto parent = ui::View::make({0.5, 0.5, 195.3, 400.7});
             parent->setClipsToBounds(true);
             parent->setBounds({0, 33.3, 195.3, 400.7});
             parent->addSubview(box(screen, white));
             root.addSubview(parent);
         }},
        {"faded, masked, turned and scaled",
         [&](ui::View& root) {
             auto faded = ui::View::make({0, 0, 390, 300});
             faded->setAlpha(0.5);
             faded->addSubview(box({0, 0, 390, 300}, white));
             root.addSubview(faded);
             auto masked = box({0, 300, 390, 200}, white);
             auto oval = ui::ShapeLayer::make();
             oval->setFrame({0, 0, 390, 200});
             oval->setPath(gfx::Path::ellipse({0, 0, 390, 200}));
             oval->setFillColor(gfx::Color::black());
             masked->layer()->setMask(oval);
             root.addSubview(masked);
             auto turned = box({100, 520, 100, 100}, white);
             turned->setTransform(gfx::AffineTransform::rotation(0.3));
             root.addSubview(turned);
             auto scaled = box({0, 640, 390, 200}, white);
             scaled->setTransform(gfx::AffineTransform::scale(0.5, 0.5));
             root.addSubview(scaled);
         }},
        {"nearly opaque, hidden, and opaque in the other style only",
         [&](ui::View& root) {
             root.addSubview(box({0, 0, 390, 300}, gfx::Color::fromWhite(1, 0.99)));
             auto hidden = box({0, 300, 390, 200}, white);
             hidden->setHidden(true);
             root.addSubview(hidden);
             auto dark = box({0, 500, 390, 344}, gfx::Color::dynamic(gfx::Color::clear(), gfx::Color::black()));
             dark->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::light);
             root.addSubview(dark);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(leaveRedScreenBehind(screen, 2));
        auto root = ui::View::make(screen);
        c.add(*root);
        const gfx::Image got = ui::Renderer::render(*root, 3);
        const gfx::Image expected = ui::Renderer::render(*root, 3, {0, 0, 1170, 2532});
        ASSERT_EQ(got.pixelWidth(), expected.pixelWidth());
        EXPECT_TRUE(got.pixels() == expected.pixels());
    }
}

// A shadow drawn again with everything it depends on unchanged is laid
// from what was kept; anything that changes its pixels (where it falls to a
// fraction of a pixel, its offset, blur, shape, what covers it or clips it,
// its colour) draws the pixels it would draw afresh. The references are
// drawn after enough other shadows that nothing of them is kept.
TEST_F(UiRenderTest, AShadowDrawnAgainMatchesItselfDrawnAfresh) {
    struct Case {
        const char* name;
        std::function<void(ui::View& card)> change;
    };
    const std::vector<Case> cases = {
        {"as it is", [](ui::View&) {}},
        {"a device pixel lower", [](ui::View& card) { card.setFrame(card.frame().offsetBy(0, 1.0 / 3)); }},
        {"a tenth of a point right", [](ui::View& card) { card.setFrame(card.frame().offsetBy(0.1, 0)); }},
        {"offset a little more", [](ui::View& card) { card.layer()->setShadowOffset({0, 4.2}); }},
        {"blurred a little more", [](ui::View& card) { card.layer()->setShadowRadius(13); }},
        {"a point wider", [](ui::View& card) { card.setFrame({40, 60, 201, 100}); }},
        {"see-through", [](ui::View& card) { card.setBackgroundColor(gfx::Color::fromWhite(1, 0.5)); }},
        {"red", [](ui::View& card) { card.layer()->setShadowColor(gfx::Color::red()); }},
        {"cut by its parent", [](ui::View& card) { card.superview()->setClipsToBounds(true); }},
        {"cut by its parent, offset a tenth more",
         [](ui::View& card) {
             card.superview()->setClipsToBounds(true);
             card.layer()->setShadowOffset({0, 4.1});
         }},
    };
    auto draw = [](const std::function<void(ui::View&)>& change) {
        auto root = box({0, 0, 300, 200}, hex("#F2F4F7"));
        auto parent = ui::View::make({0, 0, 300, 165});
        root->addSubview(parent);
        auto card = box({40, 60, 200, 100}, gfx::Color::white());
        card->layer()->setCornerRadius(16);
        card->layer()->setShadowOpacity(0.3);
        card->layer()->setShadowOffset({0, 4});
        card->layer()->setShadowRadius(12);
        parent->addSubview(card);
        change(*card);
        return ui::Renderer::render(*root, 3).pixels();
    };
    std::vector<std::vector<gfx::Image::Pixel>> fresh;
    for (const auto& c : cases) {
        for (int other = 0; other < 12; ++other) {
            draw([other](ui::View& card) { card.layer()->setShadowRadius(20 + other); });
        }
        fresh.push_back(draw(c.change));
    }
    EXPECT_FALSE(fresh[0] == fresh[1]);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            EXPECT_TRUE(draw(cases[i].change) == fresh[i]);
        }
    }
}

// Under an opaque card the shadow is left out where the card covers it; all
// around the card it is the shadow drawn whole (the same card made a hair
// see-through, which casts the same shadow), wherever the card lies: inside
// the canvas, cut by an edge, nearly as wide as the canvas.
TEST_F(UiRenderTest, AShadowLeftOutUnderItsCardIsTheWholeShadowAroundIt) {
    struct Case {
        const char* name;
        gfx::Rect frame;
    };
    const Case cases[] = {
        {"inside", {60, 50, 150, 90}},
        {"cut by the left edge", {-40, 50, 150, 90}},
        {"cut by the top edge", {60, -30, 150, 90}},
        {"cut by the right and bottom edges", {200, 120, 150, 90}},
        {"nearly as wide as the canvas", {2, 60, 296, 60}},
    };
    auto draw = [](const gfx::Rect& frame, double alpha) {
        auto root = box({0, 0, 300, 200}, hex("#F2F4F7"));
        auto card = box(frame, gfx::Color::fromWhite(1, alpha));
        card->layer()->setShadowOpacity(0.4);
        card->layer()->setShadowOffset({0, 6});
        card->layer()->setShadowRadius(18);
        root->addSubview(card);
        return ui::Renderer::render(*root, 3);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gfx::Image holed = draw(c.frame, 1);
        const gfx::Image whole = draw(c.frame, 0.999);
        const gfx::Rect card = c.frame.applying(gfx::AffineTransform::scale(3, 3));
        int compared = 0, shaded = 0;
        for (int y = 0; y < holed.pixelHeight(); y += 2) {
            for (int x = 0; x < holed.pixelWidth(); ++x) {
                if (x >= card.minX() && x < card.maxX() && y >= card.minY() && y < card.maxY()) continue;
                const gfx::Image::Pixel a = holed.pixelAt(x, y);
                ASSERT_EQ(a, whole.pixelAt(x, y)) << x << ", " << y;
                ++compared;
                if (a.r < 0xF2) ++shaded;
            }
        }
        EXPECT_GT(compared, 1000);
        EXPECT_GT(shaded, 100);
    }
}

// Above and below a wide card, the shadow's rows are one level across the
// card's middle and change smoothly towards its corners: no step where the
// plain middle of a row meets the columns blended one by one.
TEST_F(UiRenderTest, AWideShadowIsPlainAcrossTheMiddleAndSmoothToTheCorners) {
    for (double left : {15.0, 15.1}) {
        SCOPED_TRACE(left);
        auto root = box({0, 0, 390, 300}, gfx::Color::white());
        auto card = box({left, 100, 360, 80}, gfx::Color::white());
        card->layer()->setCornerRadius(20);
        card->layer()->setShadowOpacity(1);
        card->layer()->setShadowOffset({0, 10});
        card->layer()->setShadowRadius(20);
        root->addSubview(card);
        const gfx::Image image = ui::Renderer::render(*root, 3);
        int shaded = 0;
        for (int y : {250, 270, 290, 550, 580, 620, 660}) {
            SCOPED_TRACE(y);
            for (int x = 0; x + 1 < image.pixelWidth(); ++x) {
                const gfx::Image::Pixel a = image.pixelAt(x, y), b = image.pixelAt(x + 1, y);
                ASSERT_LE(std::abs(a.r - b.r), 4) << x;
            }
            const gfx::Image::Pixel middle = image.pixelAt(585, y);
            for (int x = 300; x < 870; ++x) ASSERT_EQ(image.pixelAt(x, y), middle) << x;
            if (middle.r < 255) ++shaded;
        }
        EXPECT_GE(shaded, 5);
    }
}

TEST_F(UiRenderTest, HiddenAndTransparentLayersDrawNothing) {
    struct Case {
        const char* name;
        std::function<void(ui::View& root)> add;
    };
    const std::vector<Case> cases = {
        {"hidden view",
         [](ui::View& root) {
             auto v = box({10, 10, 50, 50}, gfx::Color::red());
             v->setHidden(true);
             root.addSubview(v);
         }},
        {"view with alpha 0",
         [](ui::View& root) {
             auto v = box({10, 10, 50, 50}, gfx::Color::red());
             v->setAlpha(0);
             root.addSubview(v);
         }},
        {"opaque child of a hidden view",
         [](ui::View& root) {
             auto v = ui::View::make({10, 10, 50, 50});
             v->setHidden(true);
             v->addSubview(box({0, 0, 20, 20}, gfx::Color::red()));
             root.addSubview(v);
         }},
        {"hidden plain sublayer",
         [](ui::View& root) {
             auto layer = ui::Layer::make();
             layer->setFrame({10, 10, 50, 50});
             layer->setBackgroundColor(gfx::Color::red());
             layer->setHidden(true);
             root.layer()->addSublayer(layer);
         }},
        {"plain sublayer with opacity 0 and a shadow",
         [](ui::View& root) {
             auto layer = ui::Layer::make();
             layer->setFrame({10, 10, 50, 50});
             layer->setBackgroundColor(gfx::Color::red());
             layer->setShadowOpacity(1);
             layer->setOpacity(0);
             root.layer()->addSublayer(layer);
         }},
    };
    auto plain = box({0, 0, 80, 80}, gfx::Color::white());
    plain->addSubview(box({30, 30, 20, 20}, gfx::Color::blue()));
    const gfx::Image expected = ui::Renderer::render(*plain, 1);
    for (const Case& c : cases) {
        c.add(*plain);
        EXPECT_TRUE(samePixels(ui::Renderer::render(*plain, 1), expected)) << c.name;
        // Take the addition away again.
        if (plain->subviews().size() > 1) {
            plain->subviews().back()->removeFromSuperview();
        } else {
            plain->layer()->sublayers().back()->removeFromSuperlayer();
        }
    }
}

// Half opacity halves whatever a layer draws, whether it is composed as a
// group or goes straight into its one drawing.
TEST_F(UiRenderTest, HalfOpacityHalvesEachKindOfDrawing) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::Layer>()> make;
    };
    const std::vector<Case> cases = {
        {"background",
         [] {
             auto l = ui::Layer::make();
             l->setBackgroundColor(hex("#204080"));
             return l;
         }},
        {"contents image",
         [] {
             auto l = ui::Layer::make();
             l->setContents(checkerboard());
             return l;
         }},
        {"gradient",
         [] {
             auto g = ui::GradientLayer::make();
             g->setColors({hex("#7000FC"), hex("#3594FF")});
             return std::static_pointer_cast<ui::Layer>(g);
         }},
        {"shape fill and stroke",
         [] {
             auto s = ui::ShapeLayer::make();
             s->setPath(gfx::Path::rect({4, 4, 32, 32}));
             s->setFillColor(hex("#12B886"));
             s->setStrokeColor(hex("#343A40"));
             s->setLineWidth(8);
             return std::static_pointer_cast<ui::Layer>(s);
         }},
        {"background and border",
         [] {
             auto l = ui::Layer::make();
             l->setBackgroundColor(hex("#FD7E14"));
             l->setBorderWidth(10);
             l->setBorderColor(hex("#845EF7"));
             return l;
         }},
    };
    for (const Case& c : cases) {
        auto render = [&](double opacity) {
            auto root = box({0, 0, 40, 40}, gfx::Color::white());
            auto layer = c.make();
            layer->setFrame({0, 0, 40, 40});
            layer->setOpacity(opacity);
            root->layer()->addSublayer(layer);
            return ui::Renderer::render(*root, 1);
        };
        const gfx::Image full = render(1), half = render(0.5);
        for (const gfx::Point at : {gfx::Point{20, 20}, gfx::Point{5, 5}, gfx::Point{2, 30}}) {
            const Rgba8 f = pixel(full, int(at.x), int(at.y));
            const Rgba8 expected{(f.r + 255 + 1) / 2, (f.g + 255 + 1) / 2, (f.b + 255 + 1) / 2, 255};
            EXPECT_TRUE(near(pixel(half, int(at.x), int(at.y)), expected, 2)) << c.name << " at " << at;
        }
    }
}

TEST_F(UiRenderTest, DynamicColoursResolveForEachViewsStyle) {
    const gfx::Color surface = gfx::Color::dynamic(gfx::Color::white(), gfx::Color::black());
    const gfx::Color line = gfx::Color::dynamic(gfx::Color::red(), gfx::Color::green());
    auto root = box({0, 0, 60, 30}, surface);
    auto inherits = box({0, 0, 30, 30}, surface);
    inherits->layer()->setBorderWidth(4);
    inherits->layer()->setBorderColor(line);
    root->addSubview(inherits);
    auto alwaysLight = box({30, 0, 30, 30}, surface);
    alwaysLight->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::light);
    root->addSubview(alwaysLight);

    const gfx::Image light = ui::Renderer::render(*root, 1);
    EXPECT_TRUE(near(pixel(light, 15, 15), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(light, 1, 15), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(light, 45, 15), {255, 255, 255, 255}));

    root->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    const gfx::Image dark = ui::Renderer::render(*root, 1);
    EXPECT_TRUE(near(pixel(dark, 15, 15), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(dark, 1, 15), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(dark, 45, 15), {255, 255, 255, 255}));  // its own override wins
}

TEST_F(UiRenderTest, AWindowFollowsTheDeviceStyleAndIsLaidOutFirst) {
    window = ui::Window::make();
    window->setBackgroundColor(gfx::Color::systemBackground());
    auto badge = box({}, gfx::Color::label());
    window->addSubview(badge);
    badge->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.left.equalToSuperview().offset(100);
        make.width.height.equalTo(40);
    });
    const gfx::Image light = ui::Renderer::renderWindow(*window, 1);
    EXPECT_EQ(light.pixelWidth(), 390);
    EXPECT_EQ(light.pixelHeight(), 844);
    EXPECT_TRUE(near(pixel(light, 120, 120), {0, 0, 0, 255}));  // laid out before drawing
    EXPECT_TRUE(near(pixel(light, 20, 20), {255, 255, 255, 255}));

    ui::Device::current().setUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    const gfx::Image dark = ui::Renderer::renderWindow(*window, 1);
    EXPECT_TRUE(near(pixel(dark, 120, 120), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(dark, 20, 20), {0, 0, 0, 255}));
}

TEST_F(UiRenderTest, TransformsAndBoundsOriginsMoveWhatIsDrawn) {
    auto root = box({0, 0, 100, 100}, gfx::Color::white());
    // A 60 x 10 bar turned a quarter about its centre stands upright.
    auto bar = box({20, 45, 60, 10}, gfx::Color::black());
    bar->setTransform(gfx::AffineTransform::rotation(M_PI / 2));
    root->addSubview(bar);
    // A scrolled container: bounds origin y 30 shows its child 30 higher.
    auto scroller = ui::View::make({0, 0, 20, 100});
    scroller->setBounds({0, 30, 20, 100});
    scroller->addSubview(box({0, 40, 20, 10}, gfx::Color::red()));
    root->addSubview(scroller);

    const gfx::Image image = ui::Renderer::render(*root, 1);
    EXPECT_TRUE(near(pixel(image, 50, 25), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(image, 30, 50), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(image, 10, 15), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(image, 10, 45), {255, 255, 255, 255}));
}

// A snapshot half-way through animations shows the state in between: a
// view moved and faded by a view animation block, and a plain shape layer's
// stroke grown by an implicit action in a transaction.
TEST_F(UiRenderTest, MidAnimationSnapshotsShowTheStateInBetween) {
    auto build = [](double strokeEnd, double x, double alpha) {
        auto root = box({0, 0, 100, 60}, gfx::Color::white());
        auto ring = ui::ShapeLayer::make();
        ring->setFrame({0, 0, 100, 60});
        ring->setPath(gfx::Path::ellipse({10, 10, 40, 40}));
        ring->setFillColor(std::nullopt);
        ring->setStrokeColor(gfx::Color::black());
        ring->setLineWidth(4);
        ring->setStrokeEnd(strokeEnd);
        root->layer()->addSublayer(ring);
        auto dot = box({x, 20, 20, 20}, gfx::Color::red());
        dot->setAlpha(alpha);
        root->addSubview(dot);
        return root;
    };
    const gfx::Image halfway = ui::Renderer::render(*build(0.5, 60, 0.75), 2);

    auto root = build(0, 40, 1);
    auto ring = std::static_pointer_cast<ui::ShapeLayer>(root->layer()->sublayers().at(0));
    auto dot = root->subviews().at(0);
    ui::Transaction::begin();
    ui::Transaction::setAnimationDuration(1);
    ui::Transaction::setAnimationTimingFunction(ui::MediaTimingFunction::named(ui::MediaTimingFunctionName::linear));
    ring->setStrokeEnd(1);
    ui::Transaction::commit();
    ui::View::animate(1, 0, ui::AnimationOptions::curveLinear, [&] {
        dot->setCenter({dot->center().x + 40, dot->center().y});
        dot->setAlpha(0.5);
    });
    EXPECT_EQ(ring->strokeEnd(), 1);  // the model is final at once
    dispatch::MainQueue::shared().advance(0.5);
    const gfx::Image mid = ui::Renderer::render(*root, 2);
    int off = 0;
    for (int y = 0; y < mid.pixelHeight(); ++y) {
        for (int x = 0; x < mid.pixelWidth(); ++x) {
            const Rgba8 a = pixel(mid, x, y), e = pixel(halfway, x, y);
            if (std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b)}) > 3) ++off;
        }
    }
    EXPECT_EQ(off, 0);

    dispatch::MainQueue::shared().advance(1);
    EXPECT_TRUE(samePixels(ui::Renderer::render(*root, 2), ui::Renderer::render(*build(1, 80, 0.5), 2)));
}

TEST_F(UiRenderTest, BadScalesAndPathsAreErrors) {
    auto view = box({0, 0, 10, 10}, gfx::Color::red());
    EXPECT_THROW(ui::Renderer::render(*view, 0), gfx::Error);
    EXPECT_THROW(ui::Renderer::render(*view, std::nan("")), gfx::Error);
    EXPECT_THROW(ui::Renderer::render(*view, -2), gfx::Error);
    EXPECT_THROW(ui::Renderer::writePNG(*view, "/nonexistent-folder/x.png", 1), gfx::Error);

    auto empty = ui::View::make();
    EXPECT_TRUE(ui::Renderer::render(*empty, 3).isEmpty());
    EXPECT_THROW(ui::Renderer::writePNG(*empty, std::string(QEV_TEST_OUTPUT_DIR) + "/empty.png", 1), gfx::Error);
}

TEST_F(UiRenderTest, WritesAPngThatReadsBackAsTheSamePicture) {
    std::filesystem::create_directories(QEV_TEST_OUTPUT_DIR);
    const std::string path = std::string(QEV_TEST_OUTPUT_DIR) + "/render-written.png";
    auto tree = fixtureTree();
    ui::Renderer::writePNG(*tree, path, 2);
    const gfx::Image read = gfx::Image::fromFile(path, 2);
    EXPECT_EQ(read.size(), (gfx::Size{200, 140}));
    EXPECT_TRUE(samePixels(read, ui::Renderer::render(*tree, 2)));
}

}  // namespace ui_render_tests
