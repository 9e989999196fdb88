// Pictures a document or a file declares larger or costlier than the
// decoders allow are refused before any decoder works on them, however they
// are written: embedded in an SVG (librsvg decodes those itself) or as a
// progressive JPEG whose scans each go over the whole picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/Error.h"
#include "gfx/Image.h"

using gfx::Image;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string base64(const Bytes& data) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::uint32_t a = data[i];
        const std::uint32_t b = i + 1 < data.size() ? data[i + 1] : 0;
        const std::uint32_t c = i + 2 < data.size() ? data[i + 2] : 0;
        const std::uint32_t bits = a << 16 | b << 8 | c;
        out += alphabet[bits >> 18];
        out += alphabet[(bits >> 12) & 63];
        out += i + 1 < data.size() ? alphabet[(bits >> 6) & 63] : '=';
        out += i + 2 < data.size() ? alphabet[bits & 63] : '=';
    }
    return out;
}

std::string percentEncoded(const Bytes& data) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t byte : data) {
        out += '%';
        out += hex[byte >> 4];
        out += hex[byte & 15];
    }
    return out;
}

void appendBigEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// The start of a PNG declaring a grey picture of width x height: signature
// and header chunk, as a decoder reads them first.
Bytes pngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendBigEndian(out, 13, 4);
    const std::size_t type = out.size();
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    appendBigEndian(out, width, 4);
    appendBigEndian(out, height, 4);
    out.insert(out.end(), {8, 0, 0, 0, 0});
    appendBigEndian(out, crc32(&out[type], out.size() - type), 4);
    return out;
}

// Bits of entropy-coded data, the most significant first, with a zero byte
// stuffed after each 0xFF and the last byte filled with ones.
class JpegBits {
public:
    void put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            current_ = static_cast<std::uint8_t>(current_ << 1 | ((value >> i) & 1));
            if (++filled_ == 8) flushByte();
        }
    }
    Bytes finish() {
        while (filled_ != 0) put(1, 1);
        return std::move(out_);
    }

private:
    void flushByte() {
        out_.push_back(current_);
        if (current_ == 0xFF) out_.push_back(0);
        current_ = 0;
        filled_ = 0;
    }
    Bytes out_;
    std::uint8_t current_ = 0;
    int filled_ = 0;
};

// A progressive grey JPEG of width x height (multiples of 8), mid-grey: one
// DC scan, then `acScans` copies of the same AC scan, which only says that
// every block ends at once (a few bytes for the whole picture).
Bytes progressiveGreyJpeg(int width, int height, int acScans) {
    const std::uint32_t blocks = std::uint32_t(width / 8) * std::uint32_t(height / 8);
    Bytes out{0xFF, 0xD8};
    const auto segment = [&](std::uint8_t marker, const Bytes& body) {
        out.insert(out.end(), {0xFF, marker});
        appendBigEndian(out, static_cast<std::uint32_t>(body.size() + 2), 2);
        out.insert(out.end(), body.begin(), body.end());
    };
    Bytes quantisation{0x00};
    quantisation.resize(65, 1);
    segment(0xDB, quantisation);
    Bytes frame{8};
    appendBigEndian(frame, static_cast<std::uint32_t>(height), 2);
    appendBigEndian(frame, static_cast<std::uint32_t>(width), 2);
    frame.insert(frame.end(), {1, 1, 0x11, 0});
    segment(0xC2, frame);
    // Every block of an AC scan ends at once: runs of at most 32767 blocks,
    // each written as one code (one bit) and its extra bits. The sizes used
    // here give runs of one length class.
    std::vector<std::uint32_t> runs;
    for (std::uint32_t left = blocks; left > 0; left -= runs.back()) runs.push_back(std::min<std::uint32_t>(left, 32767));
    const int runClass = std::bit_width(runs.front()) - 1;
    // One code of one bit in each table: DC difference 0, and that run class.
    const auto table = [&](std::uint8_t classAndId, std::uint8_t symbol) {
        Bytes body{classAndId, 1};
        body.resize(17, 0);
        body.push_back(symbol);
        segment(0xC4, body);
    };
    table(0x00, 0x00);
    table(0x10, static_cast<std::uint8_t>(runClass << 4));
    const auto scan = [&](std::uint8_t from, std::uint8_t to, const Bytes& coded) {
        segment(0xDA, Bytes{1, 1, 0x00, from, to, 0x00});
        out.insert(out.end(), coded.begin(), coded.end());
    };
    JpegBits dc;
    for (std::uint32_t i = 0; i < blocks; ++i) dc.put(0, 1);
    scan(0, 0, dc.finish());
    JpegBits ac;
    for (std::uint32_t run : runs) {
        ac.put(0, 1);
        ac.put(run - (std::uint32_t(1) << runClass), runClass);
    }
    const Bytes acCoded = ac.finish();
    for (int i = 0; i < acScans; ++i) scan(1, 63, acCoded);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

Bytes svgBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string svgAround(const std::string& inner, const std::string& prologue = "") {
    return prologue + R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                      R"(width="8" height="8">)" +
           inner + "</svg>";
}

std::string imageOf(const std::string& href) {
    return R"(<image width="8" height="8" href=")" + href + R"("/>)";
}

}  // namespace

