/*
 * Turns an HTML page into a flat list of blocks (text, rules and table rows) with styles, indents
 * and spacing, and can write those blocks out as plain text. Parsing checks the page's size, swaps
 * NEL characters, and has gumbo build a tree under a budget; HTMLDocumentBuilder then walks that
 * tree and fills the document. The builder's state is of two kinds: what elements inherit, saved
 * and restored around each one, and what runs on through the page, such as the waiting margin, the
 * waiting list marker and the block being gathered. Table cells and captions bypass the block walk
 * and are flattened into styled runs by htmlCollectInline.
 */
#include "web/HTMLDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <memory>

#include "web/HTMLBounds.h"
#include "web/ParserBudget.h"
#include "web/WebError.h"

namespace web {

namespace {

// The platform's default style sheet, in points.
constexpr double htmlBodyMargin = 8;
// Added on the left by each list and dd, and on both sides by blockquote and figure, so nesting
// adds up: a list in a blockquote starts at 80.
constexpr double htmlIndent = 40;
constexpr double htmlRuleMargin = 8;
// Placed above each table row and once below the table, not on both sides of each row.
constexpr double htmlCellSpacing = 2;
// Text of 16 points becomes 13 in a monospace element.
constexpr double htmlMonospaceScale = 13.0 / 16.0;
constexpr double htmlHeadingScale[6] = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
// Multiplies the heading's own size, already scaled: in 16-point text an h1 is 32 points high and
// its margin 0.67 * 32 = 21.44.
constexpr double htmlHeadingMarginEm[6] = {0.67, 0.83, 1.0, 1.33, 1.67, 2.33};

// These five are all ASCII, so testing single bytes never splits a UTF-8 character. A no-break
// space is not among them and survives collapsing.
bool htmlIsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The result indexes both heading tables; -1 marks any other tag and has to be tested for before
// indexing.
int htmlHeadingIndex(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_H1:
            return 0;
        case GUMBO_TAG_H2:
            return 1;
        case GUMBO_TAG_H3:
            return 2;
        case GUMBO_TAG_H4:
            return 3;
        case GUMBO_TAG_H5:
            return 4;
        case GUMBO_TAG_H6:
            return 5;
        default:
            return -1;
    }
}

// Elements that show nothing of themselves or their content.
bool htmlIsHidden(const GumboNode* node) {
    // The element part of the node is read without a check of its type, so callers test for an
    // element first.
    switch (node->v.element.tag) {
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_TITLE:
        case GUMBO_TAG_BASE:
        case GUMBO_TAG_LINK:
        case GUMBO_TAG_META:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_OBJECT:
        case GUMBO_TAG_EMBED:
        case GUMBO_TAG_PARAM:
        case GUMBO_TAG_SVG:
        case GUMBO_TAG_MATH:
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_TEXTAREA:
        case GUMBO_TAG_INPUT:
        case GUMBO_TAG_CANVAS:
        case GUMBO_TAG_VIDEO:
        case GUMBO_TAG_AUDIO:
        case GUMBO_TAG_SOURCE:
        case GUMBO_TAG_TRACK:
        case GUMBO_TAG_IMG:
        case GUMBO_TAG_IMAGE:
        case GUMBO_TAG_AREA:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_NOFRAMES:
        case GUMBO_TAG_FRAMESET:
        case GUMBO_TAG_COL:
        case GUMBO_TAG_COLGROUP:
            return true;
        default:
            break;
    }
    // The attribute's presence is enough; its value is not looked at, so hidden="false" hides as
    // well.
    return gumbo_get_attribute(&node->v.element.attributes, "hidden") != nullptr;
}

// Decides whether an element breaks the flow of text before and after it. A tag not listed here,
// known or not, runs on in the line around it.
bool htmlIsBlock(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_HTML:
        case GUMBO_TAG_BODY:
        case GUMBO_TAG_P:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
        case GUMBO_TAG_UL:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_MENU:
        case GUMBO_TAG_DIR:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_DL:
        case GUMBO_TAG_DT:
        case GUMBO_TAG_DD:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_LISTING:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_PLAINTEXT:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_FIGURE:
        case GUMBO_TAG_FIGCAPTION:
        case GUMBO_TAG_ADDRESS:
        case GUMBO_TAG_ARTICLE:
        case GUMBO_TAG_ASIDE:
        case GUMBO_TAG_SECTION:
        case GUMBO_TAG_NAV:
        case GUMBO_TAG_HEADER:
        case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_MAIN:
        case GUMBO_TAG_HGROUP:
        case GUMBO_TAG_FORM:
        case GUMBO_TAG_FIELDSET:
        case GUMBO_TAG_LEGEND:
        case GUMBO_TAG_CENTER:
        case GUMBO_TAG_DETAILS:
        case GUMBO_TAG_SUMMARY:
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_TFOOT:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH:
        case GUMBO_TAG_HR:
        case GUMBO_TAG_NOSCRIPT:
            return true;
        default:
            return false;
    }
}

