#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Canvas.h"
#include "gfx/PreparedText.h"
#include "gfx/TextLayout.h"
#include "gfx/TextLayoutRanges.h"

using gfx::AttributedString;
using gfx::Font;
using gfx::ParagraphStyle;
using gfx::TextLayout;
using gfx::TextLayoutOptions;

namespace {

// Pango's own answer for text in DejaVu Sans at `size` points, from a font
// map of its own with the same fixed settings (72 dpi, no hinting).
struct PangoReference {
    double width = 0;
    double height = 0;
    int lines = 0;
};

// A Pango layout of text in DejaVu Sans at `size` points, from a font map of
// its own with the same fixed settings (72 dpi, no hinting).
class ReferenceLayout {
public:
    ReferenceLayout(const std::string& text, double size, double wrapWidth = -1) {
        map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map_), 72);
        context_ = pango_font_map_create_context(map_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context_, FALSE);
        layout_ = pango_layout_new(context_);
        PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
        pango_layout_set_font_description(layout_, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout_, text.c_str(), -1);
        if (wrapWidth > 0) {
            pango_layout_set_width(layout_, static_cast<int>(wrapWidth * PANGO_SCALE));
            pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
        }
    }
    ReferenceLayout(const ReferenceLayout&) = delete;
    ReferenceLayout& operator=(const ReferenceLayout&) = delete;
    ~ReferenceLayout() {
        g_object_unref(layout_);
        g_object_unref(context_);
        g_object_unref(map_);
    }

    PangoLayout* get() const { return layout_; }

private:
    PangoFontMap* map_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoLayout* layout_ = nullptr;
};

PangoReference pangoMeasure(const std::string& text, double size, double wrapWidth = -1) {
    const ReferenceLayout reference(text, size, wrapWidth);
    PangoRectangle logical;
    pango_layout_get_extents(reference.get(), nullptr, &logical);
    return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE,
            pango_layout_get_line_count(reference.get())};
}

Font dejaVu(double size) {
    return Font::named("DejaVuSans", size);
}

TEST(TextLayoutTest, MeasuresWhatPangoMeasures) {
    const std::string text = "Hello, world! The quick brown fox.";
    const PangoReference reference = pangoMeasure(text, 17);
    const TextLayout layout(text, dejaVu(17));
    EXPECT_NEAR(layout.size().width, reference.width, 1e-6);
    EXPECT_NEAR(layout.size().height, reference.height, 1e-6);
    EXPECT_EQ(layout.lineCount(), 1);
    // The bounding rectangle is the used size rounded up, as the platform reports it.
    EXPECT_EQ(layout.boundingRect(), (gfx::Rect{0, 0, std::ceil(reference.width), std::ceil(reference.height)}));

    TextLayoutOptions narrow;
    narrow.width = 120;
    const PangoReference wrapped = pangoMeasure(text, 17, 120);
    const TextLayout multi(text, dejaVu(17), narrow);
    EXPECT_EQ(multi.lineCount(), wrapped.lines);
    EXPECT_GT(multi.lineCount(), 1);
    EXPECT_NEAR(multi.size().height, wrapped.height, 1e-6);
    for (const auto& line : multi.lines()) EXPECT_LE(line.frame.width(), 120);
}

TEST(TextLayoutTest, EmptyTextHasNoLinesAndNoSize) {
    const TextLayout empty("", dejaVu(17));
    EXPECT_EQ(empty.lineCount(), 0);
    EXPECT_EQ(empty.boundingRect(), (gfx::Rect{0, 0, 0, 0}));
    EXPECT_EQ(TextLayout().lineCount(), 0);
}

TEST(TextLayoutTest, LinesCoverTheTextInUtf16Units) {
    // Emoji are two UTF-16 units, Hangul one; the ranges must add up to the
    // UTF-16 length however Pango split the bytes.
    const AttributedString text("송금 😀 완료 😀😀 확인했습니다 감사합니다 😀", {.font = dejaVu(17)});
    TextLayoutOptions options;
    options.width = 60;
    const TextLayout layout(text, options);
    ASSERT_GT(layout.lineCount(), 2);
    std::size_t next = 0;
    for (const auto& line : layout.lines()) {
        EXPECT_EQ(line.range.location, next);
        next = line.range.end();
    }
    EXPECT_EQ(next, text.length());
}

TEST(TextLayoutTest, TruncationKeepsTheLineLimitAndEndsInAnEllipsis) {
    const std::string text = "The quick brown fox jumps over the lazy dog again and again and again";
    ParagraphStyle tail;
    tail.lineBreakMode = gfx::LineBreakMode::byTruncatingTail;
    TextLayoutOptions twoLines;
    twoLines.width = 100;
    twoLines.maximumNumberOfLines = 2;
    const TextLayout truncated(text, dejaVu(17), twoLines, tail);
    EXPECT_EQ(truncated.lineCount(), 2);
    EXPECT_TRUE(truncated.isTruncated());
    EXPECT_LE(truncated.size().width, 100);

    ParagraphStyle clip;
    clip.lineBreakMode = gfx::LineBreakMode::byWordWrapping;
    const TextLayout clipped(text, dejaVu(17), twoLines, clip);
    EXPECT_EQ(clipped.lineCount(), 2);
    EXPECT_TRUE(clipped.isTruncated());

    // Without a line limit the truncating mode still wraps everything.
    TextLayoutOptions unlimited;
    unlimited.width = 100;
    const TextLayout all(text, dejaVu(17), unlimited, tail);
    EXPECT_GT(all.lineCount(), 2);
    EXPECT_FALSE(all.isTruncated());

    // One clipping line does not wrap: the text runs past the width.
    TextLayoutOptions oneLine;
    oneLine.width = 100;
    oneLine.maximumNumberOfLines = 1;
    const TextLayout single(text, dejaVu(17), oneLine, clip);
    EXPECT_EQ(single.lineCount(), 1);
    EXPECT_GT(single.size().width, 100);
}

TEST(TextLayoutTest, LineHeightMultipleSpacingAndBoundsStackLines) {
    const std::string twoParagraphs = "First\nSecond";
    const TextLayout natural(twoParagraphs, dejaVu(20));
    ASSERT_EQ(natural.lineCount(), 2);
    const double lineHeight = natural.lines()[0].frame.height();

    ParagraphStyle doubled;
    doubled.lineHeightMultiple = 2;
    const TextLayout tall(twoParagraphs, dejaVu(20), {}, doubled);
    EXPECT_NEAR(tall.size().height, 4 * lineHeight, 1e-9);
    // The extra height goes above the text: the baseline moves down by it.
    EXPECT_NEAR(tall.lines()[0].baseline - natural.lines()[0].baseline, lineHeight, 1e-9);

    ParagraphStyle spaced;
    spaced.lineSpacing = 10;
    const TextLayout gapped(twoParagraphs, dejaVu(20), {}, spaced);
    EXPECT_NEAR(gapped.size().height, 2 * lineHeight + 10, 1e-9);  // between lines only
    EXPECT_NEAR(gapped.lines()[1].frame.minY(), lineHeight + 10, 1e-9);

    ParagraphStyle bounded;
    bounded.minimumLineHeight = 40;
    bounded.maximumLineHeight = 50;
    bounded.lineHeightMultiple = 5;
    const TextLayout clamped(twoParagraphs, dejaVu(20), {}, bounded);
    EXPECT_NEAR(clamped.lines()[0].frame.height(), 50, 1e-9);
    ParagraphStyle minimum;
    minimum.minimumLineHeight = 40;
    EXPECT_NEAR(TextLayout("x", dejaVu(20), {}, minimum).size().height, 40, 1e-9);
}

TEST(TextLayoutTest, AlignmentPlacesEachLineInTheWidth) {
    TextLayoutOptions options;
    options.width = 300;
    struct Case {
        gfx::TextAlignment alignment;
        double expectedX;  // as a fraction of the free space
    };
    const Case cases[] = {{gfx::TextAlignment::left, 0},
                          {gfx::TextAlignment::natural, 0},
                          {gfx::TextAlignment::center, 0.5},
                          {gfx::TextAlignment::right, 1}};
    for (const Case& c : cases) {
        ParagraphStyle style;
        style.alignment = c.alignment;
        const TextLayout layout("Short", dejaVu(17), options, style);
        const auto& line = layout.lines().at(0);
        EXPECT_NEAR(line.frame.minX(), (300 - line.frame.width()) * c.expectedX, 1e-9) << static_cast<int>(c.alignment);
        EXPECT_EQ(layout.alignmentWidth(), 300);
    }
}

