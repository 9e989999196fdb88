#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Error.h"
#include "gfx/Image.h"

using gfx::Image;

namespace {

using Orientation = Image::Orientation;
using Bytes = std::vector<std::uint8_t>;

// A w x h image whose left half is red and right half blue, opaque.
Image halvesImage(int w, int h, Orientation orientation = Orientation::up, double scale = 1) {
    Bytes rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool left = x < w / 2;
            rgba.insert(rgba.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255), 255});
        }
    }
    return Image::fromRGBA(w, h, rgba, scale, orientation);
}

// Every pixel different: r = x * 20, g = y * 20, alpha varying.
Image gradientImage(int w, int h) {
    Bytes rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rgba.insert(rgba.end(),
                        {std::uint8_t(x * 20), std::uint8_t(y * 20), 100, std::uint8_t(x == 0 ? 128 : 255)});
        }
    }
    return Image::fromRGBA(w, h, rgba);
}

bool nearPixel(Image::Pixel p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

TEST(ImageTest, SizeInPointsIsOrientedPixelSizeOverScale) {
    EXPECT_EQ(halvesImage(30, 12, Orientation::up, 3).size(), (gfx::Size{10, 4}));
    EXPECT_EQ(halvesImage(30, 12, Orientation::right, 3).size(), (gfx::Size{4, 10}));
    EXPECT_EQ(halvesImage(30, 12, Orientation::leftMirrored, 2).size(), (gfx::Size{6, 15}));
    EXPECT_EQ(Image().size(), (gfx::Size{0, 0}));
    EXPECT_TRUE(Image().isEmpty());
}

TEST(ImageTest, PngRoundTripKeepsPixelsAndBakesOrientation) {
    const Image original = gradientImage(6, 4);
    const Image decoded = Image::decode(original.pngData(), 2);
    ASSERT_EQ(decoded.pixelWidth(), 6);
    ASSERT_EQ(decoded.pixelHeight(), 4);
    EXPECT_EQ(decoded.scale(), 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const auto a = original.pixelAt(x, y);
            const auto b = decoded.pixelAt(x, y);
            EXPECT_EQ(a.a, b.a);
            // Straight colour behind half alpha goes through premultiplication.
            EXPECT_TRUE(nearPixel(b, a.r, a.g, a.b, a.a == 255 ? 0 : 2)) << x << "," << y;
        }
    }

    // PNG readers ignore orientation, so the encoder writes the picture upright.
    const Image rotated = Image::decode(halvesImage(8, 4, Orientation::right).pngData());
    EXPECT_EQ(rotated.orientation(), Orientation::up);
    ASSERT_EQ(rotated.pixelWidth(), 4);
    ASSERT_EQ(rotated.pixelHeight(), 8);
    EXPECT_TRUE(nearPixel(rotated.pixelAt(2, 1), 255, 0, 0, 0));  // the left (red) half turned to the top
    EXPECT_TRUE(nearPixel(rotated.pixelAt(2, 6), 0, 0, 255, 0));
}

// Screens repeat most rows, and the encoder writes runs of repeated rows on
// its own path; every layout of runs must read back pixel for pixel.
TEST(ImageTest, PngOfRepeatedRowsReadsBackExactly) {
    struct Case {
        const char* name;
        int width;
        std::vector<int> rows;  // each row's pattern; equal numbers are equal rows
    };
    const Case cases[] = {
        {"one row", 5, {0}},
        {"all rows alike", 7, std::vector<int>(40, 3)},
        {"runs between changes", 9, {0, 0, 0, 1, 1, 2, 2, 2, 2, 0, 1, 1}},
        {"run at the end", 4, {0, 1, 2, 2, 2, 2, 2}},
        {"one pixel wide", 1, {0, 0, 0, 0, 1, 1}},
        // Rows longer than the longest match, with lengths that leave every
        // kind of remainder.
        {"65 wide", 65, {0, 0, 1, 1, 1}},
        {"300 wide", 300, {2, 2, 2, 0, 0}},
        // Past 128 KB: a decoded picture's pixels mapped on their own.
        {"300 x 120", 300,
         [] {
             std::vector<int> rows;
             for (int y = 0; y < 120; ++y) rows.push_back(y % 7 == 0 ? 1 : y % 3);
             return rows;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int height = static_cast<int>(c.rows.size());
        Bytes rgba;
        for (int pattern : c.rows) {
            for (int x = 0; x < c.width; ++x) {
                // Opaque and clear pixels, which survive premultiplication exactly.
                const bool clear = (x + pattern) % 5 == 4;
                rgba.insert(rgba.end(), {std::uint8_t(clear ? 0 : x * 13 + pattern * 70), std::uint8_t(pattern * 90),
                                         std::uint8_t(clear ? 0 : 255 - x), std::uint8_t(clear ? 0 : 255)});
            }
        }
        const Image original = Image::fromRGBA(c.width, height, rgba);
        const Image decoded = Image::decodePNG(original.pngData());
        ASSERT_EQ(decoded.pixelWidth(), c.width);
        ASSERT_EQ(decoded.pixelHeight(), height);
        int different = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < c.width; ++x) different += decoded.pixelAt(x, y) == original.pixelAt(x, y) ? 0 : 1;
        }
        EXPECT_EQ(different, 0);
    }
}

