// Pictures from outside the module are PNG or JPEG, refused when they
// declare more pixels or scans than the decoders allow; the module's own SVG
// pictures hold nothing librsvg would fetch or decode beside the document,
// however the document spells it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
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

// A PNG's start with an empty data chunk and the end chunk after it: what a
// reader takes in before it allocates for the pixels.
Bytes withEnd(Bytes png) {
    for (const char* type : {"IDAT", "IEND"}) {
        appendBigEndian(png, 0, 4);
        const std::size_t at = png.size();
        png.insert(png.end(), type, type + 4);
        appendBigEndian(png, crc32(&png[at], 4), 4);
    }
    return png;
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

// `decode` refuses its picture, with `reason` in what it says.
void expectRefused(const char* name, const std::function<void()>& decode, const char* reason) {
    try {
        decode();
        ADD_FAILURE() << name << ": decoded";
    } catch (const gfx::Error& e) {
        EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << name << ": " << e.what();
    }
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

// The document written in UTF-7, as the XML parser reads a document that
// declares it: '+' is written "+-", and "data:" as "+AGQ-ata:" ('d' in
// Base64 UTF-16), so that no "data:" stands in its bytes.
std::string inUtf7(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += c == '+' ? std::string("+-") : std::string(1, c);
    for (std::size_t at = out.find("data:"); at != std::string::npos; at = out.find("data:", at)) {
        out.replace(at, 1, "+AGQ-");
    }
    return R"(<?xml version="1.0" encoding="UTF-7"?>)" + out;
}

// The document in UTF-16 (little-endian, after its byte-order mark): no
// "data:" stands in its bytes.
std::string inUtf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// `data` in Base64 with the character that starts byte `byte` written as
// %XX: a URL reader decodes it before the Base64.
std::string base64WithOnePercentEncoded(const Bytes& data, std::size_t byte) {
    static const char hex[] = "0123456789ABCDEF";
    std::string base64Text = base64(data);
    const std::size_t at = byte / 3 * 4;
    const auto c = static_cast<unsigned char>(base64Text[at]);
    base64Text.replace(at, 1, std::string{'%', hex[c >> 4], hex[c & 15]});
    return base64Text;
}

// A DTD of entities e1 ... eN, each ten of the one before: eN is 10^N
// characters.
std::string tenfoldEntities(int levels) {
    std::string dtd = R"(<!DOCTYPE svg [<!ENTITY e0 "a">)";
    for (int i = 1; i <= levels; ++i) {
        dtd += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) dtd += "&e" + std::to_string(i - 1) + ";";
        dtd += "\">";
    }
    return dtd + "]>";
}

constexpr std::array<std::uint8_t, 2> kStartOfScan{0xFF, 0xDA};

// Distinct attributes a0="" a1="" ...: the XML parser compares each with
// every one before it.
std::string manyAttributes(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += " a" + std::to_string(i) + "=\"\"";
    return out;
}

Bytes smallPng() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) rgba.insert(rgba.end(), {std::uint8_t(x < 4 ? 255 : 0), 0, 0, 255});
    }
    return Image::fromRGBA(8, 8, rgba).pngData();
}

}  // namespace