// Text under these tags keeps its spaces and newlines in the builder; they also get a margin of
// one em above and below.
bool htmlIsPreformatted(GumboTag tag) {
    return tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_LISTING || tag == GUMBO_TAG_XMP || tag == GUMBO_TAG_PLAINTEXT;
}

// The tags that open a numbering level, an indent and a deeper marker. A dl is not one of them:
// its indent comes from each dd.
bool htmlIsList(GumboTag tag) {
    return tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL || tag == GUMBO_TAG_MENU || tag == GUMBO_TAG_DIR;
}

// What an element does to the look of the text inside it.
void htmlApplyInlineStyle(const GumboNode* node, TextStyle& style) {
    // Changes the style in place on top of what was inherited, so the caller keeps a copy to
    // restore when the element ends.
    const GumboTag tag = node->v.element.tag;
    const int heading = htmlHeadingIndex(tag);
    if (heading >= 0) {
        style.bold = true;
        style.fontSize *= htmlHeadingScale[heading];
    }
    switch (tag) {
        case GUMBO_TAG_B:
        case GUMBO_TAG_STRONG:
        case GUMBO_TAG_TH:
            style.bold = true;
            break;
        case GUMBO_TAG_I:
        case GUMBO_TAG_EM:
        case GUMBO_TAG_CITE:
        case GUMBO_TAG_VAR:
        case GUMBO_TAG_DFN:
        case GUMBO_TAG_ADDRESS:
            style.italic = true;
            break;
        case GUMBO_TAG_CODE:
        case GUMBO_TAG_KBD:
        case GUMBO_TAG_SAMP:
        case GUMBO_TAG_TT:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_LISTING:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_PLAINTEXT:
            // Shrinks only on entering monospace, so code inside pre stays at 13 points instead of
            // shrinking again to about 10.6.
            if (!style.monospace) style.fontSize *= htmlMonospaceScale;
            style.monospace = true;
            break;
        case GUMBO_TAG_U:
        case GUMBO_TAG_INS:
            style.underline = true;
            break;
        case GUMBO_TAG_SMALL:
        case GUMBO_TAG_SUB:
        case GUMBO_TAG_SUP:
            // Nested elements multiply: a sub inside a sup in 16-point text goes to 13.28 and then
            // about 11.02.
            style.fontSize *= 0.83;
            break;
        case GUMBO_TAG_BIG:
            style.fontSize *= 1.2;
            break;
        case GUMBO_TAG_A:
            // An anchor without href leaves the style as it was. The address is copied into a
            // string of its own, so the style does not point into gumbo's tree.
            if (const GumboAttribute* href = gumbo_get_attribute(&node->v.element.attributes, "href")) {
                style.link = std::make_shared<const std::string>(href->value);
            }
            break;
        default:
            break;
    }
    // Sizes stay within what text can be drawn at.
    style.fontSize = std::clamp(style.fontSize, 1.0, 1000.0);
}

// Null means the node kind has no children, as with text and comments; the walks treat that like a
// finished list.
const GumboVector* htmlChildren(const GumboNode* node) {
    if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) return &node->v.element.children;
    return nullptr;
}