TEST(TextLayoutTest, KerningWidensByTheAddedSpace) {
    AttributedString plain("ABCDE", {.font = dejaVu(17)});
    AttributedString kerned = plain;
    kerned.addAttribute(gfx::AttributeKey::kern, 2.0, {0, 5});
    // Four gaps between five letters.
    const double added = TextLayout(kerned).size().width - TextLayout(plain).size().width;
    EXPECT_NEAR(added, 8, 0.01);
}

TEST(TextLayoutTest, AttachmentTakesItsBoundsInTheLine) {
    const gfx::Image icon = gfx::Image::fromRGBA(2, 2, std::vector<std::uint8_t>(16, 255), 1);
    AttributedString text("a", {.font = dejaVu(10)});
    text.append(AttributedString::withAttachment({icon, gfx::Rect{0, 0, 30, 40}}));
    const TextLayout layout(text);
    EXPECT_NEAR(layout.size().width, TextLayout("a", dejaVu(10)).size().width + 30, 1e-6);
    EXPECT_GE(layout.size().height, 40);
}

TEST(TextLayoutTest, AnAttachmentTakesItsTextsFaceWithoutLookingForAnother) {
    // Noto Sans CJK has no U+FFFC, the character an attachment stands on:
    // the line keeps to the text's face, and its height to that face's
    // ascent and descent (the picture here is shorter than both).
    const gfx::Font noto = Font::named("AppleSDGothicNeo-Regular", 12);
    const gfx::Image icon = gfx::Image::fromRGBA(2, 2, std::vector<std::uint8_t>(16, 255), 1);
    AttributedString text;
    text.append(AttributedString::withAttachment({icon, gfx::Rect{0, 0, 8, 8}}));
    text.append(AttributedString("송금", {.font = noto}));
    text.addAttribute(gfx::AttributeKey::font, noto, {0, 1});
    const TextLayout layout(text);
    const std::vector<std::string> families = layout.fontFamiliesUsed();
    ASSERT_FALSE(families.empty());
    for (const std::string& family : families) EXPECT_EQ(family, "Noto Sans CJK KR");
    EXPECT_EQ(layout.size().height, TextLayout("송금", noto).size().height);
}

// Everything a layout tells about its lines.
void expectSameLayout(const TextLayout& actual, const TextLayout& expected, const std::string& what) {
    EXPECT_EQ(actual.size(), expected.size()) << what;
    EXPECT_EQ(actual.alignmentWidth(), expected.alignmentWidth()) << what;
    EXPECT_EQ(actual.isTruncated(), expected.isTruncated()) << what;
    EXPECT_EQ(actual.fontFamiliesUsed(), expected.fontFamiliesUsed()) << what;
    ASSERT_EQ(actual.lineCount(), expected.lineCount()) << what;
    for (int i = 0; i < actual.lineCount(); ++i) {
        EXPECT_EQ(actual.lines()[i].range, expected.lines()[i].range) << what << ", line " << i;
        EXPECT_EQ(actual.lines()[i].frame, expected.lines()[i].frame) << what << ", line " << i;
        EXPECT_EQ(actual.lines()[i].baseline, expected.lines()[i].baseline) << what << ", line " << i;
    }
}