TEST(ImageTest, PngFileHoldsTheSameBytesAndBadTargetsFail) {
    const auto dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "image.png").string();
    const Image image = halvesImage(8, 6, Orientation::left);
    image.writePNG(path);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), image.pngData());
    EXPECT_THROW(image.writePNG((dir / "no-such-folder" / "image.png").string()), gfx::Error);
    EXPECT_THROW(Image().writePNG(path), gfx::Error);
    EXPECT_THROW((void)Image().pngData(), gfx::Error);
}

TEST(ImageTest, JpegRoundTripKeepsPixelsWithinToleranceAndOrientationAsExif) {
    const Image original = halvesImage(64, 32, Orientation::right);
    const Bytes jpeg = original.jpegData(0.9);
    const Image decoded = Image::decode(jpeg, 3);
    EXPECT_EQ(decoded.orientation(), Orientation::right);
    EXPECT_EQ(decoded.scale(), 3);
    ASSERT_EQ(decoded.pixelWidth(), 64);
    ASSERT_EQ(decoded.pixelHeight(), 32);
    EXPECT_TRUE(nearPixel(decoded.pixelAt(10, 16), 255, 0, 0, 12));
    EXPECT_TRUE(nearPixel(decoded.pixelAt(54, 16), 0, 0, 255, 12));
    EXPECT_EQ(decoded.pixelAt(10, 16).a, 255);

    // Lower quality gives a smaller file; the mapping stays inside libjpeg's range.
    EXPECT_LT(halvesImage(64, 32).jpegData(0.1).size(), halvesImage(64, 32).jpegData(1.0).size());
    EXPECT_NO_THROW(halvesImage(8, 8).jpegData(-3));
    EXPECT_NO_THROW(halvesImage(8, 8).jpegData(7));
}