// These three kinds keep their characters in the same member, v.text, which callers read after
// this test.
bool htmlIsText(const GumboNode* node) {
    return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA;
}

// The page with each NEL (U+0085) written as a line separator (U+2028);
// empty when it holds none. In UTF-8, C2 only ever starts a character, so
// C2 85 is always NEL.
std::string htmlWithLineSeparators(std::string_view html) {
    constexpr std::string_view nel = "\xC2\x85";
    std::size_t at = html.find(nel);
    // The empty result tells parse to go on with the page as it came, without a copy.
    if (at == std::string_view::npos) return {};
    std::string out;
    // Each NEL of two bytes becomes three, so the result is at most half as long again: eight
    // bytes of four NELs give twelve. The string never has to grow while it is filled.
    out.reserve(html.size() + html.size() / 2);
    std::size_t from = 0;
    for (; at != std::string_view::npos; at = html.find(nel, from)) {
        out.append(html.substr(from, at - from));
        out.append("\u2028");
        from = at + nel.size();
    }
    // What follows the last NEL, which the loop has not copied.
    out.append(html.substr(from));
    return out;
}

// Appends to runs, joining text of the same look.
void htmlAppendRun(std::vector<TextRun>& runs, std::string_view text, const TextStyle& style) {
    // Keeps empty runs out of the list, so a list that is not empty holds text.
    if (text.empty()) return;
    if (!runs.empty() && runs.back().style == style) {
        runs.back().text.append(text);
    } else {
        runs.push_back({std::string(text), style});
    }
}

// Drops white space (and, with `newlines`, line breaks) at the end.
void htmlTrimEnd(std::vector<TextRun>& runs, bool newlines) {
    // Works back over as many runs as needed: for the runs "a " and " " the second is emptied and
    // removed, then the first is cut to "a".
    while (!runs.empty()) {
        std::string& text = runs.back().text;
        while (!text.empty() && (text.back() == ' ' || (newlines && text.back() == '\n'))) text.pop_back();
        if (!text.empty()) return;
        runs.pop_back();
    }
}

// The text inside a node (a table cell, a caption) as one run of lines:
// blocks inside it start new lines, white space collapses. Iterative, so any
// depth of nesting is fine.
std::vector<TextRun> htmlCollectInline(const GumboNode* node, TextStyle style) {
    std::vector<TextRun> runs;
    // Starts true so that leading white space is dropped. It lives outside the lambda so that
    // spaces collapse across elements too: "a <b> b</b>" keeps one space.
    bool lastWasSpace = true;
    // A block's line break waits here until a visible character follows. Several block edges in a
    // row thus give one newline, and an edge at the end gives none: a div "a" followed by a p "b"
    // becomes "a\nb".
    bool pendingBreak = false;
    const auto text = [&](std::string_view raw) {
        std::string out;
        for (char c : raw) {
            if (htmlIsSpace(c)) {
                if (!lastWasSpace) out += ' ';
                lastWasSpace = true;
            } else {
                if (pendingBreak) {
                    out += '\n';
                    pendingBreak = false;
                }
                out += c;
                lastWasSpace = false;
            }
        }
        htmlAppendRun(runs, out, style);
    };
    const auto blockEdge = [&] {
        // Nothing gathered yet means no line to end, so the text never begins with a break from a
        // block edge.
        if (!runs.empty()) pendingBreak = true;
        lastWasSpace = true;
    };
    struct Frame {
        const GumboNode* node;
        unsigned next;
        // The style in force before the element, put back once its children are done.
        TextStyle saved;
    };
    std::vector<Frame> stack{{node, 0, style}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const GumboVector* children = htmlChildren(frame.node);
        if (!children || frame.next >= children->length) {
            // The starting node adds no break of its own. Others on the stack are elements, as
            // only those are pushed, so reading the tag is valid.
            if (frame.node != node && htmlIsBlock(frame.node->v.element.tag)) blockEdge();
            style = std::move(frame.saved);
            stack.pop_back();
            continue;
        }
        // The index moves on before anything is pushed: a push may move the stack's storage, after
        // which `frame` must not be used.
        const auto* child = static_cast<const GumboNode*>(children->data[frame.next++]);
        if (htmlIsText(child)) {
            text(child->v.text.text);
        } else if (child->type == GUMBO_NODE_ELEMENT && !htmlIsHidden(child)) {
            if (child->v.element.tag == GUMBO_TAG_BR) {
                // Spaces before a br would hang at the end of the line, so they go before the
                // newline is added.
                htmlTrimEnd(runs, false);
                htmlAppendRun(runs, "\n", style);
                pendingBreak = false;
                lastWasSpace = true;
                continue;
            }
            if (htmlIsBlock(child->v.element.tag)) blockEdge();
            // Copied before the element's style is applied; the other way round its look would
            // leak into the text after it.
            TextStyle saved = style;
            htmlApplyInlineStyle(child, style);
            stack.push_back({child, 0, std::move(saved)});
        }
    }
    // Trailing br newlines go too, so "a<br>" gives "a", and a cell of nothing but breaks gives no
    // runs.
    htmlTrimEnd(runs, true);
    return runs;
}

