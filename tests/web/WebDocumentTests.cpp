// Parsing: which text a document shows, in which blocks, with what spacing
// and style; malformed markup still gives a document.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "web/DocumentLayout.h"
#include "web/HTMLBounds.h"
#include "web/HTMLDocument.h"
#include "web/WebError.h"

namespace web_document_tests {

using web::DocumentBlock;
using web::HTMLDocument;

namespace {

// `html` is refused as too large a page, for the reason named by `reason`.
void expectRefused(const std::string& name, const std::string& html, const char* reason) {
    try {
        HTMLDocument::parse(html);
        ADD_FAILURE() << name << ": read";
    } catch (const foundation::Error& e) {
        EXPECT_EQ(e.domain(), web::errorDomain) << name;
        EXPECT_EQ(e.code(), static_cast<std::int64_t>(web::ErrorCode::documentTooLarge)) << name;
        EXPECT_NE(e.localizedDescription().find(reason), std::string::npos) << name << ": " << e.what();
    }
}

// `s` written `n` times.
std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(WebDocument, ShowsTheTextOfTheBodyInBlocks) {
    struct Case {
        const char* name;
        std::string html;
        std::string text;
    };
    const Case cases[] = {
        {"paragraphs", "<p>One</p><p>Two</p>", "One\nTwo"},
        {"white space collapses", "<p>  a \n\t b  <b> c </b> </p>", "a b c"},
        {"loose text between blocks", "x<div>y</div>z", "x\ny\nz"},
        {"line breaks", "<p>a<br>b<br><br>c<br></p>", "a\nb\n\nc"},
        {"head, scripts and styles are not shown",
         "<head><title>T</title><style>p{}</style></head><script>var x;</script><p>shown</p><template>t</template>",
         "shown"},
        {"hidden things", "<p hidden>no</p><p>yes<img src=x alt=pic><input value=v></p><svg><text>s</text></svg>",
         "yes"},
        {"lists", "<ul><li>a<li>b</ul><ol start=3><li>c<li>d</ol>", "\u2022 a\n\u2022 b\n3. c\n4. d"},
        {"nested lists", "<ul><li>a<ul><li>b<ul><li>c</ul></ul></ul>", "\u2022 a\n\u25E6 b\n\u25AA c"},
        {"an empty item keeps its marker", "<ol><li></li><li>x</li></ol>", "1. \n2. x"},
        {"preformatted text is kept", "<pre>\n  a  b\n\tc\n</pre>", "  a  b\n\tc"},
        {"tables as rows of cells", "<table><caption>Cap</caption><tr><th>H1<th>H2<tr><td>a<td>b c</table>",
         "Cap\nH1\tH2\na\tb c"},
        {"blocks inside cells become lines", "<table><tr><td><p>a</p><p>b</p></td></tr></table>", "a\nb"},
        {"rules", "<p>a</p><hr><p>b</p>", "a\n---\nb"},
        {"entities", "<p>&lt;a&gt; &amp; &copy; &#xD55C;&#44544;</p>", "<a> & \u00A9 \uD55C\uAE00"},
        {"no JavaScript, so noscript content shows", "<noscript>fallback</noscript>", "fallback"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HTMLDocument::parse(c.html).text(), c.text) << c.name;
    }
}

TEST(WebDocument, TitleIsTheFirstTitleWithWhiteSpaceCollapsed) {
    EXPECT_EQ(HTMLDocument::parse("<title>  약관 \n 안내 </title><title>second</title>").title(), "약관 안내");
    EXPECT_EQ(HTMLDocument::parse("<p>no title</p>").title(), "");
    EXPECT_EQ(HTMLDocument::parse("<title></title><title>late</title>").title(), "");
}

TEST(WebDocument, InlineElementsStyleTheirRuns) {
    const auto document = HTMLDocument::parse(
        "<p>plain <b>bold</b> <i>it</i> <code>mono</code> <a href='/x'>link</a> <u>u</u> "
        "<small>s</small></p><h1>Head</h1>");
    ASSERT_EQ(document.blocks().size(), 2u);
    const auto& runs = document.blocks()[0].runs;
    const auto find = [&](const std::string& text) -> const web::TextStyle& {
        for (const auto& run : runs) {
            if (run.text == text) return run.style;
        }
        ADD_FAILURE() << "no run '" << text << "'";
        static const web::TextStyle none;
        return none;
    };
    EXPECT_TRUE(find("bold").bold);
    EXPECT_TRUE(find("it").italic);
    EXPECT_TRUE(find("mono").monospace);
    EXPECT_DOUBLE_EQ(find("mono").fontSize, 13);
    ASSERT_TRUE(find("link").link);
    EXPECT_EQ(*find("link").link, "/x");
    EXPECT_TRUE(find("u").underline);
    EXPECT_NEAR(find("s").fontSize, 16 * 0.83, 1e-9);
    EXPECT_FALSE(find("plain ").bold);

    const auto& heading = document.blocks()[1];
    EXPECT_DOUBLE_EQ(heading.fontSize, 32);
    EXPECT_TRUE(heading.runs.at(0).style.bold);

    // Sizes stay within what text can be drawn at, however deep headings
    // (kept open inside a span) or <big> nest.
    for (const std::string& nest : {std::string("<h1><span>"), std::string("<big>")}) {
        std::string page;
        for (int i = 0; i < 24; ++i) page += nest;
        const auto nested = HTMLDocument::parse(page + "deep");
        ASSERT_FALSE(nested.blocks().empty()) << nest;
        const auto& last = nested.blocks().back();
        ASSERT_FALSE(last.runs.empty()) << nest;
        EXPECT_LE(last.runs.back().style.fontSize, 1000) << nest;
        EXPECT_LE(last.fontSize, 1000) << nest;
    }
}

TEST(WebDocument, MarginsCollapseAsTheDefaultStyleSheetHasThem) {
    struct Case {
        const char* name;
        std::string html;
        std::vector<double> spaceBefore;
        double spaceAfter;
    };
    const Case cases[] = {
        // The body's 8 meets a paragraph's 16: the larger stands.
        {"one paragraph", "<p>a</p>", {16}, 16},
        {"paragraphs share one margin", "<p>a</p><p>b</p>", {16, 16}, 16},
        {"loose text keeps the body's margins", "a", {8}, 8},
        {"an empty paragraph collapses away", "<p>a</p><p></p><p>b</p>", {16, 16}, 16},
        {"a heading's em is its own size", "<h1>a</h1><p>b</p>", {0.67 * 32, 0.67 * 32}, 16},
        {"nested lists sit tight", "<ul><li>a<ul><li>b</ul></ul>", {16, 0}, 16},
        {"a rule", "a<hr>b", {8, 8, 8}, 8},
        {"nothing at all", "", {}, 8},
    };
    for (const auto& c : cases) {
        const auto document = HTMLDocument::parse(c.html);
        ASSERT_EQ(document.blocks().size(), c.spaceBefore.size()) << c.name;
        for (std::size_t i = 0; i < c.spaceBefore.size(); ++i) {
            EXPECT_NEAR(document.blocks()[i].spaceBefore, c.spaceBefore[i], 1e-9) << c.name << " #" << i;
        }
        EXPECT_NEAR(document.spaceAfter(), c.spaceAfter, 1e-9) << c.name;
    }
    const auto list = HTMLDocument::parse("<ul><li>a<ul><li>b</ul></ul><blockquote>q</blockquote>");
    EXPECT_EQ(list.blocks()[0].indentLeft, 40);
    EXPECT_EQ(list.blocks()[1].indentLeft, 80);
    EXPECT_EQ(list.blocks()[2].indentLeft, 40);
    EXPECT_EQ(list.blocks()[2].indentRight, 40);
}

// Markup no one should write: each still parses, lays out at two widths
// with a finite height, and shows what a browser would.
TEST(WebDocument, NastyInputsStillLayOut) {
    struct Case {
        const char* name;
        std::string html;
        std::optional<std::string> text;  // when it is worth checking
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"a lone bracket", "<", "<"},
        {"brackets", "<<<>>>", "<<<>>>"},
        {"only end tags", "</p></div></table></html>", ""},
        {"unclosed everything", "<div><p><b><i>text", "text"},
        {"misnested", "<b><i>a</b>b</i>", "ab"},
        {"unclosed cells", "<table><tr><td>a<td>b</table>", "a\tb"},
        {"cells outside a table", "<td>x</td><tr>y", "xy"},
        {"items outside a list", "<li>x", "\u2022 x"},
        {"an unclosed comment", "<p>a</p><!-- never closed <p>b</p>", "a"},
        {"an unclosed attribute", "<p class=\"x>a</p>", ""},
        {"an unclosed script", "<p>a</p><script>b", "a"},
        {"bad entities", "<p>&bogus; &#0; &#xFFFFFFF; &#55296;</p>", std::nullopt},
        {"invalid UTF-8", std::string("<p>a\xff\xfe\xc3(b</p>"), std::nullopt},
        {"NUL bytes", std::string("<p>a\0b</p>", 10), std::nullopt},
        {"a huge list start", "<ol start=99999999999999999999999><li>x</ol>", "1. x"},
        {"a negative list start", "<ol start=-5><li>x</ol>", "-5. x"},
        {"a list start that is no number", "<ol start=abc><li>x</ol>", "1. x"},
        {"a link without an address", "<a href>x</a><a>y</a>", "xy"},
        {"deep nesting", repeat("<div>", 500) + "deep", "deep"},
        {"deep inline nesting", repeat("<b><i>", 150) + "deep", "deep"},
        {"deep lists", repeat("<ul><li>", 250) + "x", std::nullopt},
        {"nested tables", repeat("<table><tr><td>", 120) + "cell", "cell"},
        {"one endless word", std::string(20000, 'W'), std::nullopt},
        {"many paragraphs", repeat("<p>para</p>", 2000), std::nullopt},
        {"tabs in pre", "<pre>\ta\t\tb</pre>", "\ta\t\tb"},
        {"frames", "<frameset><frame src=x></frameset>", ""},
        {"a doctype and a processing instruction", "<!DOCTYPE html><?xml x?><p>a</p>", "a"},
    };
    for (const auto& c : cases) {
        const auto document = HTMLDocument::parse(c.html);
        if (c.text) {
            EXPECT_EQ(document.text(), *c.text) << c.name;
        }
        for (double width : {40.0, 390.0}) {
            const web::DocumentLayout layout(document, width);
            const gfx::Size size = layout.contentSize();
            EXPECT_TRUE(std::isfinite(size.height) && size.height >= 0) << c.name << " at " << width;
            EXPECT_GE(size.width, width) << c.name;
        }
    }
}

// Pages that cost the parser far more than their length (a tree deep
// enough to overflow the stack when freed, scope checks with the square of
// the depth, one link's href copied per level) are refused as soon as the
// parser builds past a bound; closers hidden in markup that opens no element
// close nothing. Pages within the bounds are read whole.
TEST(WebDocument, PagesOverTheBoundsAreRefusedAndPagesWithinThemRead) {
    const std::string longHref = std::string(40000, 'h');
    const std::string longerHref = std::string(200000, 'h');
    struct Case {
        const char* name;
        std::string html;
        const char* reason;  // a piece of the refusal; null when the page is read
        std::string text;    // what is read
    };
    const Case cases[] = {
        {"300,000 unclosed elements", repeat("<x>", 300000), "bytes long", ""},
        {"100,000 unclosed blocks", repeat("<div>", 100000), "bytes long", ""},
        {"80,000 unclosed elements", repeat("<x>", 80000), "nests more than 512", ""},
        {"50,000 unclosed blocks", repeat("<div>", 50000), "nests more than 512", ""},
        {"a long link around 40,000 levels", "<a href=\"" + longHref + "\">" + repeat("<x>", 40000) + "t",
         "nests more than 512", ""},
        {"closers in a comment", "<!-- " + repeat("</div>", 1000) + " -->" + repeat("<div>", 1000) + "t",
         "nests more than 512", ""},
        {"closers in a processing instruction", "<?p " + repeat("</div>", 1000) + " ?>" + repeat("<div>", 1000),
         "nests more than 512", ""},
        {"closers in CDATA", "<![CDATA[" + repeat("</div>", 1000) + "]]>" + repeat("<div>", 1000),
         "nests more than 512", ""},
        {"closers in an attribute", "<p title=\"" + repeat("</div>", 1000) + "\">" + repeat("<div>", 1000),
         "nests more than 512", ""},
        {"a longer page than a page may be", std::string(web::HTMLBounds::maxBytes + 1, 'x'), "bytes long", ""},
        {"text inside 500 open blocks, again and again", repeat("<div>", 500) + repeat("<p>x</p>", 30000), nullptr,
         repeat("x\n", 29999) + "x"},
        {"a tag name made of 100,000 tags", "<a" + repeat("<a", 100000), nullptr, ""},
        {"500 open blocks", repeat("<div>", 500) + "t", nullptr, "t"},
        {"a long link around 500 levels", "<a href=\"" + longerHref + "\">" + repeat("<x>", 500) + "t", nullptr, "t"},
        {"closers in a comment then few openers", "<!-- " + repeat("</div>", 1000) + " -->" + repeat("<div>", 10) + "t",
         nullptr, "t"},
        {"many closed blocks", repeat("<div>x</div>", 20000), nullptr, repeat("x\n", 19999) + "x"},
        {"a page as long as a page may be",
         "<p>" + std::string(web::HTMLBounds::maxBytes - 7, 'x') + "</p>", nullptr,
         std::string(web::HTMLBounds::maxBytes - 7, 'x')},
    };
    for (const auto& c : cases) {
        if (!c.reason) {
            EXPECT_EQ(HTMLDocument::parse(c.html).text(), c.text) << c.name;
            continue;
        }
        expectRefused(c.name, c.html, c.reason);
    }
}

// Short distinct names: a, b, ..., z, aa, ab, ...
std::string attributeName(std::size_t index) {
    std::string name;
    for (++index; index > 0; index = (index - 1) / 26) name.insert(name.begin(), static_cast<char>('a' + (index - 1) % 26));
    return name;
}

// Elements the parser closes without their end tags nest no deeper, and a
// tag gives the parser at most 512 attributes to compare, however the page
// hides it, as the html and body elements gather at most 512 from all of
// their tags.
TEST(WebDocument, PartsLeftOpenAreReadAndTagsOfTooManyAttributesRefused) {
    std::string manyAttributes = "<div";
    for (std::size_t i = 0; i < 45371; ++i) manyAttributes += " " + attributeName(i);
    manyAttributes += ">x</div>";
    std::string repeatedAttributes = "<div";
    for (std::size_t i = 0; i < 500; ++i) repeatedAttributes += " " + attributeName(i);
    repeatedAttributes += repeat(" a", 60000) + ">";
    std::string bodyTags;
    std::string bodyTagsAndParagraphs;
    for (std::size_t i = 0; i < 20000; ++i) {
        bodyTags += "<body " + attributeName(i) + ">";
        bodyTagsAndParagraphs += "<body " + attributeName(i) + "><p>";
    }
    const std::string strayRows = repeat("<tr class=r><td class=c>t</td></tr>", 600);
    struct Case {
        const char* name;
        std::string html;
        const char* reason;  // a piece of the refusal; null when the page is read
        std::size_t blocks;  // blocks read
    };
    const Case cases[] = {
        {"51,000 cells left open", "<table><tr>" + repeat("<td>a", 51000), nullptr, 1},
        {"rows left open", "<table>" + repeat("<tr><td>a<td>b", 15000), nullptr, 15000},
        {"list items left open", "<ul>" + repeat("<li>a", 40000), nullptr, 40000},
        {"paragraphs left open", repeat("<p>a", 60000), nullptr, 60000},
        {"definitions left open", "<dl>" + repeat("<dt>a<dd>b", 20000), nullptr, 40000},
        {"options left open", "<select>" + repeat("<option>a", 25000) + "</select>x", nullptr, 1},
        {"tables nested in cells, with the row groups the parser adds", repeat("<table><tr><td>", 128) + "x",
         "nests more than 512", 0},
        // A line break after a word in the innermost of 255 nested list
        // items is 513 deep; the parser grows the item's children to hold
        // it before it holds it.
        {"a line break 513 deep, after a word", repeat("<ul><li>", 255) + "word <br>", "nests more than 512", 0},
        {"the same, then the lists closed and a paragraph",
         repeat("<ul><li>", 255) + "word <br>" + repeat("</ul>", 255) + "<p>after", "nests more than 512", 0},
        {"a line break 511 deep, after a word", repeat("<ul><li>", 254) + "word <br>", nullptr, 1},
        {"one element with 45,371 distinct attributes", manyAttributes, "more than 512 attributes", 0},
        {"the same after a CDATA the parser ends at its first >", "<![CDATA[>" + manyAttributes + "]]>",
         "more than 512 attributes", 0},
        {"500 distinct attributes and then the first again, 60,000 times", repeatedAttributes,
         "more than 512 attributes", 0},
        {"attributes given to the body by 20,000 body tags", bodyTags, "more than 512 attributes", 0},
        {"the same with a paragraph after each", bodyTagsAndParagraphs, "more than 512 attributes", 0},
        {"600 table rows of attributes outside a table, which the parser drops", strayRows, nullptr, 1},
    };
    for (const auto& c : cases) {
        ASSERT_LE(c.html.size(), web::HTMLBounds::maxBytes) << c.name;
        if (!c.reason) {
            EXPECT_EQ(HTMLDocument::parse(c.html).blocks().size(), c.blocks) << c.name;
            continue;
        }
        expectRefused(c.name, c.html, c.reason);
    }
    const auto cells = HTMLDocument::parse("<table><tr>" + repeat("<td>a", 51000)).blocks();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].cells.size(), 51000u);
}

