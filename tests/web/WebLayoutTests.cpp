// Layout: the content height is the text's real height at the page width,
// plus the default spacing; it grows with text and shrinks with width.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "web/DocumentLayout.h"
#include "web/HTMLDocument.h"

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

}  // namespace web_layout_tests