TEST(TextLayoutTest, ATextLaidOutBeforeLaysOutAsAFreshOneAtOtherWidths) {
    // A label is measured on one line, then laid out at the width it was
    // given: the second layout may reuse the first one's lines. In another
    // colour (which moves no glyph) the same text is laid out afresh.
    struct Case {
        const char* text;
        gfx::TextAlignment alignment;
        gfx::LineBreakMode mode;
        int measuredLines;  // the limit of the layout made first, at no width
        double width;
        int lines;
    };
    const double natural = TextLayout("Customer service", dejaVu(15)).size().width;
    const Case cases[] = {
        {"Customer service", gfx::TextAlignment::left, gfx::LineBreakMode::byTruncatingTail, 1, 115, 1},
        {"Name", gfx::TextAlignment::center, gfx::LineBreakMode::byWordWrapping, 0, 342, 0},
        {"First line\nSecond line", gfx::TextAlignment::right, gfx::LineBreakMode::byWordWrapping, 0, 300, 0},
        {"First line\nSecond line", gfx::TextAlignment::left, gfx::LineBreakMode::byTruncatingTail, 0, 300, 1},
        {"송금 완료 확인", gfx::TextAlignment::natural, gfx::LineBreakMode::byClipping, 1, 20, 1},
        {"The quick brown fox jumps", gfx::TextAlignment::left, gfx::LineBreakMode::byWordWrapping, 0, 80, 0},
        {"One two three\nfour", gfx::TextAlignment::justified, gfx::LineBreakMode::byWordWrapping, 0, 400, 3},
        // As wide as the line itself, to the unit.
        {"Customer service!", gfx::TextAlignment::left, gfx::LineBreakMode::byWordWrapping, 0, natural, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string what = std::string(c.text) + " at " + std::to_string(c.width);
        ParagraphStyle paragraph;
        paragraph.alignment = c.alignment;
        paragraph.lineBreakMode = c.mode;
        const gfx::Color seen(0.1, 0.2, 0.3);
        // A colour of its own for each case, so nothing made before matches.
        const gfx::Color fresh(0.5, 0.5, double(++n) / 100);
        const AttributedString text(c.text, {.font = dejaVu(15), .foregroundColor = seen, .paragraphStyle = paragraph});
        const AttributedString other(c.text,
                                     {.font = dejaVu(15), .foregroundColor = fresh, .paragraphStyle = paragraph});
        const TextLayout measured(text, {.maximumNumberOfLines = c.measuredLines});
        const TextLayoutOptions options{.width = c.width, .maximumNumberOfLines = c.lines};
        const TextLayout expected(other, options);
        expectSameLayout(TextLayout(text, options), expected, what);
        // And the same again, as a second draw finds it.
        expectSameLayout(TextLayout(text, options), expected, what + ", again");
        EXPECT_EQ(TextLayout(text, {.maximumNumberOfLines = c.measuredLines}).size(), measured.size()) << what;
    }
}

TEST(TextLayoutTest, ATextInADynamicColourDrawsInTheColourItResolvesToNow) {
    // Laid-out texts are kept and shared: one whose colour resolves anew
    // (another style, or another value behind the colour) must not draw in
    // the colour it had before.
    static std::atomic<bool> warm{false};
    const gfx::Color themed = gfx::Color::dynamic([](gfx::Style style) {
        if (style == gfx::Style::dark) return gfx::Color(0, 0, 1);
        return warm ? gfx::Color(1, 0, 0) : gfx::Color(0, 1, 0);
    });
    const AttributedString block("\u2588", {.font = dejaVu(40), .foregroundColor = themed});
    auto centre = [&](gfx::Style style) {
        const TextLayout layout(block, {.style = style});
        gfx::Canvas canvas({60, 60}, 1);
        canvas.drawText(layout, {5, 5});
        const gfx::Size size = layout.size();
        return canvas.makeImage().pixelAt(static_cast<int>(5 + size.width / 2), static_cast<int>(5 + size.height / 2));
    };
    using Pixel = gfx::Image::Pixel;
    EXPECT_EQ(centre(gfx::Style::light), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(centre(gfx::Style::dark), (Pixel{0, 0, 255, 255}));
    warm = true;
    EXPECT_EQ(centre(gfx::Style::light), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(centre(gfx::Style::dark), (Pixel{0, 0, 255, 255}));
}

TEST(TextLayoutTest, MeasuringFromSeveralThreadsAgrees) {
    // Pango is not thread-safe; the layer serialises it. Four threads, a
    // bounded number of layouts each.
    const double expected = TextLayout("동시에 잰 글자 中文", dejaVu(15)).size().width;
    std::vector<double> widths(4 * 25);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&widths, t] {
            for (int i = 0; i < 25; ++i) {
                widths[std::size_t(t) * 25 + i] = TextLayout("동시에 잰 글자 中文", dejaVu(15)).size().width;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (double w : widths) EXPECT_EQ(w, expected);
}

// ---- what a text costs, and what the layout puts into it

std::string layoutRepeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Ordinary words, about `bytes` of them.
std::string layoutWords(std::size_t bytes) {
    static constexpr std::string_view pieces[] = {"lorem ", "ipsum ",       "dolor ",      "sit ",
                                                  "amet, ", "consectetur ", "adipiscing ", "elit. "};
    std::string out;
    for (std::size_t i = 0; out.size() < bytes; ++i) out += pieces[i % std::size(pieces)];
    return out;
}

// The caller's text of each line.
std::vector<std::string> layoutLineTexts(const AttributedString& text, const TextLayout& layout) {
    std::vector<std::string> out;
    for (const auto& line : layout.lines()) out.push_back(text.substring(line.range).string());
    return out;
}

TEST(TextLayoutTest, LongWordsLongClustersAndLongTextsLayOutWhole) {
    const double unbounded = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::string text;
        double width;
        int lines;  // the limit
        gfx::LineBreakMode mode;
        // Fewest lines the whole text can take at the width.
        std::size_t fewestLines;
    };
    const Case cases[] = {
        {"a word of 40,000 letters", layoutRepeated("a", 40000), 390, 0, gfx::LineBreakMode::byWordWrapping, 400},
        {"a word of 100,000 letters on two lines", layoutRepeated("a", 100000), 390, 2,
         gfx::LineBreakMode::byTruncatingTail, 2},
        {"a word of 100,000 letters on one clipped line", layoutRepeated("a", 100000), 390, 1,
         gfx::LineBreakMode::byClipping, 1},
        {"a letter and 100,000 combining acutes", "a" + layoutRepeated("\u0301", 100000), unbounded, 0,
         gfx::LineBreakMode::byWordWrapping, 1},
        {"a letter and 100,000 U+200D", "a" + layoutRepeated("\u200D", 100000), 390, 0,
         gfx::LineBreakMode::byWordWrapping, 1},
        // Each line of these at 17 points holds fewer than 70 characters.
        {"400 KB of words", layoutWords(400000), 390, 0, gfx::LineBreakMode::byWordWrapping, 400000 / 70},
        {"600 KB of words", layoutWords(600000), 390, 0, gfx::LineBreakMode::byWordWrapping, 600000 / 70},
        {"1 MB of words", layoutWords(1000000), 390, 0, gfx::LineBreakMode::byWordWrapping, 1000000 / 70},
        {"1 MB of words on three lines", layoutWords(1000000), 390, 3, gfx::LineBreakMode::byTruncatingTail, 3},
    };
    for (const Case& c : cases) {
        ParagraphStyle paragraph;
        paragraph.lineBreakMode = c.mode;
        const AttributedString text(c.text, {.font = Font::systemFont(17), .paragraphStyle = paragraph});
        const TextLayout layout(text, {.width = c.width, .maximumNumberOfLines = c.lines});
        ASSERT_GE(layout.lineCount(), 1) << c.name;
        EXPECT_GE(static_cast<std::size_t>(layout.lineCount()), c.fewestLines) << c.name;
        EXPECT_GT(layout.size().width, 0) << c.name;
        if (c.lines > 0) {
            EXPECT_LE(layout.lineCount(), c.lines) << c.name;
        }
        std::size_t next = 0;
        for (const auto& line : layout.lines()) {
            if (c.lines != 1) {
                EXPECT_LE(line.frame.width(), c.width + 1e-6) << c.name;
            }
            EXPECT_GT(line.frame.width(), 0) << c.name;
            EXPECT_EQ(line.range.location, next) << c.name;
            next = line.range.end();
        }
        // One paragraph: an ellipsis stands for the rest of it, and one
        // clipped line runs on.
        EXPECT_EQ(next, text.length()) << c.name;
        EXPECT_EQ(layout.isTruncated(), c.lines != 0 && c.mode != gfx::LineBreakMode::byClipping) << c.name;
    }
}

TEST(TextLayoutTest, WhatTheLayoutPutsInIsNeitherCountedNorDrawnNorSpaced) {
    // Word joiners inside Korean words, a zero-width space in a long word,
    // a grapheme joiner in a long run of marks: the lines still count the
    // caller's text, the widths are the text's own.
    const Font font = Font::systemFont(17);
    const std::string korean = "주민등록번호 앞 7자리를";
    AttributedString spaced(korean, {.font = font});
    spaced.addAttribute(gfx::AttributeKey::kern, 2.0, {0, spaced.length()});
    // Twelve gaps between thirteen characters, none for what was put in.
    EXPECT_NEAR(TextLayout(spaced).size().width - TextLayout(korean, font).size().width, 24, 0.01);

    const std::string word = layoutRepeated("x", 70);
    AttributedString spacedWord(word, {.font = font});
    spacedWord.addAttribute(gfx::AttributeKey::kern, 1.0, {0, spacedWord.length()});
    EXPECT_NEAR(TextLayout(spacedWord).size().width - TextLayout(word, font).size().width, 69, 0.01);

    // Drawn, Korean words show only their letters: the same pixels as the
    // letters drawn one by one where the layout places them.
    const TextLayout sentence(korean, font);
    gfx::Canvas whole({300, 30}, 2);
    whole.drawText(sentence, {0, 0});
    EXPECT_EQ(sentence.unknownGlyphCount(), 0);
    const std::string marks = "a" + layoutRepeated("\u0301", 100);
    const TextLayout accented(marks, font);
    EXPECT_EQ(accented.unknownGlyphCount(), 0);
    EXPECT_EQ(accented.lines().at(0).range, (gfx::TextRange{0, 101}));

    // Where a range sits, in the caller's units, wherever the line is.
    struct Place {
        std::string text;
        gfx::TextAlignment alignment;
        double width;
        gfx::TextRange range;
        std::string before;  // the text of the line before the range
        std::string inside;
    };
    const Place places[] = {
        {"Hello world", gfx::TextAlignment::center, 300, {6, 5}, "Hello ", "world"},
        {korean, gfx::TextAlignment::right, 300, {9, 4}, "주민등록번호 앞 ", "7자리를"},
        {"송금 😀 완료", gfx::TextAlignment::left, 300, {6, 2}, "송금 😀 ", "완료"},
        {word,
         gfx::TextAlignment::natural,
         gfx::TextLayoutOptions{}.width,
         {40, 10},
         word.substr(0, 40),
         word.substr(40, 10)},
    };
    for (const Place& p : places) {
        ParagraphStyle paragraph;
        paragraph.alignment = p.alignment;
        const TextLayout layout(p.text, font, {.width = p.width}, paragraph);
        const std::vector<gfx::Rect> rects = layout.rectsFor(p.range);
        ASSERT_EQ(rects.size(), 1u) << p.text;
        const auto& line = layout.lines().at(0);
        EXPECT_NEAR(rects[0].minX(), line.frame.minX() + TextLayout(p.before, font).size().width, 0.01) << p.text;
        EXPECT_NEAR(rects[0].width(), TextLayout(p.inside, font).size().width, 0.01) << p.text;
        EXPECT_EQ(rects[0].minY(), line.frame.minY()) << p.text;
        EXPECT_EQ(rects[0].height(), line.frame.height()) << p.text;
    }
    // A range over two lines is two rectangles; nothing for an empty one.
    const TextLayout wrapped(korean, font, {.width = 120});
    ASSERT_EQ(wrapped.lineCount(), 2);
    const std::vector<gfx::Rect> across = wrapped.rectsFor({5, 6});
    ASSERT_EQ(across.size(), 2u);
    EXPECT_EQ(across[1].minY(), wrapped.lines()[1].frame.minY());
    EXPECT_TRUE(wrapped.rectsFor({3, 0}).empty());
}

TEST(TextLayoutTest, KoreanWordsStayWholeWhileOtherScriptsBreakAsBefore) {
    // Korean breaks at the spaces between words, inside a word only when
    // it alone is wider than the line; Chinese breaks between characters;
    // Latin as Pango breaks it.
    // The width of each case is just over that of `room` on one line:
    // where the titles of the module broke mid-word ("계좌번호를 입력해 주 /
    // 세요").
    const Font font = Font::systemFont(17);
    struct Case {
        const char* text;
        const char* room;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"주민등록번호 앞 7자리를 입력해 주세요",
         "주민등록번호 앞 7자",
         {"주민등록번호 앞 ", "7자리를 입력해 ", "주세요"}},
        {"인증번호 6자리를 입력해 주세요", "인증번호 6자리를 입", {"인증번호 6자리를 ", "입력해 주세요"}},
        {"계좌번호를 입력해 주세요", "계좌번호를 입력해 주", {"계좌번호를 입력해 ", "주세요"}},
        {"ARS 인증을 진행해 주세요", "ARS 인증을 진행해 주", {"ARS 인증을 진행해 ", "주세요"}},
        // One word wider than the line.
        {"주민등록번호 앞", "주민등", {"주민등", "록번호 ", "앞"}},
        {"请输入您的身份证号码", "请输入您", {"请输入您", "的身份证", "号码"}},
        {"The quick brown fox jumps over", "The quick br", {"The quick ", "brown fox ", "jumps over"}},
    };
    for (const Case& c : cases) {
        const AttributedString text(c.text, {.font = font});
        const double width = TextLayout(c.room, font).size().width + 1;
        EXPECT_EQ(layoutLineTexts(text, TextLayout(text, {.width = width})), c.lines) << c.text;
    }
}

TEST(TextLayoutTest, SpacedKoreanLaysOutInItemsOfManyLettersWhereItBreaksAsLetterByLetter) {
    // A long paragraph of Korean words with a kern: Pango is given items of
    // many letters (a run a line, where each letter was an item of its own),
    // and each line is the first line of the text from its start as a short
    // paragraph lays it out, with each spaced letter an item of its own.
    const Font font = Font::systemFont(17);
    const std::string paragraph =
        layoutRepeated("받는 분의 계좌번호를 확인해 주세요. 송금 후에는 취소할 수 없습니다. ", 40);
    struct Case {
        const char* name;
        std::string text;
        double kern;
        double width;
        // Whether every word fits its line: else the letters stay items of
        // their own.
        bool fits;
    };
    const Case cases[] = {
        {"kern -0.5", paragraph, -0.5, 383, true},
        {"kern 2 in a narrow column", paragraph, 2, 150, true},
        {"a word wider than the line", paragraph + "가나다라마바사아자차카타파하 끝", 1, 200, false},
    };
    for (const Case& c : cases) {
        AttributedString text(c.text, {.font = font});
        text.addAttribute(gfx::AttributeKey::kern, c.kern, {0, text.length()});
        const TextLayout layout(text, {.width = c.width});
        ASSERT_GT(layout.lineCount(), 40) << c.name;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const TextLayout::Line& line = layout.lines()[i];
            const std::size_t to = i + 1 < layout.lineCount() ? layout.lines()[i + 1].range.end() : text.length();
            const TextLayout alone(text.substring({line.range.location, to - line.range.location}), {.width = c.width});
            ASSERT_EQ(alone.lines().at(0).range.length, line.range.length) << c.name << ", line " << i;
            ASSERT_NEAR(alone.lines()[0].frame.width(), line.frame.width(), 1e-9) << c.name << ", line " << i;
        }
        if (c.fits) {
            EXPECT_LE(layout.fontFamiliesUsed().size(), 2 * static_cast<std::size_t>(layout.lineCount())) << c.name;
        }
    }
}

}  // namespace