TEST(ImageLimitTest, PicturesEmbeddedInAnSvgAreHeldToTheDecodersLimits) {
    const std::string huge = base64(pngHeader(17000, 17000));
    const std::string hugeData = "data:image/png;base64," + huge;
    const Bytes smallPng = [] {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) rgba.insert(rgba.end(), {std::uint8_t(x < 4 ? 255 : 0), 0, 0, 255});
        }
        return Image::fromRGBA(8, 8, rgba).pngData();
    }();
    struct Case {
        const char* name;
        std::string svg;
        const char* reason;  // a piece of the refusal; null when the SVG is read
    };
    const Case cases[] = {
        {"a 17000 x 17000 PNG", svgAround(imageOf(hugeData)), "17000 x 17000"},
        {"named by xlink:href", svgAround(R"(<image width="1" height="1" xlink:href=")" + hugeData + R"("/>)"),
         "17000 x 17000"},
        {"spelled with character references", svgAround(imageOf("&#100;a&#x74;a:image/png;base64," + huge)),
         "17000 x 17000"},
        {"spelled with an entity", svgAround(imageOf("&d;:image/png;base64," + huge), R"(<!DOCTYPE svg [<!ENTITY d "data">]>)"),
         "17000 x 17000"},
        {"spelled with an entity holding a character reference",
         svgAround(imageOf("&d;:image/png;base64," + huge), R"(<!DOCTYPE svg [<!ENTITY d "&#38;#100;ata">]>)"),
         "17000 x 17000"},
        {"spelled with CSS escapes",
         svgAround(R"(<rect width="8" height="8" style="fill:url(d\61 ta:image/png;base64,)" + huge + ")\"/>"),
         "17000 x 17000"},
        {"broken by line breaks", svgAround(imageOf("da\nta:image/png;base\n64," + huge)), "17000 x 17000"},
        {"in capitals", svgAround(imageOf("DATA:IMAGE/PNG;BASE64," + huge)), "17000 x 17000"},
        {"percent-encoded", svgAround(imageOf("data:image/png," + percentEncoded(pngHeader(17000, 17000)))),
         "17000 x 17000"},
        {"without a type", svgAround(imageOf("data:;base64," + huge)), "17000 x 17000"},
        {"inside an embedded style sheet",
         svgAround(R"(<style>@import url("data:text/css;base64,)" +
                   base64(svgBytes("rect{fill:url(" + hugeData + ")}")) + R"(");</style>)"),
         "17000 x 17000"},
        {"a JPEG of 4000 scans",
         svgAround(imageOf("data:image/jpeg;base64," + base64(progressiveGreyJpeg(9664, 1736, 4000)))), "scans"},
        {"a picture of another kind", svgAround(imageOf("data:image/gif;base64,R0lGODlhAQABAAAAACw=")),
         "image/gif"},
        {"a picture of another kind, untyped", svgAround(imageOf("data:;base64,R0lGODlhAQABAAAAACw=")),
         "neither PNG nor JPEG"},
        {"a PNG given another type", svgAround(imageOf("data:image/x-tga;base64," + base64(smallPng))), "x-tga"},
        {"an embedded SVG document",
         svgAround(imageOf("data:image/svg+xml;base64," + base64(svgBytes(svgAround(""))))), "SVG document"},
        {"a parameter entity", svgAround("", R"(<!DOCTYPE svg [<!ENTITY % p "x">]>)"), "parameter entity"},
        {"a PNG within the limit", svgAround(imageOf("data:image/png;base64," + base64(smallPng))), nullptr},
        {"a JPEG of two scans",
         svgAround(imageOf("data:image/jpeg;base64," + base64(progressiveGreyJpeg(256, 256, 1)))), nullptr},
        {"prose that mentions data", svgAround("<desc>Metadata: width, height</desc>"), nullptr},
    };
    for (const auto& c : cases) {
        if (!c.reason) {
            const Image image = Image::decode(svgBytes(c.svg));
            EXPECT_EQ(image.pixelWidth(), 8) << c.name;
            continue;
        }
        try {
            Image::decode(svgBytes(c.svg));
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const gfx::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
    }
    // The picture within the limit is drawn.
    const Image drawn = Image::decode(svgBytes(svgAround(imageOf("data:image/png;base64," + base64(smallPng)))));
    EXPECT_EQ(drawn.pixelAt(1, 4), (Image::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(drawn.pixelAt(6, 4).a, 255);
    EXPECT_EQ(drawn.pixelAt(6, 4).r, 0);
}

TEST(ImageLimitTest, ProgressiveJpegScansAreLimited) {
    struct Case {
        const char* name;
        int width, height, acScans;
        bool read;
    };
    const Case cases[] = {
        {"one DC and one AC scan", 256, 256, 1, true},
        {"100 scans", 256, 256, 99, true},
        {"101 scans", 256, 256, 100, false},
        {"9664 x 1736 with 4000 AC scans", 9664, 1736, 4000, false},
    };
    for (const auto& c : cases) {
        const Bytes jpeg = progressiveGreyJpeg(c.width, c.height, c.acScans);
        if (c.read) {
            const Image image = Image::decode(jpeg);
            ASSERT_EQ(image.pixelWidth(), c.width) << c.name;
            const auto pixel = image.pixelAt(c.width / 2, c.height / 2);
            EXPECT_NEAR(pixel.r, 128, 2) << c.name;
            EXPECT_EQ(pixel.r, pixel.b) << c.name;
            continue;
        }
        try {
            Image::decode(jpeg);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const gfx::Error& e) {
            EXPECT_NE(std::string(e.what()).find("more than 100 scans"), std::string::npos) << c.name << ": "
                                                                                          << e.what();
        }
    }
}