// An Exif APP1 segment holding an IFD with `entries` (tag, type, value),
// in the given byte order, and with the IFD at `ifdOffset`.
Bytes exifSegment(bool bigEndian, std::vector<std::array<std::uint16_t, 3>> entries, std::uint32_t ifdOffset = 8,
                  std::size_t truncateTo = 0) {
    Bytes tiff;
    auto u16 = [&](std::uint16_t v) {
        if (bigEndian) {
            tiff.insert(tiff.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        } else {
            tiff.insert(tiff.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
        }
    };
    auto u32 = [&](std::uint32_t v) {
        if (bigEndian) {
            u16(std::uint16_t(v >> 16));
            u16(std::uint16_t(v));
        } else {
            u16(std::uint16_t(v));
            u16(std::uint16_t(v >> 16));
        }
    };
    tiff.insert(tiff.end(), bigEndian ? std::initializer_list<std::uint8_t>{'M', 'M'}
                                      : std::initializer_list<std::uint8_t>{'I', 'I'});
    u16(42);
    u32(ifdOffset);
    u16(std::uint16_t(entries.size()));
    for (const auto& e : entries) {
        u16(e[0]);
        u16(e[1]);
        u32(1);
        u16(e[2]);
        u16(0);
    }
    u32(0);
    if (truncateTo) tiff.resize(truncateTo);
    Bytes segment{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    // Appended byte by byte: GCC 12 at -O2 takes the range insert's memmove
    // for a read of an empty region (-Wstringop-overread) where there is none.
    std::copy(tiff.begin(), tiff.end(), std::back_inserter(segment));
    const std::size_t length = segment.size() - 2;
    segment[2] = std::uint8_t(length >> 8);
    segment[3] = std::uint8_t(length);
    return segment;
}

TEST(ImageTest, ExifOrientationIsReadDefensively) {
    const Bytes plain = halvesImage(16, 8).jpegData(0.8);
    struct Case {
        const char* name;
        Bytes segment;
        Orientation expected;
    };
    const Case cases[] = {
        {"little-endian, tag after others", exifSegment(false, {{0x010F, 2, 0}, {0x0112, 3, 8}}), Orientation::left},
        {"big-endian", exifSegment(true, {{0x0112, 3, 3}}), Orientation::down},
        {"mirrored", exifSegment(true, {{0x0112, 3, 5}}), Orientation::leftMirrored},
        {"value out of range", exifSegment(true, {{0x0112, 3, 9}}), Orientation::up},
        {"wrong type", exifSegment(true, {{0x0112, 4, 6}}), Orientation::up},
        {"IFD offset past the end", exifSegment(false, {{0x0112, 3, 6}}, 4000), Orientation::up},
        {"entry cut short", exifSegment(false, {{0x0112, 3, 6}}, 0, 14), Orientation::up},
    };
    for (const Case& c : cases) {
        Bytes jpeg = plain;
        jpeg.insert(jpeg.begin() + 2, c.segment.begin(), c.segment.end());
        Image decoded;
        ASSERT_NO_THROW(decoded = Image::decodeJPEG(jpeg)) << c.name;
        EXPECT_EQ(decoded.orientation(), c.expected) << c.name;
    }
    // A segment length running past the data stops the walk; the decoder
    // then fails cleanly or reads the picture upright.
    Bytes lying = plain;
    const Bytes bogus{0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0};
    lying.insert(lying.begin() + 2, bogus.begin(), bogus.end());
    try {
        EXPECT_EQ(Image::decodeJPEG(lying).orientation(), Orientation::up);
    } catch (const gfx::Error&) {
    }
}

TEST(ImageTest, OrientationTurnsThePictureWhenDrawn) {
    struct Case {
        Orientation orientation;
        int width, height;         // upright pixel size
        gfx::Point redAt, blueAt;  // sample points in the upright picture
    };
    // Stored: 8 x 4, left half red, right half blue.
    const Case cases[] = {
        {Orientation::up, 8, 4, {1, 2}, {6, 2}},
        {Orientation::down, 8, 4, {6, 2}, {1, 2}},
        {Orientation::upMirrored, 8, 4, {6, 2}, {1, 2}},
        {Orientation::right, 4, 8, {2, 1}, {2, 6}},
        {Orientation::left, 4, 8, {2, 6}, {2, 1}},
        {Orientation::leftMirrored, 4, 8, {2, 1}, {2, 6}},
        {Orientation::rightMirrored, 4, 8, {2, 6}, {2, 1}},
    };
    for (const Case& c : cases) {
        const Image upright = halvesImage(8, 4, c.orientation).normalized();
        ASSERT_EQ(upright.pixelWidth(), c.width);
        ASSERT_EQ(upright.pixelHeight(), c.height);
        EXPECT_TRUE(nearPixel(upright.pixelAt(int(c.redAt.x), int(c.redAt.y)), 255, 0, 0, 1))
            << static_cast<int>(c.orientation);
        EXPECT_TRUE(nearPixel(upright.pixelAt(int(c.blueAt.x), int(c.blueAt.y)), 0, 0, 255, 1))
            << static_cast<int>(c.orientation);
    }
}

TEST(ImageTest, CropRoundsOutwardClipsAndGivesNothingWhenEmpty) {
    const Image image = gradientImage(10, 10).withScale(2).withOrientation(Orientation::down);
    const auto inside = image.cropped(gfx::Rect{2.5, 3.2, 4, 4});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->pixelWidth(), 5);   // 2.5...6.5 → 2...7
    EXPECT_EQ(inside->pixelHeight(), 5);  // 3.2...7.2 → 3...8
    EXPECT_EQ(inside->pixelAt(0, 0), image.pixelAt(2, 3));
    EXPECT_EQ(inside->pixelAt(4, 4), image.pixelAt(6, 7));
    EXPECT_EQ(inside->scale(), 2);
    EXPECT_EQ(inside->orientation(), Orientation::down);

    const auto edge = image.cropped(gfx::Rect{8, 8, 10, 10});
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->pixelWidth(), 2);
    EXPECT_EQ(edge->pixelHeight(), 2);
    EXPECT_EQ(edge->pixelAt(1, 1), image.pixelAt(9, 9));

    const auto flipped = image.cropped(gfx::Rect{5, 5, -2, -2});
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->pixelAt(0, 0), image.pixelAt(3, 3));

    EXPECT_FALSE(image.cropped(gfx::Rect{20, 20, 5, 5}));
    EXPECT_FALSE(image.cropped(gfx::Rect{1, 1, 0, 5}));
    EXPECT_FALSE(image.cropped(gfx::Rect::null()));
    EXPECT_FALSE(Image().cropped(gfx::Rect{0, 0, 1, 1}));
}