namespace {

// ---- what one Pango layout is given: a paragraph, a piece of a long line

// Lines of `count` paragraphs of `piece` each (the delimiter after each),
// as the caller counts them.
void expectParagraphLines(const TextLayout& layout, std::size_t count, std::size_t pieceUnits,
                          std::size_t delimiterUnits, const std::string& what) {
    ASSERT_EQ(static_cast<std::size_t>(layout.lineCount()), count + 1) << what;  // and the empty last one
    const double height = layout.lines()[0].frame.height();
    for (std::size_t i : {std::size_t(0), std::size_t(1), count / 2, count - 1}) {
        const auto& line = layout.lines()[i];
        EXPECT_EQ(line.range, (gfx::TextRange{i * (pieceUnits + delimiterUnits), pieceUnits})) << what << " " << i;
        EXPECT_NEAR(line.frame.minY(), static_cast<double>(i) * height, 1e-9 * static_cast<double>(i) * height)
            << what << " " << i;
    }
    // The empty last line takes the height of the layout's own face.
    const auto& last = layout.lines().back();
    EXPECT_EQ(last.range, (gfx::TextRange{count * (pieceUnits + delimiterUnits), 0})) << what;
    EXPECT_NEAR(last.frame.minY(), static_cast<double>(count) * height, 1e-9 * static_cast<double>(count) * height)
        << what;
    EXPECT_DOUBLE_EQ(layout.size().height, last.frame.maxY()) << what;
}

TEST(TextLayoutTest, EachParagraphIsLaidOutAloneAndPlacedAsInOneText) {
    const Font font = Font::systemFont(17);
    const double unbounded = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::string piece;
        std::string delimiter;
        std::size_t count;
        double width;
    };
    const Case cases[] = {
        {"a label of 1\\n x 40,000", "1", "\n", 40000, 390},
        {"preformatted N\\n x 44,516", "N", "\n", 44516, unbounded},
        {"1 U+2029 x 64,000", "1", "\u2029", 64000, 390},
        {"ab\\r\\n x 20,000", "ab", "\r\n", 20000, 390},
        {"ab\\r x 20,000, unwrapped", "ab", "\r", 20000, unbounded},
        // Every mandatory break starts a line, wrapped or not.
        {"a U+2028 x 20,000, unwrapped", "a", "\u2028", 20000, unbounded},
        {"a NEL x 20,000, unwrapped", "a", "\u0085", 20000, unbounded},
        {"a VT x 20,000", "a", "\v", 20000, 390},
        {"a FF x 20,000, unwrapped", "a", "\f", 20000, unbounded},
    };
    for (const Case& c : cases) {
        const std::string text = layoutRepeated(c.piece + c.delimiter, c.count);
        const AttributedString attributed(text, {.font = font});
        expectParagraphLines(TextLayout(attributed, {.width = c.width}), c.count,
                             AttributedString(c.piece, {.font = font}).length(), c.delimiter == "\r\n" ? 2 : 1, c.name);
    }

    // Empty paragraphs take the height of the face at their line break, the
    // empty last one that of the layout's default face, as Pango gives them
    // in one text.
    const std::string mixed = "Big\n\nsmall\n";
    AttributedString sized(mixed, {.font = dejaVu(30)});
    sized.addAttribute(gfx::AttributeKey::font, dejaVu(10), {5, 6});
    const TextLayout layout(sized);
    ASSERT_EQ(layout.lineCount(), 4);
    EXPECT_DOUBLE_EQ(layout.lines()[1].frame.height(), TextLayout("x", dejaVu(30)).size().height);
    EXPECT_DOUBLE_EQ(layout.lines()[2].frame.height(), TextLayout("x", dejaVu(10)).size().height);
    EXPECT_DOUBLE_EQ(layout.lines()[3].frame.height(),
                     TextLayout("x", Font::named("NotoSansCJKkr-Regular", 12)).size().height);
    // A tab in a later paragraph stops where the text's first face puts it.
    AttributedString tabbed("Big\nx\ty", {.font = dejaVu(30)});
    tabbed.addAttribute(gfx::AttributeKey::font, dejaVu(10), {4, 3});
    const TextLayout withTab(tabbed);
    EXPECT_DOUBLE_EQ(withTab.lines()[1].frame.width(),
                     TextLayout(AttributedString("\t", {.font = dejaVu(30)})).size().width +
                         TextLayout("y", dejaVu(10)).size().width);
}