// A formatting element or link left open across paragraphs is copied into
// each by the parser, which then nests it no deeper: such a page is read.
// Each formatting element opened is first compared, attribute by attribute,
// with the open ones of its name, and each copy takes its attributes along:
// pages where that work passes a bound are refused.
TEST(WebDocument, FormattingLeftOpenIsReadAndItsComparisonsAndCopiesBounded) {
    // A tag of `count` attributes, the last one the `last`-th name.
    const auto heavy = [](std::string_view name, std::size_t count, std::size_t last) {
        std::string tag = "<" + std::string(name);
        for (std::size_t i = 0; i + 1 < count; ++i) tag += " " + attributeName(26 + i);
        return tag + " " + attributeName(26 + last) + ">";
    };
    const auto heavyBold = [&heavy](std::size_t count, std::size_t last) { return heavy("b", count, last); };
    std::string nestedHeavy;  // 195 b tags, 230 attributes each, each last one its own
    for (std::size_t i = 0; i < 195; ++i) nestedHeavy += heavyBold(230, 229 + i);
    std::string heavyParagraphs;  // the same, each in a paragraph of its own
    for (std::size_t i = 0; i < 100; ++i) heavyParagraphs += "<p>" + heavyBold(230, 229 + i) + "x";
    std::string heavyCopies = "<p>";  // five formatting tags copied into every later paragraph
    for (const char* name : {"b", "i", "u", "em", "s"}) heavyCopies += heavy(name, 230, 229);
    heavyCopies += "x" + repeat("<p>x", 55000);
    struct Case {
        const char* name;
        std::string html;
        const char* reason;  // a piece of the refusal; null when the page is read
        std::size_t blocks;  // blocks read
    };
    const Case cases[] = {
        {"a bold element left open before 600 paragraphs", "<b>a" + repeat("<p>a", 600), nullptr, 601},
        {"a bold element left open in a paragraph", "<p><b>a" + repeat("<p>a", 600), nullptr, 601},
        {"a link left open before 600 paragraphs", "<a href=x>a" + repeat("<p>a", 600), nullptr, 601},
        {"a link left open in a paragraph", "<p><a href=x>a" + repeat("<p>a", 600), nullptr, 601},
        {"three left open in a paragraph", "<p><b><i><a href=x>a" + repeat("<p>a", 600), nullptr, 601},
        {"closed paragraphs", "<p><b>a</p>" + repeat("<p>a</p>", 600), nullptr, 601},
        {"list items", "<ul><li><em>a" + repeat("<li>a", 600), nullptr, 601},
        {"a bold element left open in every paragraph", repeat("<p><b>a", 3000), nullptr, 3000},
        {"the same with a class", repeat("<p><b class=c>a", 3000), nullptr, 3000},
        {"a link left open in every paragraph", repeat("<p><a href=x>a", 3000), nullptr, 3000},
        // A link opened inside a link: the parser's repair of misnested
        // formatting closes the outer one and what is inside it, copies the
        // formatting among them back, and moves a block inside it up.
        {"a link inside a link, then 600 paragraphs", "<a><a>a</a></a><p><b>a" + repeat("<p>a", 600), nullptr, 602},
        {"the same in a list item, through formatting",
         "<ul><li><a><b>a</b><u><a>a</a>a</u></a>a<li>a</ul>" + repeat("<p>a", 600), nullptr, 602},
        {"the same in a paragraph, through a span", "<p><a href=x>a<span><a>a</a>a</span>a" + repeat("<p>a", 600),
         nullptr, 601},
        {"a link copied into a block, then a link in a block inside it",
         "<p><a href=x>a<div>a<div><a>a</a></div></div>" + repeat("<p>a", 600), nullptr, 603},
        {"a link left open, then a link in a cell", "<p><a href=x>a<p>a<table><tr><td><a>a</a></table>" +
         repeat("<p>a", 600), nullptr, 603},
        // An option group's end tag closes the option left open in it, and
        // a select's options copy no formatting.
        {"an option group closed around its option, then 600 paragraphs",
         "<select><optgroup label=g><option>o<option>p</optgroup></select><p><b>a" + repeat("<p>a", 600), nullptr,
         601},
        {"a select in a cell after formatting left open",
         "<!DOCTYPE html><p><i>a<p>a<table><tr><td><select><option>o</select></table>" + repeat("<p>a", 600),
         nullptr, 603},
        // A table closes a paragraph unless the page is read in quirks mode
        // (without a doctype), where it goes inside it.
        {"a table after formatting left open in a paragraph",
         "<!DOCTYPE html><p><b>a<p>a<table><tr><td>a</table>" + repeat("<p>a", 600), nullptr, 603},
        {"the same in quirks mode", "<p><b>a<p>a<table><tr><td>a</table>" + repeat("<p>a", 600), nullptr, 603},
        {"195 nested b tags of 230 attributes", nestedHeavy + "x", "attribute comparisons", 0},
        {"the same in paragraphs", heavyParagraphs, "attribute comparisons", 0},
        {"the same read as tags after a script the parser ends early",
         "<script><!--</script>" + nestedHeavy + "-->", "attribute comparisons", 0},
        {"five tags of 230 attributes copied into 55,000 paragraphs", heavyCopies, "more than 1048576 pieces", 0},
        // Each copy carries the attributes' values: one long value is
        // copied into every paragraph after it.
        {"a bold tag of a 100,000-byte value copied into 39,000 paragraphs",
         "<p><b title=\"" + std::string(100000, 'v') + "\">x" + repeat("<p>x", 39000), "more than 64 MB", 0},
        // A link opened while one is open closes it, and the block inside
        // the open one moves up out of it: 400 blocks after links left
        // open nest 403 deep, 600 nest 603.
        {"a link left open before each of 400 blocks", repeat("<a href=x><div>x", 400), nullptr, 400},
        {"the same before 600 blocks, 603 deep", repeat("<a href=x><div>x", 600), "nests more than 512", 0},
        // The block after 200 spans in a bold element moves up out of all
        // of them when the bold one closes: each round is one deeper.
        {"200 spans in a bold element before a block, 100 times",
         repeat("<b>" + repeat("<span>", 200) + "<div>x</b>", 100), nullptr, 100},
    };
    for (const auto& c : cases) {
        ASSERT_LE(c.html.size(), web::HTMLBounds::maxBytes) << c.name;
        if (!c.reason) {
            EXPECT_EQ(HTMLDocument::parse(c.html).blocks().size(), c.blocks) << c.name;
            continue;
        }
        expectRefused(c.name, c.html, c.reason);
    }
}