// Gathers text without styles or block breaks. It makes no check for hidden elements, since the
// title it is used for counts as hidden itself.
std::string htmlCollapsedText(const GumboNode* node) {
    std::string out;
    bool lastWasSpace = true;
    std::vector<const GumboNode*> stack{node};
    // Depth-first, children in order.
    while (!stack.empty()) {
        const GumboNode* n = stack.back();
        stack.pop_back();
        if (htmlIsText(n)) {
            for (const char* p = n->v.text.text; *p; ++p) {
                if (htmlIsSpace(*p)) {
                    if (!lastWasSpace) out += ' ';
                    lastWasSpace = true;
                } else {
                    out += *p;
                    lastWasSpace = false;
                }
            }
        } else if (const GumboVector* children = htmlChildren(n)) {
            // Pushed last to first, so that the first child is popped first. The test before the
            // decrement lets the unsigned index end at zero and skips an empty list.
            for (unsigned i = children->length; i-- > 0;)
                stack.push_back(static_cast<const GumboNode*>(children->data[i]));
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Number of an ordered list's first item; 1 when the attribute is missing or holds no usable
// number.
long htmlListStart(const GumboNode* node) {
    const GumboAttribute* start = gumbo_get_attribute(&node->v.element.attributes, "start");
    if (!start) return 1;
    std::string_view text(start->value);
    while (!text.empty() && htmlIsSpace(text.front())) text.remove_prefix(1);
    long value = 1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // Digits followed by other characters still count, so "7x" gives 7, while "x" or a number too
    // large for long gives 1.
    if (error != std::errc()) return 1;
    // Far outside any real list; keeps the counter from overflowing.
    return std::clamp(value, -1000000000L, 1000000000L);
}

}  // namespace

// Walks the parsed tree once, depth first without recursion, and turns it
// into blocks: inline content gathers into the current block; a block
// element ends it and adds its margin to the margin waiting above the next
// block (margins that meet collapse to the largest).
class HTMLDocumentBuilder {
public:
    explicit HTMLDocumentBuilder(HTMLDocument& document) : document_(document) {}

    void build(const GumboNode* root) {
        // The root is the document node, which is no element, so it is walked without being opened
        // or closed.
        std::vector<Frame> stack{{root, 0, state_, {}}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const GumboVector* children = htmlChildren(frame.node);
            if (!children || frame.next >= children->length) {
                // Has to run before the state is restored: an empty list item makes its line here
                // and needs its own indent and size, not its parent's.
                if (frame.node->type == GUMBO_NODE_ELEMENT) close(frame.node, frame.spec);
                state_ = std::move(frame.saved);
                stack.pop_back();
                continue;
            }
            const auto* child = static_cast<const GumboNode*>(children->data[frame.next++]);
            if (htmlIsText(child)) {
                appendText(child->v.text.text);
            } else if (child->type == GUMBO_NODE_ELEMENT) {
                // Taken before open, which changes state_ for the element's content.
                State saved = state_;
                Spec spec;
                if (open(child, spec)) {
                    stack.push_back({child, 0, std::move(saved), spec});
                } else {
                    // No frame was pushed that would restore the state later, so it is put back at
                    // once.
                    state_ = std::move(saved);
                }
            }
        }
        // Text still gathered when the tree ends becomes the last block; only then is the margin
        // left over the one below the whole document.
        flushInline();
        document_.spaceAfter_ = pendingMargin_;
    }

private:
    // What content inherits from the elements around it. A copy sits in each frame, so leaving an
    // element undoes its changes in one step.
    struct State {
        TextStyle style;
        double indentLeft = 0;
        double indentRight = 0;
        bool preformatted = false;
        // Set inside head, where elements are still walked to find the title but text and line
        // breaks are dropped.
        bool invisible = false;
        // Counts lists of both kinds around the content; it picks the bullet's shape and removes
        // the margins of inner lists.
        int listDepth = 0;
    };
    // What a block element adds around itself.
    struct Spec {
        // Stays false for inline elements, which makes close do nothing for them.
        bool block = false;
        double marginTop = 0;
        double marginBottom = 0;
    };
    struct Frame {
        const GumboNode* node;
        unsigned next;
        State saved;
        Spec spec;
    };
    struct ListLevel {
        bool ordered;
        // The number the next item will get; read only for ordered lists.
        long counter;
    };

    // Returns false when the element's content is not to be walked.
    bool open(const GumboNode* node, Spec& spec) {
        const GumboTag tag = node->v.element.tag;
        // Comes before the hidden test, which would turn the title away. The first title found
        // wins, even an empty one.
        if (tag == GUMBO_TAG_TITLE && !titleFound_) {
            titleFound_ = true;
            document_.title_ = htmlCollapsedText(node);
        }
        if (htmlIsHidden(node)) return false;
        if (tag == GUMBO_TAG_HEAD) {
            state_.invisible = true;
            return true;
        }
        if (tag == GUMBO_TAG_BR) {
            lineBreak();
            return false;
        }
        if (tag == GUMBO_TAG_HR) {
            // Text before the rule is ended first, and the rule takes the larger of the waiting
            // margin and its own: 16 after a 16-point paragraph, not 24.
            beginBlock(htmlRuleMargin);
            DocumentBlock rule;
            rule.kind = DocumentBlock::Kind::rule;
            rule.indentLeft = state_.indentLeft;
            rule.indentRight = state_.indentRight;
            emit(std::move(rule));
            endBlock(htmlRuleMargin);
            return false;
        }
        if (tag == GUMBO_TAG_TABLE) {
            // A margin of 0 only ends the text before the table; a larger margin already waiting
            // stays for the first caption or row. The table reads its own parts, so the walk does
            // not enter it.
            beginBlock(0);
            table(node);
            endBlock(0);
            return false;
        }

        // Comes before the margins are worked out, because they are measured in the element's own
        // font size: an h2 in 16-point text is 24 points, with margins of 0.83 * 24 = 19.92.
        htmlApplyInlineStyle(node, state_.style);
        if (!htmlIsBlock(tag)) return true;

        spec.block = true;
        const double em = state_.style.fontSize;
        const int heading = htmlHeadingIndex(tag);
        if (heading >= 0) {
            spec.marginTop = spec.marginBottom = htmlHeadingMarginEm[heading] * em;
        } else if (tag == GUMBO_TAG_BODY) {
            spec.marginTop = spec.marginBottom = htmlBodyMargin;
        } else if (tag == GUMBO_TAG_P || tag == GUMBO_TAG_DL || htmlIsPreformatted(tag)) {
            spec.marginTop = spec.marginBottom = em;
        } else if (tag == GUMBO_TAG_BLOCKQUOTE || tag == GUMBO_TAG_FIGURE) {
            spec.marginTop = spec.marginBottom = em;
        } else if (htmlIsList(tag)) {
            // Lists inside lists sit tight.
            spec.marginTop = spec.marginBottom = state_.listDepth > 0 ? 0 : em;
        }
        // The block ended here took its indent and look when its content started, so the changes
        // below do not reach it.
        beginBlock(spec.marginTop);

        if (htmlIsPreformatted(tag)) state_.preformatted = true;
        if (tag == GUMBO_TAG_BLOCKQUOTE || tag == GUMBO_TAG_FIGURE) {
            state_.indentLeft += htmlIndent;
            state_.indentRight += htmlIndent;
        } else if (tag == GUMBO_TAG_DD) {
            state_.indentLeft += htmlIndent;
        } else if (htmlIsList(tag)) {
            state_.indentLeft += htmlIndent;
            ++state_.listDepth;
            // Pushed after the margin was chosen from listDepth, so the outermost list still
            // counts as depth 0 there. close removes the level.
            lists_.push_back({tag == GUMBO_TAG_OL, tag == GUMBO_TAG_OL ? htmlListStart(node) : 1});
        } else if (tag == GUMBO_TAG_LI) {
            // The marker waits for the item's first content. It is made before the counter moves
            // on, so a list starting at 3 shows "3." and then "4.".
            pendingMarker_ = marker();
            if (!lists_.empty() && lists_.back().ordered) ++lists_.back().counter;
        }
        return true;
    }

    void close(const GumboNode* node, const Spec& spec) {
        if (!spec.block) return;
        const GumboTag tag = node->v.element.tag;
        flushInline();
        // After the flush, a marker still waiting was taken by no content of the item. Starting
        // and flushing an empty block gives it an emptyLine block.
        if (tag == GUMBO_TAG_LI && pendingMarker_) {
            // An item without text still shows its marker on a line.
            startContent();
            flushInline();
        }
        if (htmlIsList(tag) && !lists_.empty()) lists_.pop_back();
        endBlock(spec.marginBottom);
    }

    std::string marker() const {
        // The innermost list decides between number and bullet, but depth counts every list: a ul
        // inside an ol gets the second bullet. An li outside any list gets the first.
        if (!lists_.empty() && lists_.back().ordered) return std::to_string(lists_.back().counter) + ".";
        switch (state_.listDepth) {
            case 0:
            case 1:
                return "\u2022";
            case 2:
                return "\u25E6";
            default:
                return "\u25AA";
        }
    }

    // Looks only at the table's own captions, rows and row groups. Whatever a cell holds, further
    // tables included, is flattened to lines of text by htmlCollectInline.
    void table(const GumboNode* node) {
        TextStyle cellStyle = state_.style;
        cellStyle.link.reset();
        bool anyRow = false;
        const auto row = [&](const GumboNode* tr) {
            DocumentBlock block;
            block.kind = DocumentBlock::Kind::tableRow;
            block.indentLeft = state_.indentLeft;
            block.indentRight = state_.indentRight;
            block.fontSize = state_.style.fontSize;
            const GumboVector& cells = tr->v.element.children;
            for (unsigned i = 0; i < cells.length; ++i) {
                const auto* cell = static_cast<const GumboNode*>(cells.data[i]);
                if (cell->type != GUMBO_NODE_ELEMENT || htmlIsHidden(cell)) continue;
                const GumboTag tag = cell->v.element.tag;
                if (tag != GUMBO_TAG_TD && tag != GUMBO_TAG_TH) continue;
                TextStyle style = state_.style;
                htmlApplyInlineStyle(cell, style);
                // A cell without text is kept, so the cells after it stay in their columns.
                block.cells.push_back({htmlCollectInline(cell, style), tag == GUMBO_TAG_TH});
            }
            // Leaves before the waiting margin is used, so a row without cells takes no space and
            // the next block still gets that margin.
            if (block.cells.empty()) return;
            // Set here instead of through emit, because the spacing comes on top of the margin:
            // the first row after a 16-point margin gets 18, the next one 2.
            block.spaceBefore = pendingMargin_ + htmlCellSpacing;
            pendingMargin_ = 0;
            document_.blocks_.push_back(std::move(block));
            anyRow = true;
        };
        const GumboVector& parts = node->v.element.children;
        for (unsigned i = 0; i < parts.length; ++i) {
            const auto* part = static_cast<const GumboNode*>(parts.data[i]);
            if (part->type != GUMBO_NODE_ELEMENT || htmlIsHidden(part)) continue;
            const GumboTag tag = part->v.element.tag;
            if (tag == GUMBO_TAG_CAPTION) {
                DocumentBlock caption;
                caption.runs = htmlCollectInline(part, state_.style);
                // An empty caption makes no block and leaves the margin waiting.
                if (caption.runs.empty()) continue;
                caption.centered = true;
                caption.indentLeft = state_.indentLeft;
                caption.indentRight = state_.indentRight;
                caption.fontSize = state_.style.fontSize;
                emit(std::move(caption));
            } else if (tag == GUMBO_TAG_TR) {
                row(part);
            } else if (tag == GUMBO_TAG_THEAD || tag == GUMBO_TAG_TBODY || tag == GUMBO_TAG_TFOOT) {
                const GumboVector& rows = part->v.element.children;
                for (unsigned j = 0; j < rows.length; ++j) {
                    const auto* tr = static_cast<const GumboNode*>(rows.data[j]);
                    if (tr->type == GUMBO_NODE_ELEMENT && tr->v.element.tag == GUMBO_TAG_TR && !htmlIsHidden(tr)) {
                        row(tr);
                    }
                }
            }
        }
        // Without a row, the last block might be one from before the table, or there might be none
        // at all.
        if (anyRow) document_.blocks_.back().spaceAfter = htmlCellSpacing;
    }

    void appendText(const char* raw) {
        if (state_.invisible) return;
        std::string_view text(raw);
        if (state_.preformatted) {
            if (text.empty()) return;
            startContent();
            // Goes in unchanged, newlines included; only the very end is adjusted, in flushInline.
            htmlAppendRun(current_.runs, text, state_.style);
            return;
        }
        std::string out;
        for (char c : text) {
            if (htmlIsSpace(c)) {
                // The flag lasts from one text node to the next, so a space ending one and a space
                // starting the next count as one.
                if (!lastWasSpace_) out += ' ';
                lastWasSpace_ = true;
            } else {
                out += c;
                lastWasSpace_ = false;
            }
        }
        // White space between two blocks ends here: the flush has set lastWasSpace_, nothing is
        // kept, and no empty block is started.
        if (out.empty()) return;
        if (!hasContent_ && out == " ") return;
        startContent();
        htmlAppendRun(current_.runs, out, state_.style);
    }

    void lineBreak() {
        if (state_.invisible) return;
        // A br counts as content, so one standing alone still makes a block, which flushInline
        // turns into an empty line.
        startContent();
        if (!current_.preformatted) htmlTrimEnd(current_.runs, false);
        htmlAppendRun(current_.runs, "\n", state_.style);
        lastWasSpace_ = true;
    }

    // The block being gathered takes the look of where its content starts.
    void startContent() {
        // Later content joins the block without changing it, so its indent and font size stay
        // those of the first text or br.
        if (hasContent_) return;
        hasContent_ = true;
        current_ = DocumentBlock();
        current_.indentLeft = state_.indentLeft;
        current_.indentRight = state_.indentRight;
        current_.fontSize = state_.style.fontSize;
        current_.preformatted = state_.preformatted;
        // Moved out, so only the first block of an item carries the marker; a second paragraph in
        // it has none.
        if (pendingMarker_) {
            current_.marker = std::move(*pendingMarker_);
            pendingMarker_.reset();
        }
    }

    void flushInline() {
        // Set before the early return, so that leading spaces are dropped after every block edge,
        // even when nothing was gathered.
        lastWasSpace_ = true;
        if (!hasContent_) return;
        hasContent_ = false;
        DocumentBlock block = std::move(current_);
        current_ = DocumentBlock();
        if (!block.preformatted) htmlTrimEnd(block.runs, false);
        // A line break (or a preformatted newline, line or paragraph
        // separator) that ends a block opens no line after it.
        if (!block.runs.empty()) {
            std::string& last = block.runs.back().text;
            // Only one newline goes: "a\n\n" becomes "a\n", so the second br of a pair still shows
            // as an empty line.
            if (!last.empty() && last.back() == '\n') {
                last.pop_back();
            } else if (last.ends_with("\u2028") || last.ends_with("\u2029")) {
                // Both separators take three bytes in UTF-8.
                last.resize(last.size() - 3);
            }
            if (last.empty()) block.runs.pop_back();
        }
        if (block.runs.empty()) block.emptyLine = true;
        emit(std::move(block));
    }

    // Uses up the waiting margin, so it counts once; a block emitted next with no margin set in
    // between sits directly below.
    void emit(DocumentBlock block) {
        block.spaceBefore = pendingMargin_;
        pendingMargin_ = 0;
        document_.blocks_.push_back(std::move(block));
    }

    void beginBlock(double margin) {
        // Flushing comes first: the text gathered so far must take the margin that was waiting
        // above it, not the one this element brings.
        flushInline();
        pendingMargin_ = std::max(pendingMargin_, margin);
    }

    void endBlock(double margin) {
        flushInline();
        // Raised only after the element's last text has been emitted, so it lands below that text.
        // A 16-point paragraph followed by an h2 leaves 19.92 between them, not 35.92.
        pendingMargin_ = std::max(pendingMargin_, margin);
    }

    HTMLDocument& document_;
    State state_;
    // Holds meaningful content only while hasContent_ is true.
    DocumentBlock current_;
    bool hasContent_ = false;
    bool lastWasSpace_ = true;
    double pendingMargin_ = 0;
    std::optional<std::string> pendingMarker_;
    std::vector<ListLevel> lists_;
    bool titleFound_ = false;
};

// Throws documentTooLarge both for a page over the size limit and for a parse that passes one of
// the budget's bounds.
HTMLDocument HTMLDocument::parse(std::string_view html) {
    // Measures the page as given. Replacing NELs afterwards can lengthen it by up to half, so
    // gumbo may read up to 384 KB.
    if (html.size() > HTMLBounds::maxBytes) {
        throw makeError(ErrorCode::documentTooLarge, "The page is " + std::to_string(html.size()) +
                                                         " bytes long; a page may hold at most " +
                                                         std::to_string(HTMLBounds::maxBytes) + " bytes.");
    }
    HTMLDocument document;
    GumboOptions options = kGumboDefaultOptions;
    // Parse errors are not reported; keeping them costs memory that grows
    // with the square of the nesting of broken markup.
    options.max_errors = 0;
    ParserBudget budget;
    // Has to come before the parse, since gumbo takes its allocation functions from the options.
    budget.install(options);
    // gumbo reads NEL, a control character, as the replacement character;
    // text breaks its line there, so the page gets the line separator,
    // which gumbo keeps and the layout breaks at as it would at NEL.
    const std::string lineSeparated = htmlWithLineSeparators(html);
    // From here html is a view of lineSeparated, which must live as long as html is read.
    if (!lineSeparated.empty()) html = lineSeparated;
    const GumboOutput* output = budget.parse(options, html.data(), html.size());
    if (!output) throw makeError(ErrorCode::documentTooLarge, budget.reason());
    if (output->document) HTMLDocumentBuilder(document).build(output->document);
    return document;
}

std::string HTMLDocument::text() const {
    std::string out;
    for (const auto& block : blocks_) {
        // The newline goes between blocks once there is text, so empty lines at the very start add
        // nothing, while "a", an empty line and "b" give "a\n\nb".
        if (!out.empty()) out += '\n';
        switch (block.kind) {
            case DocumentBlock::Kind::text:
                if (!block.marker.empty()) out += block.marker + " ";
                for (const auto& run : block.runs) out += run.text;
                break;
            case DocumentBlock::Kind::rule:
                out += "---";
                break;
            case DocumentBlock::Kind::tableRow:
                for (std::size_t i = 0; i < block.cells.size(); ++i) {
                    // Empty cells keep their tab: "a", nothing and "b" give "a\t\tb". Line breaks
                    // within a cell are written as they are.
                    if (i) out += '\t';
                    for (const auto& run : block.cells[i].runs) out += run.text;
                }
                break;
        }
    }
    return out;
}

}  // namespace web