TEST(TextLayoutTest, ALongLineThatIsNotWrappedIsLaidOutInPiecesOrOnlyAsFarAsItIsSeen) {
    const Font font = Font::systemFont(17);
    const double unbounded = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::string piece;
        std::size_t count;
        double width;
        int lines;
        gfx::LineBreakMode mode;
    };
    const Case cases[] = {
        {"both directions, 256 KB on one line", "a \u05D0 ", 256 * 1024 / 5, unbounded, 0,
         gfx::LineBreakMode::byWordWrapping},
        {"right to left first, 256 KB on one line", "\u05D0 a ", 256 * 1024 / 5, unbounded, 0,
         gfx::LineBreakMode::byWordWrapping},
        {"a tab after each letter, 256 KB on one line", "a\t", 128 * 1024, unbounded, 0,
         gfx::LineBreakMode::byWordWrapping},
        {"both directions, 160 KB clipped", "a \u05D0 ", 160 * 1024 / 5, 300, 1, gfx::LineBreakMode::byClipping},
        {"16,384 tabs clipped", "a\t", 16384, 300, 1, gfx::LineBreakMode::byClipping},
    };
    for (const Case& c : cases) {
        ParagraphStyle paragraph;
        paragraph.lineBreakMode = c.mode;
        const AttributedString one(c.piece, {.font = font, .paragraphStyle = paragraph});
        const AttributedString text(layoutRepeated(c.piece, c.count), {.font = font, .paragraphStyle = paragraph});
        const TextLayout layout(text, {.width = c.width, .maximumNumberOfLines = c.lines});
        ASSERT_EQ(layout.lineCount(), 1) << c.name;
        EXPECT_EQ(layout.lines()[0].range, (gfx::TextRange{0, text.length()})) << c.name;
        const double each = TextLayout(one).size().width;
        if (std::isfinite(c.width)) {
            // As far as it is seen, and not much further.
            EXPECT_GT(layout.size().width, c.width) << c.name;
            EXPECT_LT(layout.size().width, c.width + 1024 * each) << c.name;
        } else {
            // Every piece placed after the one before: as wide as the pieces.
            EXPECT_NEAR(layout.size().width, each * static_cast<double>(c.count), 1e-6 * each * c.count) << c.name;
            // The range at the end of the line sits at its end, in the
            // line's direction.
            const std::vector<gfx::Rect> last = layout.rectsFor({text.length() - one.length(), one.length()});
            ASSERT_FALSE(last.empty()) << c.name;
            const bool rtlFirst = c.piece.starts_with("\u05D0");
            if (rtlFirst) {
                EXPECT_LT(last.front().minX(), each) << c.name;
            } else {
                EXPECT_GT(last.back().maxX(), layout.size().width - each) << c.name;
            }
        }
    }
}

// A long unwrapped line where no cut keeps Pango's whole-line result (no
// space or tab before a letter of the line's own direction, a line of tabs
// running right to left, an embedding never closed): cut anyway, it shows
// every character once, in the order of the bidirectional algorithm, its
// tabs stopping where the whole line's do. Just past the length where lines
// are cut it measures what Pango measures the whole line at; at 64 KB (which
// Pango alone takes tens of seconds over) the order of its pieces is the
// whole line's.
TEST(TextLayoutTest, ALongLineWithNoSafeCutIsCutAnywayInTheOrderOfTheWholeLine) {
    const Font font = dejaVu(17);
    const std::string alef = "\u05D0";
    struct Case {
        const char* name;
        std::string first;  // before the units
        std::string unit;
        // Where the first unit sits: the line's left end, or its right.
        bool firstOnTheRight;
    };
    const Case cases[] = {
        {"1 TAB", "", "1\t", false},
        {"alef TAB, right to left", "", alef + "\t", true},
        {"a, then TAB alef", "a", "\t" + alef, false},
        {"a alef alternating", "", "a" + alef, false},
        {"an embedding never closed, then a and a space", "\u202B", "a ", false},
        {"an override never closed, then a and a space", "\u202E", "a ", true},
    };
    for (const Case& c : cases) {
        for (const std::size_t bytes : {std::size_t(5000), std::size_t(64) << 10}) {
            const std::size_t count = (bytes - c.first.size()) / c.unit.size();
            const std::string whole = c.first + layoutRepeated(c.unit, count);
            const AttributedString text(whole, {.font = font});
            const TextLayout layout(text);
            const std::string what = std::string(c.name) + ", " + std::to_string(whole.size()) + " bytes";
            ASSERT_EQ(layout.lineCount(), 1) << what;
            EXPECT_EQ(layout.lines()[0].range, (gfx::TextRange{0, text.length()})) << what;
            const double width = layout.size().width;
            // Every character once: the line's rectangles add up to its width.
            double shown = 0;
            for (const gfx::Rect& rect : layout.rectsFor({0, text.length()})) shown += rect.width();
            EXPECT_NEAR(shown, width, 1e-6 * width) << what;
            if (bytes < 8192) {
                EXPECT_NEAR(width, pangoMeasure(whole, 17).width, 1e-3) << what;
            }
            // The units, the first and the last at the line's ends and the
            // middle one in the middle, all about as wide.
            const std::size_t unitUnits = AttributedString(c.unit, {.font = font}).length();
            const std::size_t firstUnits = text.length() - count * unitUnits;
            const double each = width / static_cast<double>(count);
            auto unitRect = [&](std::size_t i) {
                const std::vector<gfx::Rect> rects = layout.rectsFor({firstUnits + i * unitUnits, unitUnits});
                gfx::Rect all = rects.empty() ? gfx::Rect{} : rects.front();
                for (const gfx::Rect& rect : rects) all = all.union_(rect);
                return all;
            };
            const double firstAt = c.firstOnTheRight ? width - unitRect(0).maxX() : unitRect(0).minX();
            const double lastAt = c.firstOnTheRight ? unitRect(count - 1).minX() : width - unitRect(count - 1).maxX();
            const gfx::Rect middle = unitRect(count / 2);
            const double middleAt = c.firstOnTheRight ? width - middle.maxX() : middle.minX();
            EXPECT_LT(firstAt, each) << what;
            EXPECT_LT(lastAt, each) << what;
            EXPECT_NEAR(middleAt, static_cast<double>(count / 2) * each, 2 * each) << what;
        }
    }
}

TEST(TextLayoutTest, LettersEachBehindOneMoreIsolateNeverClosedSitInTheOrderOfTheBidirectionalAlgorithm) {
    // RLI a, repeated on one line: the first 63 isolates nest (the 63rd
    // opens level 125, the deepest there is), the rest overflow and open
    // nothing. Each letter sits one level above its isolate's, left to
    // right; each isolate's content, right to left, puts what it nests
    // before its own letter. From the left: the 63rd letter and every
    // later one in the order of the text, then the 62nd, ... the first.
    // A piece alone nests the isolates the line no longer does, so the
    // line is cut into pieces of a few letters each.
    const Font font = dejaVu(17);
    for (const std::size_t count : {std::size_t(1250), std::size_t(8000)}) {
        const std::string whole = layoutRepeated("\u2067a", count);
        const AttributedString text(whole, {.font = font});
        const TextLayout layout(text);
        ASSERT_EQ(layout.lineCount(), 1) << count;
        // Each unit is two UTF-16 units, its letter the second.
        std::vector<gfx::TextRange> letters;
        for (std::size_t i = 0; i < count; ++i) letters.push_back({2 * i + 1, 1});
        const std::vector<std::vector<gfx::Rect>> rects = gfx::rectsForRanges(layout, letters);
        auto letterLeft = [&](std::size_t i) { return rects[i].size() == 1 ? rects[i][0].minX() : -1.0; };
        std::vector<std::size_t> leftToRight;
        for (std::size_t i = 62; i < count; ++i) leftToRight.push_back(i);
        for (std::size_t i = 62; i-- > 0;) leftToRight.push_back(i);
        const double each = layout.size().width / static_cast<double>(count);
        for (std::size_t v = 0; v < leftToRight.size(); ++v) {
            ASSERT_NEAR(letterLeft(leftToRight[v]), static_cast<double>(v) * each, 1e-3 * each)
                << count << " letters: letter " << leftToRight[v] << ", " << v << " from the left";
        }
    }
}