TEST(ImageTest, ScaleToFitKeepsAspectOnOneAxis) {
    struct Case {
        gfx::Size image, target, expected;
    };
    const Case cases[] = {
        {{200, 100}, {100, 100}, {100, 50}},
        {{200, 100}, {400, 400}, {400, 200}},
        {{100, 200}, {50, 50}, {25, 50}},
    };
    for (const Case& c : cases) {
        const Image source = halvesImage(int(c.image.width), int(c.image.height));
        const Image fitted = source.scaledToFit(c.target, 3);
        EXPECT_EQ(fitted.size(), c.expected);
        EXPECT_EQ(fitted.scale(), 3);
        EXPECT_EQ(fitted.pixelWidth(), int(c.expected.width * 3));
    }
    EXPECT_TRUE(halvesImage(4, 4).scaledToFit({0, 10}, 1).isEmpty());
}

TEST(ImageTest, TemplateTintKeepsAlphaAndTakesTheColour) {
    Bytes rgba{10, 20, 30, 255, 200, 100, 50, 128, 0, 0, 0, 0};
    const Image icon = Image::fromRGBA(3, 1, rgba).withRenderingMode(Image::RenderingMode::alwaysTemplate);
    EXPECT_TRUE(icon.isTemplate());
    const Image tinted = icon.tinted(gfx::Color(0, 1, 0, 1));
    EXPECT_FALSE(tinted.isTemplate());
    EXPECT_EQ(tinted.pixelAt(0, 0), (Image::Pixel{0, 255, 0, 255}));
    EXPECT_EQ(tinted.pixelAt(1, 0).a, 128);
    EXPECT_TRUE(nearPixel(tinted.pixelAt(1, 0), 0, 255, 0, 1));
    EXPECT_EQ(tinted.pixelAt(2, 0).a, 0);
    // A half-transparent tint halves the alpha.
    EXPECT_NEAR(icon.tinted(gfx::Color(0, 0, 1, 0.5)).pixelAt(0, 0).a, 128, 1);

    // Every alpha, under colours of every kind: only the alpha counts.
    Bytes ramp;
    for (int a = 0; a < 256; ++a) {
        ramp.insert(ramp.end(), {std::uint8_t(a * 7), std::uint8_t(255 - a), 90, std::uint8_t(a)});
    }
    const Image shades = Image::fromRGBA(256, 1, ramp);
    const Image tintedShades = shades.tinted(gfx::Color(0.2, 0.6, 1, 0.7));
    for (int a = 0; a < 256; ++a) {
        SCOPED_TRACE(a);
        const Image::Pixel p = tintedShades.pixelAt(a, 0);
        EXPECT_EQ(p.a, std::lround(a * 0.7));
        if (p.a >= 64) {
            EXPECT_TRUE(nearPixel(p, 51, 153, 255, 2));
        }
    }
}

