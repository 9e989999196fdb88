// Layout: the content height is the text's real height at the page width,
// plus the default spacing; it grows with text and shrinks with width.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "web/DocumentLayout.h"
#include "web/HTMLDocument.h"
#include "web/TextBreaks.h"

namespace web_layout_tests {

using web::DocumentLayout;
using web::HTMLDocument;

double heightOf(const std::string& html, double width) {
    return DocumentLayout(HTMLDocument::parse(html), width).contentSize().height;
}

// What Pango makes of the text in the body font at a wrap width.
double textHeight(const std::string& text, double wrapWidth) {
    gfx::TextLayoutOptions options;
    options.width = wrapWidth;
    return gfx::TextLayout(text, gfx::Font::systemFont(16), options).size().height;
}

const std::string agreement =
    "본 약관은 회사가 제공하는 해외송금 서비스의 이용과 관련하여 회사와 이용자 사이의 권리, 의무 및 책임사항, "
    "기타 필요한 사항을 규정함을 목적으로 합니다. The service is provided as described in these terms, and the "
    "user agrees to them by using it.";

TEST(WebLayout, AParagraphIsItsTextBetweenItsMargins) {
    for (double width : {390.0, 200.0}) {
        // The body's 8 points on each side narrow the text.
        const double expected = std::ceil(16 + textHeight(agreement, width - 16) + 16);
        EXPECT_DOUBLE_EQ(heightOf("<p>" + agreement + "</p>", width), expected) << width;
    }
    EXPECT_DOUBLE_EQ(heightOf("Hello", 390), std::ceil(8 + textHeight("Hello", 374) + 8));
    EXPECT_DOUBLE_EQ(heightOf("", 390), 8) << "the body's margins alone";
}

TEST(WebLayout, HeightsGrowWithTextAndShrinkWithWidth) {
    const std::string documents[] = {
        "<p>Short.</p>",
        "<h1>약관</h1><p>" + agreement + "</p>",
        "<h2>List</h2><ul><li>" + agreement + "</li><li>two</li><li>three<ol><li>nested</li></ol></li></ul>",
        "<table><tr><th>항목</th><th>내용</th></tr><tr><td>수수료</td><td>" + agreement + "</td></tr></table>",
        "<p>" + agreement + "</p><pre>code line\n  indented</pre><blockquote>" + agreement + "</blockquote>",
    };
    for (const auto& html : documents) {
        const double wide = heightOf(html, 390);
        const double narrow = heightOf(html, 200);
        EXPECT_GT(wide, 0) << html;
        EXPECT_GE(narrow, wide) << html;
        if (html.find(agreement) != std::string::npos) {
            EXPECT_GT(narrow, wide) << html << ": long text wraps more";
        }
        EXPECT_EQ(heightOf(html, 390), wide) << "the same layout every time";
        EXPECT_EQ(std::floor(wide), wide) << "whole points";
        // More text, more height.
        EXPECT_GT(heightOf(html + "<p>" + agreement + "</p>", 390), wide) << html;
    }
}

TEST(WebLayout, PreformattedLinesWidenTheContentInsteadOfWrapping) {
    const std::string line(120, 'x');
    const DocumentLayout pre(HTMLDocument::parse("<pre>" + line + "</pre>"), 200);
    EXPECT_GT(pre.contentSize().width, 200);
    const DocumentLayout text(HTMLDocument::parse("<p>" + line + "</p>"), 200);
    EXPECT_EQ(text.contentSize().width, 200) << "a long word in text wraps";
    EXPECT_GT(text.contentSize().height, pre.contentSize().height);
    EXPECT_EQ(DocumentLayout(HTMLDocument::parse("<p>x</p>"), 0).contentSize().height, 0) << "no width, no layout";
}

TEST(WebLayout, LinksAreFoundWhereTheirTextIs) {
    const DocumentLayout layout(HTMLDocument::parse("<p>Read the <a href='terms.html'>terms</a> first.</p>"), 390);
    ASSERT_EQ(layout.linkAreas().size(), 1u);
    const gfx::Rect area = layout.linkAreas()[0].rect;
    EXPECT_EQ(*layout.linkAreas()[0].href, "terms.html");
    // After "Read the ", on the first line below the paragraph's margin.
    EXPECT_GT(area.minX(), 8 + gfx::TextLayout("Read the", gfx::Font::systemFont(16)).size().width - 0.5);
    EXPECT_NEAR(area.width(), gfx::TextLayout("terms", gfx::Font::systemFont(16)).size().width, 0.5);
    EXPECT_DOUBLE_EQ(area.minY(), 16);
    EXPECT_EQ(layout.linkAt({area.midX(), area.midY()}), "terms.html");
    EXPECT_EQ(layout.linkAt({9, area.midY()}), std::nullopt);
    EXPECT_EQ(layout.linkAt({area.maxX() + 20, area.midY()}), std::nullopt);

    // A link wrapped over two lines answers on both.
    const DocumentLayout wrapped(
        HTMLDocument::parse("<p>aaaa <a href='w'>one two three four five six seven eight</a></p>"), 120);
    EXPECT_GE(wrapped.linkAreas().size(), 2u);
    for (const auto& piece : wrapped.linkAreas()) {
        EXPECT_EQ(wrapped.linkAt({piece.rect.midX(), piece.rect.midY()}), "w");
    }
}

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Pages within every bound that took seconds to minutes to lay out, each
// laid out at a phone's width: thousands of style runs and of links in one
// paragraph, text squeezed by ten nested lists, a row of thousands of cells
// and one letter carrying 128,000 marks.
TEST(WebLayout, PagesWithinTheBoundsCostWhatTheyShow) {
    const std::string words = repeat("lorem ipsum dolor sit amet ", 9000);
    const double letterA = gfx::TextLayout("a", gfx::Font::systemFont(16)).size().width;
    struct Case {
        const char* name;
        std::string html;
        std::size_t links;
    };
    const Case cases[] = {
        {"4,000 style runs", "<p>" + repeat("<b>a</b>a", 4000), 0},
        {"8,000 style runs", "<p>" + repeat("<b>a</b>a", 8000), 0},
        {"4,000 links", "<p>" + repeat("<a href=x>a</a> ", 4000), 4000},
        {"ten nested lists around 243 KB of words", repeat("<ul><li>", 10) + words, 0},
        {"a row of 51,000 cells", "<table><tr>" + repeat("<td>a", 51000), 0},
        {"a letter with 128,000 marks", "<p>a" + repeat("\u0301", 128000), 0},
    };
    for (const auto& c : cases) {
        const DocumentLayout layout(HTMLDocument::parse(c.html), 390);
        const gfx::Size size = layout.contentSize();
        EXPECT_TRUE(std::isfinite(size.height) && size.height > 0) << c.name;
        ASSERT_FALSE(layout.texts().empty()) << c.name;
        ASSERT_EQ(layout.linkAreas().size(), c.links) << c.name;
        for (const auto& link : layout.linkAreas()) {
            ASSERT_NEAR(link.rect.width(), letterA, 0.5) << c.name;
        }
    }

    // Indents stop growing where the text would have less than its minimum
    // width; a list nested less deeply keeps its indents.
    const DocumentLayout squeezed(HTMLDocument::parse(repeat("<ul><li>", 10) + words), 390);
    const auto& list = *std::max_element(squeezed.texts().begin(), squeezed.texts().end(), [](const auto& a, const auto& b) {
        return a.layout.size().height < b.layout.size().height;
    });
    EXPECT_GE(list.layout.alignmentWidth(), 120);
    EXPECT_LE(list.origin.x + list.layout.alignmentWidth(), 390 - 8 + 1e-9);
    EXPECT_LT(squeezed.contentSize().height, DocumentLayout(HTMLDocument::parse(words), 130).contentSize().height * 1.5);
    const DocumentLayout shallow(HTMLDocument::parse(repeat("<ul><li>", 3) + "x"), 390);
    EXPECT_TRUE(std::any_of(shallow.texts().begin(), shallow.texts().end(),
                            [](const auto& text) { return text.origin.x == 8 + 3 * 40; }));

    // A row of cells that needs more than the page widens the page.
    const DocumentLayout row(HTMLDocument::parse("<table><tr>" + repeat("<td>a", 51000)), 390);
    EXPECT_GT(row.contentSize().width, 51000 * 48);
}

// Pages whose text Pango's own cost grows with the square of: many short
// lines, both directions or tabs on one preformatted line, thousands of
// underlines and links in one paragraph or on one line. Each lays out as
// the same page in plain text would, its links where their letters are.
TEST(WebLayout, LinesRunsAndLinksCostWhatTheyHold) {
    const gfx::Font body = gfx::Font::systemFont(16);
    const gfx::Font mono = *gfx::Font::find("NotoSansMonoCJKkr-Regular", 13);
    const double letterA = gfx::TextLayout("a", body).size().width;
    const double monoA = gfx::TextLayout("a", mono).size().width;
    struct Case {
        const char* name;
        std::string html;
        // The same page without what the case is about, or empty.
        std::string plain;
        std::size_t links;
        double linkWidth;
        // Whether each link is on a line of its own.
        bool linePerLink;
    };
    const Case cases[] = {
        {"<pre> and 44,516 short lines", "<pre>" + repeat("N\n", 44516), "", 0, 0, false},
        {"29,678 <br> lines", "<p>" + repeat("N<br>", 29678), "", 0, 0, false},
        {"64,000 U+2029", "<p>" + repeat("1\u2029", 64000), "", 0, 0, false},
        {"<pre> with both directions on one 256 KB line", "<pre>" + repeat("a \u05D0 ", (256 * 1024 - 16) / 5), "", 0, 0,
         false},
        {"<pre> with a tab after each letter, 64 KB", "<pre>" + repeat("a\t", 32 * 1024), "", 0, 0, false},
        {"28,400 underlines in one paragraph", "<p>" + repeat("<u>a</u>a", 28400), "<p>" + repeat("aa", 28400), 0, 0,
         false},
        {"16,000 links in one paragraph", "<p>" + repeat("<a href=x>a</a> ", 16000), "<p>" + repeat("a ", 16000),
         16000, letterA, false},
        {"16,000 links on one <pre> line", "<pre>" + repeat("<a href=x>a</a> ", 16000),
         "<pre>" + repeat("a ", 16000), 16000, monoA, false},
        {"13,000 links, one per line", "<p>" + repeat("<a href=x>a</a><br>", 13000), "", 13000, letterA, true},
        {"250 KB of <b>a</b>a", "<p>" + repeat("<b>a</b>a", 250 * 1024 / 9), "", 0, 0, false},
    };
    for (const auto& c : cases) {
        const DocumentLayout layout(HTMLDocument::parse(c.html), 390);
        const gfx::Size size = layout.contentSize();
        EXPECT_TRUE(std::isfinite(size.width) && std::isfinite(size.height) && size.height > 0) << c.name;
        if (!c.plain.empty()) {
            EXPECT_EQ(size, DocumentLayout(HTMLDocument::parse(c.plain), 390).contentSize()) << c.name;
        }
        ASSERT_EQ(layout.linkAreas().size(), c.links) << c.name;
        double previousX = -1;
        double previousY = -1;
        for (const auto& link : layout.linkAreas()) {
            ASSERT_NEAR(link.rect.width(), c.linkWidth, 0.5) << c.name;
            if (c.linePerLink) {
                ASSERT_GT(link.rect.minY(), previousY) << c.name;
            } else if (link.rect.minY() == previousY) {
                ASSERT_GT(link.rect.minX(), previousX) << c.name;
            }
            previousX = link.rect.minX();
            previousY = link.rect.minY();
        }
        if (!layout.linkAreas().empty()) {
            const gfx::Rect last = layout.linkAreas().back().rect;
            EXPECT_EQ(layout.linkAt({last.midX(), last.midY()}), "x") << c.name;
        }
    }
    // A preformatted line is as wide as its letters, however it was cut.
    const DocumentLayout tabs(HTMLDocument::parse("<pre>" + repeat("a\t", 32 * 1024)), 390);
    const double stop = gfx::TextLayout(gfx::AttributedString("\t", {.font = mono})).size().width;
    EXPECT_EQ(tabs.contentSize().width, std::ceil(8 + 32 * 1024 * stop + 8));
}

// One preformatted line of 64 KB with no space before a letter of its own
// direction (tabs after figures, right-to-left letters and tabs, letters of
// both directions with nothing between them, an embedding never closed
// before links): one line as tall as any, as wide as its tab stops where it
// has tabs, and its links in the order of their letters.
TEST(WebLayout, APreformattedLineWithNoPlaceToCutIsOneLineInTheOrderOfItsLetters) {
    const gfx::Font mono = *gfx::Font::find("NotoSansMonoCJKkr-Regular", 13);
    const double stop = gfx::TextLayout(gfx::AttributedString("\t", {.font = mono})).size().width;
    const double monoA = gfx::TextLayout("a", mono).size().width;
    // Each figure of four digits, and its tab, reach the next stop.
    std::string figures = "<pre>";
    std::size_t figureCount = 0;
    for (int n = 1000; figures.size() < 64 * 1024 - 6; ++n, ++figureCount) figures += std::to_string(n) + "\t";
    struct Case {
        const char* name;
        std::string html;
        // The line's start alone.
        std::string start;
        // Tab stops the line reaches, or 0 where it has none.
        std::size_t stops;
        std::size_t links;
    };
    const Case cases[] = {
        {"1 TAB", "<pre>" + repeat("1\t", 32 * 1024), "<pre>1\t1\t", 32 * 1024, 0},
        {"a row of figures", figures, "<pre>1000\t1001\t", figureCount, 0},
        {"alef TAB", "<pre>" + repeat("\u05D0\t", 64 * 1024 / 3), "<pre>\u05D0\t\u05D0\t", 64 * 1024 / 3, 0},
        {"an embedding never closed, then links", "<pre>\u202B" + repeat("<a href=x>a</a> ", 4000),
         "<pre>\u202B<a href=x>a</a> <a href=x>a</a> ", 0, 4000},
        {"a alef alternating", "<pre>" + repeat("a\u05D0", 64 * 1024 / 3), "<pre>a\u05D0a\u05D0", 0, 0},
    };
    for (const auto& c : cases) {
        const DocumentLayout layout(HTMLDocument::parse(c.html), 390);
        EXPECT_EQ(layout.contentSize().height, heightOf(c.start, 390)) << c.name;
        if (c.stops > 0) {
            EXPECT_NEAR(layout.contentSize().width, std::ceil(8 + static_cast<double>(c.stops) * stop + 8), 1)
                << c.name;
        }
        ASSERT_EQ(layout.linkAreas().size(), c.links) << c.name;
        double previousX = -1;
        for (const auto& link : layout.linkAreas()) {
            ASSERT_NEAR(link.rect.width(), monoA, 0.5) << c.name;
            ASSERT_GT(link.rect.minX(), previousX) << c.name;
            previousX = link.rect.minX();
        }
    }
}

// A line separator, a paragraph separator and NEL end a preformatted line
// as a line feed does, and one that ends the block opens no line after it.
TEST(WebLayout, EveryMandatoryBreakEndsAPreformattedLine) {
    const auto numbers = [](std::string_view separator, bool trailing) {
        std::string html = "<pre>1";
        for (int n = 2; n <= 2000; ++n) html += std::string(separator) + std::to_string(n);
        return html + (trailing ? std::string(separator) : std::string()) + "</pre>";
    };
    const gfx::Size fed = DocumentLayout(HTMLDocument::parse(numbers("\n", false)), 390).contentSize();
    EXPECT_GT(fed.height, 2000 * 13);
    for (const char* separator : {"\n", "\u2028", "\u2029", "\u0085"}) {
        for (const bool trailing : {false, true}) {
            EXPECT_EQ(DocumentLayout(HTMLDocument::parse(numbers(separator, trailing)), 390).contentSize(), fed)
                << separator << (trailing ? " at the end too" : "");
        }
    }
    // NEL reaches the text as a break, never as the replacement character.
    EXPECT_EQ(HTMLDocument::parse("<pre>Transfer\u0085cancelled</pre>").text(), "Transfer\u2028cancelled");
}

// The zero-width spaces that let long words break go between characters,
// never between a letter and its marks, and count characters across runs.
TEST(WebLayout, BreaksInLongWordsFallBetweenCharacters) {
    const auto breaks = [](const std::vector<std::string>& texts) {
        std::vector<std::size_t> at;
        std::size_t offset = 0;
        for (const auto& text : texts) {
            for (std::size_t p = text.find("\u200B"); p != std::string::npos; p = text.find("\u200B", p + 1)) {
                at.push_back(offset + p);
            }
            offset += text.size();
        }
        return at;
    };
    const auto runs = [](std::initializer_list<std::string> texts) {
        std::vector<web::TextRun> out;
        for (const auto& text : texts) out.push_back({text, {}});
        return out;
    };
    // 100 letters: a space after the 32nd, 64th and 96th.
    EXPECT_EQ(breaks(web::textWithBreaks(runs({repeat("a", 100)}))), (std::vector<std::size_t>{32, 67, 102}));
    // The same word in two runs, and a word after a space.
    EXPECT_EQ(breaks(web::textWithBreaks(runs({repeat("a", 20), repeat("a", 20)}))),
              (std::vector<std::size_t>{32}));
    EXPECT_TRUE(breaks(web::textWithBreaks(runs({repeat("a", 30) + " " + repeat("a", 30)}))).empty());
    // Letters with two marks each: 40 characters, one break, before a letter.
    const std::string marked = repeat("e\u0301\u0323", 40);
    const auto broken = web::textWithBreaks(runs({marked}));
    EXPECT_EQ(breaks(broken), (std::vector<std::size_t>{32 * 5}));
    EXPECT_EQ(broken[0].substr(32 * 5 + 3, 1), "e");
    // One letter with 128,000 marks is one character: nothing goes inside.
    EXPECT_TRUE(breaks(web::textWithBreaks(runs({"a" + repeat("\u0301", 128000)}))).empty());
    // A mark that starts the next run still belongs to the letter before.
    EXPECT_EQ(breaks(web::textWithBreaks(runs({repeat("a", 32), "\u0301b"}))), (std::vector<std::size_t>{32 + 2}));
}

}  // namespace web_layout_tests