TEST(TextLayoutTest, DirectionalControlsPastTheDeepestLevelAreLaidOutWithoutAFault) {
    // Overrides nested past level 125, then isolates opened and closed:
    // the algorithm drops them all, and fribidi, given them, wrote past its
    // arrays and crashed on the second or third layout. Each text is laid
    // out wrapped and unbounded, three times over.
    const Font font = dejaVu(17);
    const std::string lro = "\u202D";
    const std::string isolated = "\u2067b\u2069";
    const std::string texts[] = {
        layoutRepeated("\u202D\u2067\u2069", 455),
        "a" + layoutRepeated(lro, 63) + layoutRepeated(isolated, 400) + "c",
        "a" + layoutRepeated(lro, 63) + layoutRepeated(isolated, 40) + "\n" + layoutRepeated(lro, 63) +
            layoutRepeated(isolated, 400),
    };
    for (const std::string& whole : texts) {
        const AttributedString text(whole, {.font = font});
        for (int round = 0; round < 3; ++round) {
            for (const double width : {390.0, std::numeric_limits<double>::infinity()}) {
                const TextLayout layout(text, {.width = width});
                ASSERT_GE(layout.lineCount(), 1);
                EXPECT_EQ(layout.lines().back().range.end(), text.length());
                EXPECT_TRUE(std::isfinite(layout.size().width));
            }
        }
    }
}

TEST(TextLayoutTest, AJoinerJoinsAPictographOnlyAfterOneAsPangoDoes) {
    // A text is cut into pieces only where a cluster starts: where a joiner
    // was taken to join any pictograph after it, `ZWJ ZWJ` and an emoji
    // repeated was one cluster no piece could end in, and Pango was given
    // all of it. The cluster starts are Pango's cursor positions.
    const std::string thumb = "\U0001F44D";
    const std::string tone = "\U0001F3FD";
    const std::string zwj = "\u200D";
    const std::string texts[] = {
        "a" + zwj + thumb,
        zwj + thumb,
        thumb + tone + zwj + zwj + thumb,
        thumb + tone + zwj + thumb,
        thumb + "\u0301" + zwj + thumb,
        "a\u0301" + zwj + thumb,
        thumb + tone + zwj + thumb + zwj + zwj + thumb + tone,
        "\u2764" + zwj + thumb + "b",
    };
    for (const std::string& text : texts) {
        const int points = g_utf8_strlen(text.c_str(), -1);
        std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(points) + 1);
        pango_get_log_attrs(text.c_str(), static_cast<int>(text.size()), -1, pango_language_from_string("en"),
                            attrs.data(), points + 1);
        const gfx::PreparedText prepared(text);
        std::size_t offset = 0;
        for (int i = 0; i < points; ++i) {
            if (offset > 0) {
                const bool starts = prepared.clusterStartFrom(offset) == offset;
                EXPECT_EQ(starts, static_cast<bool>(attrs[static_cast<std::size_t>(i)].is_cursor_position))
                    << "code point " << i << " of a text of " << points;
            }
            offset = static_cast<std::size_t>(g_utf8_next_char(text.c_str() + offset) - text.c_str());
        }
    }
}

TEST(TextLayoutTest, AHeadOrMiddleEllipsisOverAMegabyteIsMeasuredOnWhatItShows) {
    const Font font = Font::systemFont(17);
    const std::string words = layoutWords(1000000);
    struct Case {
        gfx::LineBreakMode mode;
        int lines;
    };
    const Case cases[] = {
        {gfx::LineBreakMode::byTruncatingHead, 1},  {gfx::LineBreakMode::byTruncatingHead, 2},
        {gfx::LineBreakMode::byTruncatingMiddle, 1}, {gfx::LineBreakMode::byTruncatingMiddle, 2},
        {gfx::LineBreakMode::byTruncatingTail, 2},
    };
    for (const Case& c : cases) {
        const std::string what = "mode " + std::to_string(static_cast<int>(c.mode)) + ", " +
                                 std::to_string(c.lines) + " lines";
        ParagraphStyle paragraph;
        paragraph.lineBreakMode = c.mode;
        const AttributedString text(words, {.font = font, .paragraphStyle = paragraph});
        const TextLayout layout(text, {.width = 300, .maximumNumberOfLines = c.lines});
        ASSERT_EQ(layout.lineCount(), c.lines) << what;
        EXPECT_TRUE(layout.isTruncated()) << what;
        EXPECT_LE(layout.size().width, 300) << what;
        EXPECT_GT(layout.size().width, 250) << what;
        EXPECT_EQ(layout.lines().back().range.end(), text.length()) << what;
        EXPECT_EQ(layout.lines().front().range.location, 0u) << what;
    }
}

TEST(TextLayoutTest, ColoursAndUnderlinesMoveNoGlyphHoweverManyRunsAParagraphHas) {
    // 28,400 underlined letters (and as many coloured), each beside a plain
    // one, in one paragraph: the lines are those of the plain text.
    const Font font = Font::systemFont(16);
    const std::size_t pairs = 28400;
    const std::string text = layoutRepeated("aa", pairs);
    const AttributedString plain(text, {.font = font});
    struct Case {
        const char* name;
        gfx::TextAttributes marked;
    };
    const Case cases[] = {
        {"underlined", {.underlineStyle = gfx::UnderlineStyle::single}},
        {"coloured", {.foregroundColor = gfx::Color(0, 0, 0.9)}},
        {"links", {.foregroundColor = gfx::Color(0, 0, 0.9), .underlineStyle = gfx::UnderlineStyle::single}},
    };
    const TextLayout expected(plain, {.width = 374});
    ASSERT_GT(expected.lineCount(), 100);
    for (const Case& c : cases) {
        gfx::TextAttributes on = c.marked;
        on.font = font;
        AttributedString marked;
        for (std::size_t i = 0; i < pairs; ++i) {
            marked.append("a", on);
            marked.append("a", {.font = font});
        }
        ASSERT_EQ(marked.runs().size(), 2 * pairs) << c.name;
        const TextLayout layout(marked, {.width = 374});
        ASSERT_EQ(layout.lineCount(), expected.lineCount()) << c.name;
        for (int i = 0; i < layout.lineCount(); ++i) {
            ASSERT_EQ(layout.lines()[i].range, expected.lines()[i].range) << c.name << ", line " << i;
            ASSERT_EQ(layout.lines()[i].frame, expected.lines()[i].frame) << c.name << ", line " << i;
        }
    }
}

TEST(TextLayoutTest, AColourOrUnderlineChangingBetweenTwoLettersKeepsTheirKerning) {
    // Every other letter of a kerned word red, underlined, or both: the
    // glyphs sit where they sit in the word in one colour.
    const struct {
        const char* text;
        Font font;
    } texts[] = {{"AVATAR WAVE To Ty", Font::systemFont(17)}, {"AVATAR WAVE To Ty", dejaVu(17)}};
    const gfx::TextAttributes looks[] = {
        {.foregroundColor = gfx::Color(1, 0, 0)},
        {.underlineStyle = gfx::UnderlineStyle::single},
        {.foregroundColor = gfx::Color(0, 0, 0.9), .underlineStyle = gfx::UnderlineStyle::single},
    };
    for (const auto& t : texts) {
        const TextLayout plain(AttributedString(t.text, {.font = t.font}));
        for (const gfx::TextAttributes& look : looks) {
            AttributedString marked;
            for (std::size_t i = 0; t.text[i]; ++i) {
                gfx::TextAttributes attributes = i % 2 ? look : gfx::TextAttributes{};
                attributes.font = t.font;
                marked.append(std::string(1, t.text[i]), attributes);
            }
            const TextLayout layout(marked);
            EXPECT_EQ(layout.size(), plain.size()) << t.font.fontName();
            const std::vector<Rect> kerned = layout.rectsFor({1, 1});
            const std::vector<Rect> expected = plain.rectsFor({1, 1});
            ASSERT_EQ(kerned.size(), 1u);
            ASSERT_EQ(expected.size(), 1u);
            EXPECT_EQ(kerned[0], expected[0]) << t.font.fontName();
        }
    }
}