// Pixels compare by what the bitmaps hold, however the images were made and
// whatever they say about scale, orientation or tint mode.
TEST(ImageTest, SamePixelsAreToldApartFromDifferentOnes) {
    const Image image = gradientImage(4, 4);
    Bytes rgba;
    for (const Image::Pixel& p : image.pixels()) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    Bytes oneOff = rgba;
    oneOff[4 * 15 + 1] ^= 1;
    struct Case {
        const char* name;
        Image a, b;
        bool same;
    };
    const std::vector<Case> cases = {
        {"a copy", image, image, true},
        {"made again from the same bytes", image, Image::fromRGBA(4, 4, rgba), true},
        {"drawn later", image,
         Image::madeOnFirstUse(
             4, 4, 1, [rgba](std::span<std::uint8_t> out) { std::copy(rgba.begin(), rgba.end(), out.begin()); }),
         true},
        {"another scale, orientation and mode", image,
         Image::fromRGBA(4, 4, rgba, 2, Orientation::left).withRenderingMode(Image::RenderingMode::alwaysTemplate),
         true},
        {"the last pixel's green off by one", image, Image::fromRGBA(4, 4, oneOff), false},
        {"the same bytes in another shape", image, Image::fromRGBA(2, 8, rgba), false},
        {"one empty", image, Image(), false},
        {"both empty", Image(), Image(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.hasSamePixels(c.b), c.same);
        EXPECT_EQ(c.b.hasSamePixels(c.a), c.same);
        if (c.same) {
            EXPECT_EQ(c.a.pixels(), c.b.pixels());
        }
    }
}

TEST(ImageTest, PixelsReadIntoRoomOfTheirOwnAreThoseOfPixels) {
    const Image image = gradientImage(7, 5);
    std::vector<Image::Pixel> room(35);
    image.readPixels(room);
    EXPECT_EQ(room, image.pixels());
    std::vector<Image::Pixel> small(34);
    EXPECT_THROW(image.readPixels(small), std::invalid_argument);
    EXPECT_NO_THROW(Image().readPixels({}));
}

TEST(ImageTest, ARowsAlphaIsThatOfItsPixels) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 5 * 3; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 17);
        rgba.insert(rgba.end(), {v, std::uint8_t(255 - v), 40, static_cast<std::uint8_t>(i % 4 == 0 ? 0 : 255 - i * 9)});
    }
    const Image image = Image::fromRGBA(5, 3, rgba);
    std::vector<std::uint8_t> row(5);
    for (int y = 0; y < 3; ++y) {
        image.readAlphaRow(y, row);
        for (int x = 0; x < 5; ++x) EXPECT_EQ(row[std::size_t(x)], image.pixelAt(x, y).a) << x << ", " << y;
    }
    EXPECT_THROW(image.readAlphaRow(3, row), std::out_of_range);
    EXPECT_THROW(image.readAlphaRow(-1, row), std::out_of_range);
    std::vector<std::uint8_t> small(4);
    EXPECT_THROW(image.readAlphaRow(0, small), std::invalid_argument);
    EXPECT_THROW(Image().readAlphaRow(0, row), std::out_of_range);
}

// A picture made on first use has its size at once and its pixels when
// first read, made once whoever reads them; a maker that fails leaves a
// transparent picture rather than none.
TEST(ImageTest, APictureMadeOnFirstUseIsMadeOnceWhenItsPixelsAreRead) {
    const Image reference = gradientImage(6, 4);
    Bytes rgba;
    for (const Image::Pixel& p : reference.pixels()) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    int made = 0;
    const Image lazy = Image::madeOnFirstUse(6, 4, 2, [&](std::span<std::uint8_t> out) {
        ++made;
        ASSERT_EQ(out.size(), rgba.size());
        std::copy(rgba.begin(), rgba.end(), out.begin());
    });
    EXPECT_EQ(lazy.size(), gfx::Size(3, 2));
    EXPECT_EQ(made, 0);
    const Image copy = lazy;
    EXPECT_EQ(copy.pixels(), reference.pixels());
    EXPECT_EQ(lazy.pixelAt(5, 3), reference.pixelAt(5, 3));
    gfx::Canvas canvas({3, 2}, 2);
    canvas.drawImage(lazy, {0, 0, 3, 2});
    EXPECT_EQ(std::move(canvas).makeImage().pixelAt(1, 1), lazy.pixelAt(1, 1));
    EXPECT_EQ(made, 1);

    const Image failed =
        Image::madeOnFirstUse(2, 2, 1, [](std::span<std::uint8_t>) { throw std::runtime_error("no"); });
    EXPECT_THROW(failed.pixels(), std::runtime_error);
    EXPECT_EQ(failed.pixels(), std::vector<Image::Pixel>(4));
    EXPECT_EQ(failed.pngData(), Image::fromRGBA(2, 2, Bytes(16, 0)).pngData());
}