// Every run inside one link holds the same href, however deep the link's
// content nests and however many runs it has.
TEST(WebDocument, RunsOfALinkShareItsHref) {
    const std::string href(100000, 'h');
    std::string html = "<p><a href=\"" + href + "\">";
    for (int i = 0; i < 100; ++i) html += "<b>b<i>i<u>u";
    const auto document = HTMLDocument::parse(html);
    ASSERT_EQ(document.blocks().size(), 1u);
    const auto& runs = document.blocks()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    for (const auto& run : runs) {
        ASSERT_TRUE(run.style.link);
        EXPECT_EQ(run.style.link.get(), runs[0].style.link.get()) << run.text;
    }
    EXPECT_EQ(*runs[0].style.link, href);
    const web::DocumentLayout layout(document, 390);
    ASSERT_FALSE(layout.linkAreas().empty());
    for (const auto& area : layout.linkAreas()) EXPECT_EQ(area.href.get(), runs[0].style.link.get());
}

// Markup editors write every day, near the top of a page, followed by many
// rows, paragraphs or list items, each left open or closed as pages do: the
// page is read whole, every row, paragraph and item shown.
TEST(WebDocument, OrdinaryPagesAreReadWhole) {
    const std::string icon =
        "<svg width=\"16\" height=\"16\" viewBox=\"0 0 16 16\"><path d=\"M8 0a8 8 0 1 0 0 16A8 8 0 0 0 8 0z\"/></svg>";
    struct Head {
        const char* name;
        std::string html;
    };
    const Head heads[] = {
        {"an icon in a heading", "<!DOCTYPE html><h1>" + icon + " Terms</h1>"},
        {"a script holding <", "<!DOCTYPE html><script>if (a<b) x();</script>"},
        {"markup commented out", "<!DOCTYPE html><!-- <div> -->"},
        {"an attribute value holding <b", "<!DOCTYPE html><p title=\"a <b\">x</p>"},
        {"a span left open at a paragraph's end", "<!DOCTYPE html><p><span>x</p>"},
        {"a sup left open at a block's end", "<!DOCTYPE html><div><sup>x</div>"},
        {"a label left open in a cell", "<!DOCTYPE html><table><tr><td><label>x</td></tr></table>"},
        {"a span left open in a list item", "<!DOCTYPE html><ul><li><span>x</li></ul>"},
        {"a span left open in a heading", "<!DOCTYPE html><h2><span>x</h2>"},
        {"an XHTML doctype, a table after a paragraph left open",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\"><p>x<table><tr><td>c</td></tr></table>"},
        {"bold and italic misnested", "<!DOCTYPE html><p><b><i>x</b></i></p>"},
        {"a font around a paragraph", "<!DOCTYPE html><font><p>x</font>"},
    };
    std::string rows = "<table>", paragraphs, items = "<ul>";
    for (int i = 0; i < 600; ++i) {
        if (i < 80) rows += "<tr><td>r" + std::to_string(i) + "<td>v";
        paragraphs += "<p>p" + std::to_string(i);
        items += "<li>i" + std::to_string(i);
    }
    rows += "</table>";
    items += "</ul>";
    struct Tail {
        std::string html;
        std::size_t blocks;
        std::string last;
    };
    const Tail tails[] = {{rows, 80, "r79\tv"}, {paragraphs, 600, "p599"}, {items, 600, "\u2022 i599"}};
    for (const Head& head : heads) {
        const std::size_t headBlocks = HTMLDocument::parse(head.html).blocks().size();
        for (const Tail& tail : tails) {
            const HTMLDocument document = HTMLDocument::parse(head.html + tail.html);
            EXPECT_EQ(document.blocks().size(), headBlocks + tail.blocks) << head.name;
            const std::string text = document.text();
            EXPECT_EQ(text.substr(text.size() - std::min(text.size(), tail.last.size())), tail.last) << head.name;
        }
    }
    // A whole page of the same kind, its table's end tags all written.
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Terms</title></head>"
        "<body>\n<h1>" +
        icon + " Terms</h1>\n<table>";
    for (int i = 0; i < 80; ++i) page += "<tr><td>Row " + std::to_string(i) + "</td><td>Value</td><td>More</td></tr>\n";
    page += "</table>\n</body></html>\n";
    const HTMLDocument document = HTMLDocument::parse(page);
    EXPECT_EQ(document.title(), "Terms");
    ASSERT_EQ(document.blocks().size(), 81u);
    EXPECT_EQ(document.blocks().back().cells.size(), 3u);
}

// gumbo alone spends tens of seconds on 256 KB of one of these written over
// and over; each nests deeper with every copy, and the parse stops at the
// depth bound, long before the page's end.
TEST(WebDocument, UnitsRepeatedIntoALargePageAreRefusedAtTheDepthBound) {
    for (const char* unit : {"<div>", "<ul><li>", "<b x=1>", "<i><b>x</i>", "<table><tr><td>", "<font>", "<b>"}) {
        const std::string page = repeat(unit, web::HTMLBounds::maxBytes / std::string_view(unit).size());
        ASSERT_LE(page.size(), web::HTMLBounds::maxBytes) << unit;
        expectRefused(unit, page, "nests more than 512 elements deep");
    }
}

}  // namespace web_document_tests