TEST(TextLayoutTest, RunsThatDifferOnlyInWhatIsDrawnCostWhatTheyHold) {
    // Each a text whose runs differ only in colour and underline, on every
    // letter of a paragraph or of one long line, or over one line that
    // cannot be cut: the lines are those of the text in one colour.
    const Font font = Font::systemFont(17);
    const gfx::Color red(1, 0, 0);
    const double unbounded = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::string text;
        // A run for each character, every other one red (and underlined,
        // as a link), or one red run.
        bool runPerLetter;
        bool underlined;
        double width;
        int lines;
    };
    const Case cases[] = {
        {"a colour of its own on every letter of 256 KB, wrapped", layoutRepeated("aaaaaaa ", 32 * 1024), true, false,
         390, 0},
        {"a link on every other letter of one 128 KB line", layoutRepeated("a ", 64 * 1024), true, true, unbounded, 0},
        {"a letter and 512 KB of acutes on one truncated line", "a" + layoutRepeated("\u0301", 256 * 1024), false,
         false, 390, 1},
    };
    for (const Case& c : cases) {
        ParagraphStyle paragraph;
        paragraph.lineBreakMode = gfx::LineBreakMode::byTruncatingTail;
        const AttributedString plain(c.text, {.font = font, .paragraphStyle = paragraph});
        AttributedString coloured;
        if (c.runPerLetter) {
            for (std::size_t i = 0; i < c.text.size(); ++i) {
                gfx::TextAttributes attributes{.font = font, .paragraphStyle = paragraph};
                if (i % 2 == 0) {
                    attributes.foregroundColor = red;
                    if (c.underlined) attributes.underlineStyle = gfx::UnderlineStyle::single;
                }
                coloured.append(c.text.substr(i, 1), attributes);
            }
            ASSERT_EQ(coloured.runs().size(), c.text.size()) << c.name;
        } else {
            coloured = AttributedString(c.text, {.font = font, .foregroundColor = red, .paragraphStyle = paragraph});
        }
        const TextLayoutOptions options{.width = c.width, .maximumNumberOfLines = c.lines};
        const TextLayout expected(plain, options);
        const TextLayout layout(coloured, options);
        ASSERT_EQ(layout.lineCount(), expected.lineCount()) << c.name;
        if (c.lines == 0 && std::isfinite(c.width)) {
            EXPECT_GT(layout.lineCount(), 1000) << c.name;
        }
        for (int i = 0; i < layout.lineCount(); ++i) {
            ASSERT_EQ(layout.lines()[i].range, expected.lines()[i].range) << c.name << ", line " << i;
            ASSERT_EQ(layout.lines()[i].frame, expected.lines()[i].frame) << c.name << ", line " << i;
        }
        EXPECT_EQ(layout.lines().back().range.end(), coloured.length()) << c.name;
        EXPECT_EQ(layout.isTruncated(), expected.isTruncated()) << c.name;
    }
}

TEST(TextLayoutTest, ALongParagraphBreaksAsPangoBreaksItWhole) {
    // A paragraph whose lines are all kept is laid out in pieces, each from
    // the start of one of its lines: the lines are those of one layout.
    const std::string words = layoutWords(12000);
    for (double width : {120.0, 390.0}) {
        const PangoReference reference = pangoMeasure(words, 17, width);
        const TextLayout layout(words, dejaVu(17), {.width = width});
        EXPECT_EQ(layout.lineCount(), reference.lines) << width;
        EXPECT_NEAR(layout.size().width, reference.width, 1e-6) << width;
        EXPECT_NEAR(layout.size().height, reference.height, 1e-6) << width;
        std::size_t next = 0;
        for (const auto& line : layout.lines()) {
            ASSERT_EQ(line.range.location, next) << width;
            next = line.range.end();
        }
        EXPECT_EQ(next, words.size()) << width;
    }
}

TEST(TextLayoutTest, LinesMadeAtAWiderWidthArePlacedAtTheWidthTheyReported) {
    // A label measured at the screen's width is drawn at the width it
    // reported: the lines it was measured in are those a fresh layout
    // gives, placed across the narrower width.
    const Font font = Font::systemFont(17);
    struct Case {
        const char* name;
        std::string text;
        gfx::TextAlignment alignment;
        gfx::LineBreakMode mode;
        int lines;
        bool same;  // whether the lines are taken over
    };
    const Case cases[] = {
        {"many short lines", layoutRepeated("1\n", 2000), gfx::TextAlignment::natural,
         gfx::LineBreakMode::byWordWrapping, 0, true},
        {"words, centred", layoutWords(3000), gfx::TextAlignment::center, gfx::LineBreakMode::byWordWrapping, 0, true},
        {"a long word, right", layoutRepeated("w", 300), gfx::TextAlignment::right,
         gfx::LineBreakMode::byTruncatingTail, 0, true},
        {"justified", layoutWords(3000), gfx::TextAlignment::justified, gfx::LineBreakMode::byWordWrapping, 0, false},
        {"broken between any two characters", layoutWords(3000), gfx::TextAlignment::natural,
         gfx::LineBreakMode::byCharWrapping, 0, false},
        {"truncated", layoutWords(3000), gfx::TextAlignment::natural, gfx::LineBreakMode::byTruncatingTail, 2, false},
    };
    for (const Case& c : cases) {
        ParagraphStyle paragraph;
        paragraph.alignment = c.alignment;
        paragraph.lineBreakMode = c.mode;
        const AttributedString text(c.text, {.font = font, .paragraphStyle = paragraph});
        const TextLayout measured(text, {.width = 390, .maximumNumberOfLines = c.lines});
        // Its bounds' width, and its widest line's own (which fits it).
        for (const double reported : {measured.boundingRect().width(), measured.size().width}) {
            const TextLayoutOptions narrower{.width = reported, .maximumNumberOfLines = c.lines};
            const std::optional<TextLayout> same = TextLayout::withSameLines(measured, text, narrower);
            ASSERT_EQ(same.has_value(), c.same) << c.name << " at " << reported;
            if (!same) continue;
            const TextLayout fresh(text, narrower);
            ASSERT_EQ(same->lineCount(), fresh.lineCount()) << c.name << " at " << reported;
            for (int i = 0; i < fresh.lineCount(); ++i) {
                ASSERT_EQ(same->lines()[i].range, fresh.lines()[i].range) << c.name << ", line " << i;
                ASSERT_EQ(same->lines()[i].frame, fresh.lines()[i].frame) << c.name << ", line " << i;
            }
            EXPECT_EQ(same->size(), fresh.size()) << c.name;
            EXPECT_EQ(same->alignmentWidth(), fresh.alignmentWidth()) << c.name;
        }
        if (!c.same) continue;
        // Not at a width narrower than its widest line, nor at a wider one.
        EXPECT_FALSE(TextLayout::withSameLines(measured, text, {.width = measured.size().width - 0.5}).has_value())
            << c.name;
        EXPECT_FALSE(TextLayout::withSameLines(measured, text, {.width = 400}).has_value()) << c.name;
    }
}

TEST(TextLayoutTest, ManyRangesAreFoundInOnePassOverTheirLines) {
    // 16,000 one-letter ranges on one unwrapped line and on wrapped lines.
    const Font font = Font::systemFont(16);
    const std::size_t count = 16000;
    const std::string text = layoutRepeated("a ", count);
    const double pair = TextLayout("a ", font).size().width;
    const double letter = TextLayout("a", font).size().width;
    std::vector<gfx::TextRange> ranges;
    for (std::size_t i = 0; i < count; ++i) ranges.push_back({2 * i, 1});
    for (double width : {std::numeric_limits<double>::infinity(), 374.0}) {
        const TextLayout layout(text, font, {.width = width});
        const std::vector<std::vector<gfx::Rect>> rects = gfx::rectsForRanges(layout, ranges);
        ASSERT_EQ(rects.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(rects[i].size(), 1u) << i;
            ASSERT_NEAR(rects[i][0].width(), letter, 1e-6) << i;
            if (!std::isfinite(width)) {
                ASSERT_NEAR(rects[i][0].minX(), pair * static_cast<double>(i), 1e-6 * static_cast<double>(i)) << i;
            }
        }
        // As one range at a time gives them.
        for (std::size_t i : {std::size_t(0), count / 3, count - 1}) {
            EXPECT_EQ(layout.rectsFor(ranges[i]), rects[i]) << i;
        }
        // A range over all of them, and ranges out of order or empty.
        const std::vector<gfx::TextRange> odd{{2, 3}, {0, 1}, {5, 0}, {0, text.length()}};
        const auto oddRects = gfx::rectsForRanges(layout, odd);
        EXPECT_EQ(oddRects[0], layout.rectsFor(odd[0]));
        EXPECT_EQ(oddRects[1], rects[0]);
        EXPECT_TRUE(oddRects[2].empty());
        EXPECT_EQ(oddRects[3].size(), static_cast<std::size_t>(layout.lineCount()));
    }
}

}  // namespace