TEST(ImageTest, SvgRendersAtTheRequestedScale) {
    const std::string sized =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20">)"
        R"(<rect width="10" height="10" fill="#ff0000"/><rect y="10" width="10" height="10" fill="#0000ff"/></svg>)";
    const Image image = Image::decodeAssetSVG(Bytes(sized.begin(), sized.end()), 2);
    EXPECT_EQ(image.size(), (gfx::Size{10, 20}));
    EXPECT_EQ(image.pixelWidth(), 20);
    EXPECT_EQ(image.pixelHeight(), 40);
    EXPECT_EQ(image.pixelAt(10, 5), (Image::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image.pixelAt(10, 35), (Image::Pixel{0, 0, 255, 255}));

    const std::string viewBoxOnly =
        "\n  "
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 2"><circle cx="2" cy="1" r="1"/></svg>)";
    const Image icon = Image::decodeAssetSVG(Bytes(viewBoxOnly.begin(), viewBoxOnly.end()), 3);
    EXPECT_EQ(icon.size(), (gfx::Size{4, 2}));
    EXPECT_EQ(icon.pixelAt(6, 3).a, 255);  // centre of the circle
    EXPECT_EQ(icon.pixelAt(0, 0).a, 0);
}

// Cairo draws at most 32767 pixels a side; the canvas and the decoders stop
// there too, so an image that decodes can always be drawn and turned
// upright, and an SVG beyond it is refused (its document freed: the leak
// check would see it otherwise).
TEST(ImageTest, ImagesBeyondWhatCairoDrawsAreRefusedClearly) {
    auto expectTooLarge = [](auto make, const char* what) {
        try {
            make();
            ADD_FAILURE() << what << " was made";
        } catch (const gfx::Error& e) {
            EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << what << ": " << e.what();
        }
    };
    expectTooLarge([] { gfx::Canvas({40000, 1}, 1); }, "a canvas 40000 wide");
    expectTooLarge([] { gfx::Canvas({1, 20000}, 2); }, "a canvas 40000 pixels high");
    const std::string wide = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40000" height="1"/>)";
    expectTooLarge([&] { Image::decodeAssetSVG(Bytes(wide.begin(), wide.end())); }, "an SVG 40000 wide");

    const std::string widest = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32767" height="1"/>)";
    const Image image = Image::decodeAssetSVG(Bytes(widest.begin(), widest.end()));
    EXPECT_EQ(image.pixelWidth(), 32767);
    EXPECT_EQ(image.withOrientation(Image::Orientation::left).normalized().pixelHeight(), 32767);
}

TEST(ImageTest, BadDataGivesAClearError) {
    const Bytes png = halvesImage(8, 8).pngData();
    const Bytes jpeg = halvesImage(8, 8).jpegData(0.8);
    struct Case {
        const char* name;
        Bytes data;
        const char* messagePart;
        bool asset = false;  // read as one of the module's own pictures
    };
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const Case cases[] = {
        {"empty", {}, "neither PNG nor JPEG"},
        {"text", text("hello"), "neither PNG nor JPEG"},
        {"truncated PNG", Bytes(png.begin(), png.begin() + 40), "PNG"},
        {"PNG signature then junk",
         [] {
             Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
             b.resize(64, 0xAB);
             return b;
         }(),
         "PNG"},
        {"truncated JPEG header", Bytes(jpeg.begin(), jpeg.begin() + 30), "JPEG"},
        {"JPEG start then junk",
         [] {
             Bytes b{0xFF, 0xD8, 0xFF};
             b.resize(64, 0x11);
             return b;
         }(),
         "JPEG"},
        {"broken SVG", text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"><rect"), "not well-formed", true},
        {"SVG without size", text(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)"), "SVG", true},
        {"empty SVG", {}, "SVG: it is empty", true},
    };
    for (const Case& c : cases) {
        try {
            c.asset ? Image::decodeAssetSVG(c.data) : Image::decode(c.data);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const gfx::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.name << ": " << e.what();
        }
    }
    EXPECT_THROW(Image::fromRGBA(2, 2, Bytes(15)), gfx::Error);
    EXPECT_THROW(Image::decodePNG(png, 0), gfx::Error);
    try {
        Image::fromFile("/nonexistent/icon.png");
        ADD_FAILURE() << "opened a missing file";
    } catch (const gfx::Error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/icon.png"), std::string::npos);
    }
    EXPECT_THROW(Image().pixelAt(0, 0), std::out_of_range);
    EXPECT_THROW(halvesImage(2, 2).pixelAt(2, 0), std::out_of_range);
}

}  // namespace