// The module's own pictures are read by librsvg, which fetches and decodes
// what a document embeds or names without the decoders' limits: a document
// holding anything from outside itself is refused, with its reason, however
// it is spelled. Each embedded picture here would cost gigabytes or minutes
// (a 17000 x 17000 PNG, a JPEG of 4000 scans); a refusal reads no payload.
TEST(ImageLimitTest, AnAssetSvgHoldsNothingFromOutsideItself) {
    const std::string huge = base64(pngHeader(17000, 17000));
    const std::string hugeData = "data:image/png;base64," + huge;
    // The %XX inside the first scan's coded data: a reading that stops there
    // sees a frame and one scan, however many follow (1500 passes over 4
    // megapixels; the 4000 over 16 megapixels of the report make a document
    // larger than an asset may be).
    const auto percentInFirstScan = [](const Bytes& jpeg) {
        const auto scan = std::search(jpeg.begin(), jpeg.end(), kStartOfScan.begin(), kStartOfScan.end());
        return base64WithOnePercentEncoded(jpeg, std::size_t(scan - jpeg.begin()) + 1000);
    };
    const std::string scans = percentInFirstScan(progressiveGreyJpeg(2048, 2048, 1500));
    const std::string moreScans = percentInFirstScan(progressiveGreyJpeg(9664, 1736, 4000));
    struct Case {
        const char* name;
        std::string svg;
        const char* reason;  // a piece of the refusal; null when the SVG is read
    };
    const Case cases[] = {
        {"a blank inside the media type", svgAround(imageOf("data:ima ge/png;base64," + huge)), "data: URL"},
        {"a media type that does not parse", svgAround(imageOf("data:x;base64," + huge)), "data: URL"},
        {"a Base64 character percent-encoded",
         svgAround(imageOf("data:image/jpeg;base64," + scans)), "data: URL"},
        {"the same, 4000 scans of 9664 x 1736", svgAround(imageOf("data:image/jpeg;base64," + moreScans)),
         "larger than"},
        {"UTF-7 spelling data:", inUtf7(svgAround(imageOf(hugeData))), "data: URL"},
        {"UTF-16", inUtf16(svgAround(imageOf(hugeData))), "data: URL"},
        {"a PNG within the limit", svgAround(imageOf("data:image/png;base64," + base64(smallPng()))), "data: URL"},
        {"named by xlink:href", svgAround(R"(<image width="1" height="1" xlink:href=")" + hugeData + R"("/>)"),
         "data: URL"},
        {"spelled with character references", svgAround(imageOf("&#100;a&#x74;a:image/png;base64," + huge)),
         "data: URL"},
        {"spelled with an entity holding a character reference",
         svgAround(imageOf("&d;:image/png;base64," + huge), R"(<!DOCTYPE svg [<!ENTITY d "&#38;#100;ata">]>)"),
         "declares an entity"},
        {"broken by a line break", svgAround(imageOf("da&#10;ta:image/png;base64," + huge)), "data: URL"},
        {"in a style's url()", svgAround(R"(<rect width="8" height="8" style="fill:url()" + hugeData + ")\"/>"),
         "data: URL"},
        {"spelled with CSS escapes",
         svgAround(R"(<rect width="8" height="8" style="fill:url(d\61 ta:image/png;base64,)" + huge + ")\"/>"),
         "backslash"},
        {"an external picture", svgAround(imageOf("https://example.com/a.png")), "outside the document"},
        {"another document's element", svgAround(R"(<use xlink:href="other.svg#a"/>)"), "outside the document"},
        {"a fragment after blanks", svgAround(R"(<use href=" #a"/>)"), "outside the document"},
        {"another document's gradient", svgAround(R"x(<rect width="8" height="8" fill="url( 'other.svg#g')"/>)x"),
         "outside the document"},
        {"a style sheet by processing instruction",
         svgAround("", R"(<?xml-stylesheet type="text/css" href="#s"?>)"), "loads a style sheet"},
        {"a style sheet imported", svgAround(R"(<style>@import "s.css";</style>)"), "imports a style sheet"},
        {"an import cut by a comment", svgAround(R"(<style>@imp<!-- -->ort "s.css";</style>)"),
         "markup inside a style sheet"},
        {"an import cut across CDATA sections", svgAround(R"(<style><![CDATA[@imp]]><![CDATA[ort "s.css";]]></style>)"),
         "imports a style sheet"},
        {"an included document",
         svgAround(R"(<xi:include xmlns:xi="http://www.w3.org/2001/XInclude" href="#a" parse="text"/>)"),
         "includes another document"},
        {"a base URL", svgAround(R"(<g xml:base="https://example.com/"><use href="#a"/></g>)"), "base URL"},
        {"an external entity",
         svgAround("<desc>&e;</desc>", R"(<!DOCTYPE svg [<!ENTITY e SYSTEM "file:///etc/hostname">]>)"),
         "external entity"},
        {"an attribute given by the DTD",
         svgAround("<use/>", R"(<!DOCTYPE svg [<!ATTLIST use href CDATA "other.svg#a">]>)"), "declares attributes"},
        {"a parameter entity", svgAround("", R"(<!DOCTYPE svg [<!ENTITY % p "x">]>)"), "parameter entity"},
        {"an external DTD",
         svgAround("", R"(<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">)"),
         "external DTD"},
        {"entities expanding a billion times", svgAround("<desc>&e9;</desc>", tenfoldEntities(9)),
         "declares an entity"},
        {"an element of 20,000 attributes", svgAround("<g" + manyAttributes(20000) + "/>"), "larger than"},
        {"not well-formed", svgAround("<g>"), "not well-formed"},
        {"a gradient of its own", svgAround(R"(<defs><linearGradient id="g"><stop offset="0" stop-color="red"/>)"
                                            R"x(</linearGradient></defs><rect width="8" height="8" fill="url(#g)"/>)x"),
         nullptr},
        {"a style sheet of its own", svgAround(R"(<style>rect { fill: url("#g") }</style><rect width="8" height="8"/>)"),
         nullptr},
        {"prose that mentions data", svgAround("<desc>Metadata: width, height</desc>"), nullptr},
    };
    for (const auto& c : cases) {
        if (!c.reason) {
            const Image image = Image::decodeAssetSVG(svgBytes(c.svg));
            EXPECT_EQ(image.pixelWidth(), 8) << c.name;
            continue;
        }
        expectRefused(c.name, [&] { Image::decodeAssetSVG(svgBytes(c.svg)); }, c.reason);
    }
}

// What librsvg would draw many times over is refused too: an entity copies
// its text wherever it is named (a 5.7 KB picture of entities naming
// entities took 2.1 s and 297 MB), and a <use> draws what it names at each
// use (uses of groups of uses, 1.5-48 KB, took 3-35 s); so are markers and
// filters, drawn at every vertex and over every pixel. No picture of the
// module declares an entity or has a <use>, a <marker> or a <filter>.
TEST(ImageLimitTest, AnAssetSvgDeclaresNoEntityAndReusesNoElement) {
    const std::string square = R"(<rect width="8" height="8" fill="#FF0000"/>)";
    struct Case {
        const char* name;
        std::string svg;
        const char* reason;  // a piece of the refusal; null when the SVG is read
    };
    const Case cases[] = {
        {"an entity of its own", svgAround(R"(<rect width="8" height="8" fill="&c;"/>)",
                                           R"(<!DOCTYPE svg [<!ENTITY c "#FF0000">]>)"),
         "declares an entity"},
        {"an entity never named", svgAround(square, R"(<!DOCTYPE svg [<!ENTITY c "x">]>)"), "declares an entity"},
        {"entities copying shapes", svgAround("&b;&b;",
                                              R"(<!DOCTYPE svg [<!ENTITY a "<rect width='8' height='8'/>">)"
                                              R"(<!ENTITY b "&a;&a;&a;&a;">]>)"),
         "declares an entity"},
        {"its own element reused", svgAround(R"(<rect id="a" width="8" height="8"/><use href="#a"/>)"), "<use>"},
        {"uses of a group of uses",
         svgAround(R"(<defs><rect id="a" width="8" height="8"/><g id="b"><use href="#a"/><use href="#a"/></g></defs>)"
                   R"(<use href="#b"/><use href="#b"/>)"),
         "<use>"},
        {"a use without a reference", svgAround(square + "<use/>"), "<use>"},
        {"a use under a prefix",
         svgAround(square + R"(<s:use xmlns:s="http://www.w3.org/2000/svg" href="#a"/>)"), "<use>"},
        {"markers on a path",
         svgAround(R"(<defs><marker id="m"><rect width="1" height="1"/></marker></defs>)"
                   R"svg(<path d="M0 0L8 8" marker-mid="url(#m)"/>)svg" + square),
         "<marker>"},
        {"a filter",
         svgAround(R"(<filter id="f"><feMorphology radius="500"/></filter>)"
                   R"svg(<rect width="8" height="8" fill="#FF0000" filter="url(#f)"/>)svg"),
         "<filter>"},
        {"a filter under a prefix",
         svgAround(square + R"(<s:filter xmlns:s="http://www.w3.org/2000/svg" id="f"/>)"), "<filter>"},
        {"a document type without declarations", svgAround(square, "<!DOCTYPE svg [<!-- none -->]>"), nullptr},
        {"a document type of a name only", svgAround(square, "<!DOCTYPE svg>"), nullptr},
        {"the predefined entities", svgAround(R"(<desc>&lt;&amp;&gt;&quot;&apos;</desc>)" + square), nullptr},
    };
    for (const auto& c : cases) {
        if (!c.reason) {
            const Image image = Image::decodeAssetSVG(svgBytes(c.svg));
            ASSERT_EQ(image.pixelWidth(), 8) << c.name;
            EXPECT_EQ(image.pixelAt(4, 4), (Image::Pixel{255, 0, 0, 255})) << c.name;
            continue;
        }
        expectRefused(c.name, [&] { Image::decodeAssetSVG(svgBytes(c.svg)); }, c.reason);
    }
}

// Pictures from outside the module (a photo, a file, data a server sent)
// are PNG or JPEG: an SVG is refused as a format, whatever it holds.
TEST(ImageLimitTest, PicturesFromOutsideAreReadAsPngOrJpegOnly) {
    const std::string plainSvg = svgAround(R"(<rect width="8" height="8" fill="red"/>)");
    struct Case {
        const char* name;
        Bytes data;
        const char* reason;  // null when the picture is read
    };
    const Case cases[] = {
        {"a PNG", smallPng(), nullptr},
        {"a JPEG", Image::fromRGBA(8, 8, Bytes(8 * 8 * 4, 200)).jpegData(0.9), nullptr},
        {"a plain SVG", svgBytes(plainSvg), "neither PNG nor JPEG"},
        {"an SVG embedding a huge PNG", svgBytes(svgAround(imageOf("data:x;base64," + base64(pngHeader(17000, 17000))))),
         "neither PNG nor JPEG"},
        {"an SVG after a byte-order mark", svgBytes("\xEF\xBB\xBF" + plainSvg), "neither PNG nor JPEG"},
        {"a 17000 x 17000 PNG", withEnd(pngHeader(17000, 17000)), "too large"},
    };
    for (const auto& c : cases) {
        if (!c.reason) {
            EXPECT_EQ(Image::decode(c.data).pixelWidth(), 8) << c.name;
            continue;
        }
        expectRefused(c.name, [&] { Image::decode(c.data); }, c.reason);
    }
}

// `segment` (a marker and what follows it) put right after the start of
// image, or before its end.
Bytes withSegment(Bytes jpeg, const Bytes& segment, bool beforeEnd) {
    jpeg.insert(beforeEnd ? jpeg.end() - 2 : jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// The scans are counted as libjpeg walks the markers: a comment or
// application data whose length is below 2 is skipped by nothing (a walk
// that stopped there let 500 scans through), and a picture whose markers
// the walk cannot follow as libjpeg does is refused.
TEST(ImageLimitTest, ProgressiveJpegScansAreLimited) {
    const Bytes emptyComment{0xFF, 0xFE, 0x00, 0x00};
    const Bytes shortApplication{0xFF, 0xE1, 0x00, 0x01};
    const char* const tooMany = "more than 100 scans";
    struct Case {
        const char* name;
        int width, height, acScans;
        Bytes segment;       // put right after the start of image
        const char* reason;  // null when the picture is read
        bool beforeEnd = false;  // the segment put before the end of image instead
    };
    const Case cases[] = {
        {"one DC and one AC scan", 256, 256, 1, {}, nullptr},
        {"100 scans", 256, 256, 99, {}, nullptr},
        {"101 scans", 256, 256, 100, {}, tooMany},
        {"9664 x 1736 with 4000 AC scans", 9664, 1736, 4000, {}, tooMany},
        {"101 scans after a comment of length 0", 256, 256, 100, emptyComment, tooMany},
        {"101 scans after application data of length 1", 256, 256, 100, shortApplication, tooMany},
        {"100 scans after a comment of length 0", 256, 256, 99, emptyComment, nullptr},
        // libjpeg stops at a marker it does not know, or, inside a scan with
        // restart intervals, drops it and looks for the next marker: the
        // walk follows neither (libjpeg refuses one before the first scan).
        {"a reserved marker after the scans", 256, 256, 1, {0xFF, 0x02, 0x00, 0x02}, "cannot be counted", true},
    };
    for (const auto& c : cases) {
        const Bytes jpeg = withSegment(progressiveGreyJpeg(c.width, c.height, c.acScans), c.segment, c.beforeEnd);
        if (!c.reason) {
            const Image image = Image::decode(jpeg);
            ASSERT_EQ(image.pixelWidth(), c.width) << c.name;
            const auto pixel = image.pixelAt(c.width / 2, c.height / 2);
            EXPECT_NEAR(pixel.r, 128, 2) << c.name;
            EXPECT_EQ(pixel.r, pixel.b) << c.name;
            continue;
        }
        expectRefused(c.name, [&] { Image::decode(jpeg); }, c.reason);
    }
}