TEST(TextLayoutTest, ALongParagraphOfBothDirectionsIsLaidOutInPiecesInTheOrderOfTheWholeParagraph) {
    // Laid out in pieces from the start of one of its lines, each piece in
    // the paragraph's direction; where what comes before a piece (an
    // override or isolates never closed) gives its characters other levels
    // than the piece alone would, its lines are ordered by the paragraph's
    // levels. Isolates of more bytes than a piece take no width: the line
    // holding them goes on as far as Pango's.
    const Font font = dejaVu(17);
    const std::string alef = "\u05D0\u05D1\u05D2";
    struct Case {
        const char* name;
        std::string first;  // before the words
        std::string unit;   // repeated; its first word is three letters
        // Where the first word of a line sits: its right end, or its left.
        bool lineStartsOnTheRight;
        // Whether the lines are those Pango makes of the whole paragraph.
        bool asPangoWhole;
    };
    const Case cases[] = {
        {"Hebrew and Latin words", "", alef + " abc def ", true, true},
        {"Latin words and tabs", "", "abc\tdef ", false, true},
        {"an override never closed", "\u202E", "abc def ", true, false},
        {"isolates never closed", layoutRepeated("\u2068", 3000), "abc def ", false, false},
    };
    for (const Case& c : cases) {
        for (const double width : {120.0, 390.0}) {
            const std::string whole = c.first + layoutRepeated(c.unit, 12000 / c.unit.size());
            const AttributedString text(whole, {.font = font});
            const TextLayout layout(text, {.width = width});
            const std::string what = std::string(c.name) + " at " + std::to_string(width);
            const PangoReference reference = pangoMeasure(whole, 17, width);
            EXPECT_EQ(layout.lineCount(), reference.lines) << what;
            if (c.asPangoWhole) {
                EXPECT_NEAR(layout.size().width, reference.width, 1e-6) << what;
                EXPECT_NEAR(layout.size().height, reference.height, 1e-6) << what;
            }
            std::size_t next = 0;
            for (const auto& line : layout.lines()) {
                ASSERT_EQ(line.range.location, next) << what;
                EXPECT_LE(line.frame.width(), width + 1e-6) << what;
                next = line.range.end();
            }
            EXPECT_EQ(next, text.length()) << what;
            // A line well inside the paragraph: its first word and its last.
            const auto& line = layout.lines()[layout.lines().size() / 2];
            const std::string shown = text.substring(line.range).string();
            auto wordAt = [&](std::size_t byte) {
                const std::size_t unit = AttributedString(shown.substr(0, byte), {.font = font}).length();
                const std::vector<gfx::Rect> rects = layout.rectsFor({line.range.location + unit, 3});
                gfx::Rect all = rects.empty() ? gfx::Rect{} : rects.front();
                for (const gfx::Rect& rect : rects) all = all.union_(rect);
                return all;
            };
            const std::size_t firstWord = shown.find_first_not_of(" \t");
            const std::size_t lastEnd = shown.find_last_not_of(" \t") + 1;
            const std::size_t lastWord = shown.find_last_of(" \t", lastEnd - 1) + 1;
            ASSERT_LT(firstWord, lastWord) << what;
            if (c.lineStartsOnTheRight) {
                EXPECT_GT(wordAt(firstWord).minX(), wordAt(lastWord).maxX() - 1e-6) << what;
            } else {
                EXPECT_LT(wordAt(firstWord).maxX(), wordAt(lastWord).minX() + 1e-6) << what;
            }
        }
    }
}

TEST(TextLayoutTest, ALongParagraphOfBothDirectionsKeepsItsLineLimitAndEllipsis) {
    const Font font = dejaVu(17);
    const std::string embedded = "\u202E" + layoutRepeated("abc def ", 2000);
    const std::string isolated = layoutRepeated("\u2068", 4000) + layoutRepeated("abc def ", 2000);
    struct Case {
        const char* name;
        const std::string* text;
        gfx::LineBreakMode mode;
        int lines;
    };
    const Case cases[] = {
        {"embedding, tail, two lines", &embedded, gfx::LineBreakMode::byTruncatingTail, 2},
        {"embedding, wrapped, two lines", &embedded, gfx::LineBreakMode::byWordWrapping, 2},
        {"isolates, tail, one line", &isolated, gfx::LineBreakMode::byTruncatingTail, 1},
        {"isolates, head, one line", &isolated, gfx::LineBreakMode::byTruncatingHead, 1},
        {"isolates, middle, one line", &isolated, gfx::LineBreakMode::byTruncatingMiddle, 1},
    };
    for (const Case& c : cases) {
        ParagraphStyle style;
        style.lineBreakMode = c.mode;
        const TextLayout layout(*c.text, font, {.width = 200, .maximumNumberOfLines = c.lines}, style);
        EXPECT_EQ(layout.lineCount(), c.lines) << c.name;
        EXPECT_TRUE(layout.isTruncated()) << c.name;
        EXPECT_LE(layout.size().width, 200 + 1e-6) << c.name;
        EXPECT_GT(layout.size().width, 100) << c.name;
        EXPECT_EQ(layout.lines()[0].range.location, 0u) << c.name;
    }
}

TEST(TextLayoutTest, ALongLineCutAnywayStopsItsTabsWhereTheTextsFirstFacePutsThem) {
    // Each `1` and tab takes one stop; the stops are those of the face at the
    // text's start, in every piece, whatever face a piece starts in.
    const Font large = dejaVu(24);
    const Font small = dejaVu(12);
    const double stop = TextLayout("\t", large).size().width;
    ASSERT_GT(stop, TextLayout("\t", small).size().width);
    for (const bool rightToLeft : {false, true}) {
        const std::string unit = rightToLeft ? "\u05D0\t" : "1\t";
        AttributedString text(unit, {.font = large});
        const std::size_t count = 3000;
        for (std::size_t i = 1; i < count; ++i) text.append(unit, {.font = small});
        const TextLayout layout(text);
        ASSERT_EQ(layout.lineCount(), 1);
        EXPECT_NEAR(layout.size().width, static_cast<double>(count) * stop, 1e-3 * stop) << rightToLeft;
    }
}

TEST(TextLayoutTest, AClippedLineNoSafeCutReachesIsLaidOutFromItsLeftEndAsFarAsItIsSeen) {
    // Without tabs, its pieces are laid out from the left in the visual
    // order of the whole line's levels, whichever its direction.
    const Font font = dejaVu(17);
    struct Case {
        const char* name;
        std::string first;
        std::string unit;
        // The character seen at the left end: in the first unit or the
        // last, at this index of the unit.
        bool lastUnit;
        std::size_t index;
    };
    const Case cases[] = {
        {"a alef alternating", "", "a\u05D0", false, 0},
        {"alef a alternating, right to left", "", "\u05D0a", true, 1},
        {"an override never closed, then a and a space", "\u202E", "a ", true, 0},
    };
    for (const Case& c : cases) {
        ParagraphStyle paragraph;
        paragraph.lineBreakMode = gfx::LineBreakMode::byClipping;
        const std::size_t count = (64 << 10) / c.unit.size();
        const AttributedString text(c.first + layoutRepeated(c.unit, count), {.font = font, .paragraphStyle = paragraph});
        const TextLayout layout(text, {.width = 300, .maximumNumberOfLines = 1});
        ASSERT_EQ(layout.lineCount(), 1) << c.name;
        EXPECT_EQ(layout.lines()[0].range, (gfx::TextRange{0, text.length()})) << c.name;
        const double whole = TextLayout(text).size().width;
        EXPECT_GT(layout.size().width, 300) << c.name;
        EXPECT_LT(layout.size().width, whole / 8) << c.name;
        const std::size_t unitLength = AttributedString(c.unit, {.font = font}).length();
        const std::size_t at = (c.lastUnit ? text.length() - unitLength : text.length() - count * unitLength) + c.index;
        const std::vector<gfx::Rect> rects = layout.rectsFor({at, 1});
        ASSERT_FALSE(rects.empty()) << c.name;
        EXPECT_LT(rects.front().minX(), 1e-6) << c.name;
    }
}
