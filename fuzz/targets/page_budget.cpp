// The parser's budget (web/ParserBudget.h) beside gumbo itself: each page is
// parsed as the web view parses it, within the budget. A page read must
// have built a tree within every bound: no element deeper than the depth
// bound, none holding more attributes than their bound, no more
// allocations, comparisons or memory than theirs. A page of ordinary markup
// (optional end tags left out, formatting closed where it opens or left
// open across paragraphs) that is refused is parsed again by gumbo alone,
// counted by a plain allocator, and must really pass the bound named: a
// tree deeper than the bound, an element or tag of more attributes, more
// allocations or more memory, or more attribute comparisons.
//
// The bytes are read strictly in order (no two reads in one expression), so
// a committed input builds the same page in the replay build as under the
// fuzzer.
//
// The first byte chooses the page: the bytes as they are, or a page the
// bytes build, of ordinary markup or of anything (misnested formatting,
// stray end tags, comments, CDATA, raw text, foreign content, tables,
// selects, many and repeated attributes), with pieces repeated or nested up
// to past the bounds.
#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Harness.h"
#include "web/HTMLBounds.h"
#include "web/ParserBudget.h"

namespace {

// Past the page limit, so that the size refusal is reached too.
constexpr std::size_t pageMaxLength = web::HTMLBounds::maxBytes + 1024;

// Ordinary markup: blocks and inline elements nested as pages nest them,
// with the end tags a page may leave out left out where it may.
class OrdinaryPage {
public:
    // The reader is shared by reference, so the page starts after the mode byte the harness has
    // already taken. The reader must outlive this builder.
    explicit OrdinaryPage(fuzz::ByteReader& bytes) : bytes_(bytes) {}

    // Adds whole blocks until the bytes run out or the length limit is reached. The limit is
    // tested between blocks, so the last one can carry the page past it.
    std::string page() {
        std::string out;
        if (bytes_.next() % 4 == 0) out += "<!DOCTYPE html><html><head><title>t</title></head><body>";
        while (!bytes_.done() && out.size() < pageMaxLength) out += block(0);
        return out;
    }

private:
    // Writes 0 to 3 attributes, each with a value, so that mostAttributesInATag can count them by
    // their equals signs.
    std::string attributes() {
        static constexpr std::array<std::string_view, 6> names = {"id", "class", "title", "lang", "dir", "href"};
        std::string out;
        const int count = bytes_.next() % 4;
        for (int i = 0; i < count; ++i) out += " " + std::string(bytes_.pick(names)) + "=\"v\"";
        return out;
    }

    // Builds one to four inline pieces: out of five choices, one is an element with more inlines
    // inside, one a void element and three are text. The parameter counts the elements already
    // open around the piece.
    std::string inlines(int formatting) {
        static constexpr std::array<std::string_view, 7> elements = {"b", "i", "a", "span", "em", "code", "u"};
        static constexpr std::array<std::string_view, 4> texts = {"word ", "t", "글자 ", "&amp; "};
        std::string out;
        const int count = 1 + bytes_.next() % 4;
        for (int i = 0; i < count; ++i) {
            switch (bytes_.next() % 5) {
                case 0:
                    if (formatting < 3) {
                        // Each read has its own statement because C++ leaves the order of operands
                        // of + open. Joined in one expression, name, attributes and content could
                        // take their bytes in a different order in another build.
                        const std::string name(bytes_.pick(elements));
                        const std::string given = attributes();
                        const std::string inside = inlines(formatting + 1);
                        out += "<" + name + given + ">" + inside + "</" + name + ">";
                        break;
                    }
                    // Three elements deep, the nested case turns into a void element, which ends
                    // the recursion through inlines.
                    [[fallthrough]];
                case 1:
                    out += bytes_.next() % 2 ? "<br>" : "<img src=x>";
                    break;
                default:
                    out += bytes_.pick(texts);
                    break;
            }
        }
        return out;
    }

    // Blocks inside a parent whose end tag comes after them.
    std::string blocks(int level, int count) {
        // A count of 0 gives an empty string and reads no bytes, which is how deep levels stop
        // nesting here.
        std::string out;
        for (int i = 0; i < count && out.size() < pageMaxLength; ++i) out += block(level);
        return out;
    }

    // The length is tested before each copy, so the result passes the limit by less than one unit,
    // even for 60000 copies.
    std::string repeated(const std::string& unit, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times && out.size() < pageMaxLength; ++i) out += unit;
        return out;
    }

    // Builds one block, calling itself through blocks for what lies inside. The level grows by one
    // for each block nested by these calls, while the repeated nesting in case 10 does not count
    // towards it.
    std::string block(int level) {
        static constexpr std::array<std::size_t, 6> times = {2, 10, 100, 1000, 20000, 60000};
        static constexpr std::array<std::size_t, 6> depths = {10, 100, 250, 254, 255, 300};
        // From level 13 on, a div or list item gets no inner blocks, and the byte for their number
        // is not read. Below that the number is 1 to 3, and every item of a list shares it.
        const int children = level > 12 ? 0 : 1 + bytes_.next() % 3;
        switch (bytes_.next() % 13) {
            case 0: {
                const std::string given = attributes();
                return "<div" + given + ">" + blocks(level + 1, children) + "</div>";
            }
            case 1: {
                // A paragraph closed, or left open before a block.
                static constexpr std::array<std::string_view, 5> after = {"</p>", "<p>", "<div>", "<ul><li>",
                                                                          "<h2>"};
                // Paired with the array above by index. Index 0 closes the paragraph and adds
                // nothing more; index 3 writes an opening ul and li, more inlines, then the
                // closing ul, leaving the li and the first paragraph to the parser.
                static constexpr std::array<std::string_view, 5> closing = {"", "</p>", "</div>", "</ul>", "</h2>"};
                const std::size_t next = bytes_.next() % after.size();
                const std::string given = attributes();
                const std::string first = inlines(0);
                const std::string second = next > 0 ? inlines(0) : "";
                return "<p" + given + ">" + first + std::string(after[next]) + second + std::string(closing[next]);
            }
            case 2:
            case 3: {
                const std::string list = bytes_.next() % 2 ? "ul" : "ol";
                std::string out = "<" + list + ">";
                const int items = 1 + bytes_.next() % 4;
                for (int i = 0; i < items; ++i) {
                    out += "<li>" + inlines(0);
                    if (bytes_.next() % 3 == 0) out += blocks(level + 1, children);
                    // An item left open is ended by the next li or by the end tag of the list, so
                    // the tree nests the same either way.
                    if (bytes_.next() % 2) out += "</li>";
                }
                return out + "</" + list + ">";
            }
            case 4: {
                std::string out = "<dl>";
                const int items = 1 + bytes_.next() % 4;
                for (int i = 0; i < items; ++i) {
                    // Neither dt nor dd gets an end tag here: the next dt or dd, or the closing
                    // dl, ends it.
                    out += bytes_.next() % 2 ? "<dt>" : "<dd>";
                    out += inlines(0);
                }
                return out + "</dl>";
            }
            case 5: {
                std::string out = "<table" + attributes() + ">";
                if (bytes_.next() % 4 == 0) out += "<caption>" + inlines(0) + "</caption>";
                const bool group = bytes_.next() % 2;
                if (group) out += "<tbody>";
                const int rows = 1 + bytes_.next() % 3;
                for (int r = 0; r < rows; ++r) {
                    // Only the first row may lack its tr, in which case the parser supplies one
                    // before the first cell. For later rows the test stops at r > 0 and reads no
                    // byte.
                    if (r > 0 || bytes_.next() % 4 != 0) out += "<tr>";
                    const int cells = 1 + bytes_.next() % 4;
                    for (int c = 0; c < cells; ++c) {
                        const std::string cell = bytes_.next() % 3 ? "td" : "th";
                        // The condition is evaluated before the branch it selects, so these two
                        // reads keep their order although they share an expression.
                        out += "<" + cell + ">" + (bytes_.next() % 4 == 0 ? blocks(level + 1, 1) : inlines(0));
                        if (bytes_.next() % 2) out += "</" + cell + ">";
                    }
                    if (bytes_.next() % 2) out += "</tr>";
                }
                // The group byte is read only when a tbody was opened. A tbody left open is ended
                // by the closing table.
                if (group && bytes_.next() % 2) out += "</tbody>";
                return out + "</table>";
            }
            case 6: {
                std::string out = "<select>";
                const int options = 1 + bytes_.next() % 4;
                for (int i = 0; i < options; ++i) {
                    if (bytes_.next() % 4 == 0) {
                        // If the optgroup is not closed, the options written after it land inside
                        // it.
                        out += "<optgroup label=g><option>o<option>p";
                        if (bytes_.next() % 2) out += "</optgroup>";
                    } else {
                        out += "<option>o";
                        if (bytes_.next() % 2) out += "</option>";
                    }
                }
                return out + "</select>";
            }
            case 7: {
                const std::string heading = "h" + std::to_string(1 + bytes_.next() % 6);
                return "<" + heading + ">" + inlines(0) + "</" + heading + ">";
            }
            case 8:
                return "<pre>" + inlines(0) + "</pre>";
            case 9: {
                // One piece many times over.
                const std::size_t count = bytes_.pick(times);
                // The block is built once and then copied, so the repeats cost no further input
                // bytes. The count is read before the block, in its own statement.
                return repeated(block(level + 1), count);
            }
            case 10: {
                // Nested many levels deep, each level closed.
                static constexpr std::array<std::string_view, 5> open = {"<div>", "<ul><li>", "<blockquote>",
                                                                         "<table><tr><td>", "<dl><dd>"};
                static constexpr std::array<std::string_view, 5> close = {"</div>", "</ul>", "</blockquote>",
                                                                          "</table>", "</dl>"};
                const std::size_t kind = bytes_.next() % open.size();
                // Kind 3 opens table, tr and td, and the parser adds a tbody, so one unit makes
                // four levels. Halving keeps the page from going far deeper than the others: 300
                // becomes 150 units, or 600 levels.
                const std::size_t depth = bytes_.pick(depths) / (kind == 3 ? 2 : 1);
                return repeated(std::string(open[kind]), depth) + inlines(0) + repeated(std::string(close[kind]), depth);
            }
            case 11: {
                // A paragraph leaving a formatting element or a link open,
                // then paragraphs without end tags: the parser copies the
                // element into each.
                static constexpr std::array<std::string_view, 5> left = {"<b>", "<i>", "<em>", "<a href=x>", "<u>"};
                static constexpr std::array<std::size_t, 3> paragraphs = {1, 10, 600};
                std::string out = "<p>" + std::string(bytes_.pick(left)) + "t";
                const std::size_t count = bytes_.pick(paragraphs);
                // With a count of 10 after an opening b, the tree holds eleven b elements made
                // from one tag. This is how a short page reaches many allocations.
                for (std::size_t i = 0; i < count && out.size() < pageMaxLength; ++i) out += "<p>t";
                // The element is still open here, so blocks that follow on the page can receive
                // copies of it too.
                return out;
            }
            default:
                return inlines(0);
        }
    }

    fuzz::ByteReader& bytes_;
};

// Anything: tags of every kind opened and closed in any order, markup the
// tokenizer reads in more than one way, and many attributes.
class AnyPage {
public:
    // Shares the reader in the same way as OrdinaryPage, and only one of the two builders runs for
    // an input.
    explicit AnyPage(fuzz::ByteReader& bytes) : bytes_(bytes) {}

    std::string page() {
        std::string out;
        while (!bytes_.done() && out.size() < pageMaxLength) out += piece(0);
        return out;
    }

private:
    // Start and end tags draw from this one list, so an end tag often matches nothing open. The
    // names mix table parts, raw text elements, SVG and MathML with an unknown element, x, to move
    // the parser between its modes.
    static constexpr std::array<std::string_view, 56> tags = {
        "div",    "p",        "b",     "i",       "a",      "span",    "x",       "table",  "tr",     "td",
        "th",     "tbody",    "thead", "caption", "colgroup", "col",   "ul",      "ol",     "li",     "dl",
        "dd",     "dt",       "pre",   "h1",      "h2",     "blockquote", "button", "select", "option", "optgroup",
        "svg",    "math",     "foreignObject", "desc", "mi", "template", "script", "style",  "textarea", "title",
        "noscript", "iframe", "xmp",   "form",    "font",   "nobr",    "em",      "u",      "br",     "hr",
        "img",    "input",    "html",  "body",    "head",   "ruby"};

    // Joins up to three fragments that look like markup. Within an attribute value or a comment
    // they are plain text, unless a quote, a bracket or a comment end among them closes the
    // construct early.
    std::string hidden() {
        static constexpr std::array<std::string_view, 16> pieces = {
            "</div>", "</b>", "<div>", "<b>", "</x>", "<x a b c>", "</p>", "</table>",
            "\"",     "'",    ">",     "-->", "--!>", "]]>", "</script>", "<td>"};
        std::string out;
        const int count = bytes_.next() % 4;
        for (int i = 0; i < count; ++i) out += bytes_.pick(pieces);
        return out;
    }

    std::string attributes() {
        static constexpr std::array<std::string_view, 8> names = {"a", "b", "id", "href", "hidden", "c", "d\0e", "A"};
        std::string out;
        const std::uint8_t count = bytes_.next();
        // Bytes from 250 up give powers of two, from 1024 for 250 to 32768 for 255. Lower bytes
        // give 0 to 4, so most tags stay small: 249 gives 4.
        const std::size_t many = count >= 250 ? std::size_t(1) << (count - 240) : count % 5;
        for (std::size_t i = 0; i < many && out.size() < pageMaxLength; ++i) {
            // A slash inside a tag separates attributes just as a blank does.
            out += bytes_.next() % 2 ? " " : "/";
            if (bytes_.next() % 2) {
                out += bytes_.pick(names);
            } else {
                // The index makes this name unique within its tag. Picked names can repeat, and
                // the parser keeps only the first of a repeated name, so numbered names are what
                // raises the number an element holds.
                out += "n" + std::to_string(i);
            }
            switch (bytes_.next() % 4) {
                case 0:
                    break;
                case 1:
                    out += "=\"" + hidden() + "\"";
                    break;
                case 2:
                    out += "='" + hidden() + "'";
                    break;
                default:
                    // Without quotes, a > in the hidden text ends the tag, and the remaining
                    // attributes become page text.
                    out += "=v" + hidden();
                    break;
            }
        }
        return out;
    }

    // Of twelve choices, three write a start tag, two an end tag, and three repeat a group of
    // pieces. The level matters only to that last choice; nothing else here recurses.
    std::string piece(int level) {
        switch (bytes_.next() % 12) {
            case 0:
            case 1:
            case 2: {
                std::string out = "<" + std::string(bytes_.pick(tags));
                out += attributes();
                out += bytes_.next() % 8 == 0 ? "/>" : ">";
                return out;
            }
            case 3:
            case 4: {
                std::string out = "</" + std::string(bytes_.pick(tags));
                // Attributes on an end tag go through the tokenizer but never reach an element in
                // the tree.
                if (bytes_.next() % 8 == 0) out += attributes();
                return out + ">";
            }
            case 5:
                return bytes_.next() % 2 ? "t" : " ";
            case 6: {
                static constexpr std::array<std::string_view, 6> starts = {"<!--", "<!-->", "<!--->", "<?p ",
                                                                           "<![CDATA[", "<!x "};
                // Start and end are picked independently, so they often do not match. A comment
                // opened by <!-- and followed by ]]> stays open and swallows the pieces after it.
                static constexpr std::array<std::string_view, 5> ends = {"-->", "--!>", ">", "]]>", ""};
                std::string out(bytes_.pick(starts));
                out += hidden();
                out += bytes_.pick(ends);
                return out;
            }
            case 7: {
                static constexpr std::array<std::string_view, 8> strays = {"<", "</", "&", "<!", "</ >",
                                                                           "<a",  "<?", "\0"};
                return std::string(bytes_.pick(strays));
            }
            case 8:
                // Any byte value can appear, including NUL and bytes that are not valid UTF-8. The
                // length given to the constructor keeps a NUL in the string.
                return std::string(1, static_cast<char>(bytes_.next()));
            default:
                return repeat(level);
        }
    }

    // Builds a unit of one to four pieces and copies it. The unit is made once, so its copies are
    // identical and use no more input.
    std::string repeat(int level) {
        static constexpr std::array<std::size_t, 8> times = {2, 3, 16, 100, 300, 600, 5000, 60000};
        // The page starts at level 0, so one repeat may sit inside another but a third gives
        // nothing. It returns before reading, leaving the bytes to the next piece.
        if (level >= 2) return "";
        const std::size_t count = bytes_.pick(times);
        const int pieces = 1 + bytes_.next() % 4;
        std::string unit;
        for (int i = 0; i < pieces; ++i) unit += piece(level + 1);
        // A unit can be empty when its pieces are repeats cut off by the level. Returning here
        // spares up to 60000 rounds that add nothing.
        if (unit.empty()) return "";
        std::string out;
        for (std::size_t i = 0; i < count && out.size() < pageMaxLength; ++i) out += unit;
        return out;
    }

    fuzz::ByteReader& bytes_;
};

// What gumbo built: the deepest element (html is 1), the most attributes
// one element holds, and the comparisons of formatting elements' attributes
// with those of the open elements of their name above them.
struct BuiltTree {
    std::size_t depth = 0;
    std::size_t attributes = 0;
    std::size_t formattingComparisons = 0;
};

// These are the formatting elements of the HTML standard, which the parser remembers and reopens
// after misnesting. Other inline elements, such as span, are left out because they are not
// reopened.
bool isFormatting(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT) return false;
    switch (node->v.element.tag) {
        case GUMBO_TAG_A: case GUMBO_TAG_B: case GUMBO_TAG_BIG: case GUMBO_TAG_CODE: case GUMBO_TAG_EM:
        case GUMBO_TAG_FONT: case GUMBO_TAG_I: case GUMBO_TAG_NOBR: case GUMBO_TAG_S: case GUMBO_TAG_SMALL:
        case GUMBO_TAG_STRIKE: case GUMBO_TAG_STRONG: case GUMBO_TAG_TT: case GUMBO_TAG_U:
            return true;
        default:
            return false;
    }
}

// Walks the tree once and gathers all three figures. The result holds plain numbers, so it stays
// valid after the tree is freed.
BuiltTree measure(const GumboNode* root) {
    BuiltTree tree;
    // An explicit stack keeps a very deep tree from using up the call stack. The document starts
    // at 0, so html is 1, body 2 and a div directly in body 3.
    std::vector<std::pair<const GumboNode*, std::size_t>> stack{{root, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            // A template node stores its content in the same element member, so both types are
            // read alike. Text and comments match neither branch, so they add no depth.
            children = &node->v.element.children;
            tree.depth = std::max(tree.depth, depth);
            const std::size_t attributes = node->v.element.attributes.length;
            tree.attributes = std::max(tree.attributes, attributes);
            if (isFormatting(node) && attributes > 0) {
                for (const GumboNode* above = node->parent; above && above->type != GUMBO_NODE_DOCUMENT;
                     above = above->parent) {
                    if (above->type == GUMBO_NODE_ELEMENT && above->v.element.tag == node->v.element.tag) {
                        // Counts each pair of attributes as one comparison. A b with 2 attributes
                        // inside one b with 3 and another with 1 adds 2 * 3 + 2 * 1 = 8.
                        tree.formattingComparisons += attributes * above->v.element.attributes.length;
                    }
                }
            }
        }
        if (!children) continue;
        for (unsigned i = 0; i < children->length; ++i) {
            stack.push_back({static_cast<const GumboNode*>(children->data[i]), depth + 1});
        }
    }
    return tree;
}

// gumbo alone, counted: its allocations and the most memory it held.
struct PlainCount {
    std::size_t allocations = 0;
    std::size_t held = 0;
    // Kept apart from held, which falls with every release: blocks of 100 and 50 bytes held
    // together leave 150 here after both are freed.
    std::size_t mostHeld = 0;
};

// Stores the size in front of the block, because gumbo's deallocator is given only a pointer and
// the count must still fall by the right amount. The counts cover the requested bytes, not this
// header.
void* plainAllocate(void* userdata, std::size_t size) {
    auto& count = *static_cast<PlainCount*>(userdata);
    ++count.allocations;
    count.held += size;
    count.mostHeld = std::max(count.mostHeld, count.held);
    // The header takes a full max_align_t, although it holds only a size_t, so that the address
    // handed to gumbo stays aligned for any ordinary type.
    auto* block = static_cast<std::size_t*>(std::malloc(sizeof(std::max_align_t) + size));
    *block = size;
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void plainDeallocate(void* userdata, void* pointer) {
    if (!pointer) return;
    // Steps back over the header to the address malloc returned, which is the one free needs. It
    // must use the same offset as plainAllocate.
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
    static_cast<PlainCount*>(userdata)->held -= *block;
    std::free(block);
}

// The most attributes any one tag of an ordinary page writes (its builder
// writes no attribute twice in a tag).
std::size_t mostAttributesInATag(std::string_view page) {
    std::size_t most = 0;
    std::size_t inTag = 0;
    bool open = false;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '<') {
            open = true;
            inTag = 0;
        } else if (page[i] == '>') {
            open = false;
        } else if (open && page[i] == '=') {
            // Counts equals signs between < and >, which works because the ordinary builder writes
            // them only between an attribute's name and its value. A tag with id and lang gives 2,
            // and the next < starts again from 0.
            most = std::max(most, ++inTag);
        }
    }
    return most;
}

}  // namespace

// Builds one page, parses it within the budget and checks the tree or the refusal. Only a refused
// page of ordinary markup goes on to the second parse, whose figures must confirm the reason
// given.
QEV_FUZZ_HARNESS(page_budget) {
    fuzz::ByteReader bytes(data, size);
    // Mode 0 takes the bytes as they are, 1 builds ordinary markup, and 2 and 3 both build
    // anything, so that kind comes up twice as often.
    const std::uint8_t mode = bytes.next() % 4;
    std::string page;
    if (mode == 0) {
        page.assign(fuzz::text(data + 1, size > 0 ? size - 1 : 0));
    } else if (mode == 1) {
        page = OrdinaryPage(bytes).page();
    } else {
        page = AnyPage(bytes).page();
    }
    // A page over the byte limit ends here, before either parse.
    if (page.size() > web::HTMLBounds::maxBytes) return;

    GumboOptions options = kGumboDefaultOptions;
    // Keeps gumbo from recording parse errors, which would add allocations and memory of their
    // own. Both parses start from these options, so their figures can be compared.
    options.max_errors = 0;
    using Passed = web::ParserBudget::Passed;
    Passed passed = Passed::none;
    {
        web::ParserBudget budget;
        // A copy, so that what install changes stays out of the options the second parse starts
        // from.
        GumboOptions bounded = options;
        budget.install(bounded);
        const GumboOutput* output = budget.parse(bounded, page.data(), page.size());
        // Copied out of the block because the switch below needs the reason after the budget is
        // gone.
        passed = budget.passed();
        // Holds in both directions: no output without a bound named, and no bound named beside an
        // output.
        fuzz::check((output == nullptr) == (passed != Passed::none), "a parse stops only past a bound");
        fuzz::check(budget.allocations() <= web::HTMLBounds::maxAllocations, "no more allocations than the bound");
        fuzz::check(budget.held() <= web::HTMLBounds::maxParserMemory, "no more memory than the bound");
        if (output) {
            // The tree is measured while the budget that parsed it is still in scope.
            const BuiltTree tree = measure(output->document);
            fuzz::check(tree.depth <= web::HTMLBounds::maxDepth, "a page read is no deeper than the bound");
            fuzz::check(tree.attributes <= web::HTMLBounds::maxAttributes,
                        "no element of a page read holds more attributes than the bound");
            fuzz::check(budget.attributeComparisons() <= web::HTMLBounds::maxAttributeComparisons,
                        "a page read made no more comparisons than the bound");
            return;
        }
    }
    // The other modes stop here: the counts below rely on the form of ordinary markup, such as
    // equals signs standing only in attributes.
    if (mode != 1) return;

    // Ordinary markup refused: gumbo alone must pass the bound named.
    PlainCount count;
    GumboOptions plain = options;
    // Both functions must be set together, since plainDeallocate expects the header that
    // plainAllocate writes. The userdata pointer leads them to the one count.
    plain.allocator = &plainAllocate;
    plain.deallocator = &plainDeallocate;
    plain.userdata = &count;
    GumboOutput* output = gumbo_parse_with_options(&plain, page.data(), page.size());
    // Must come before the output is destroyed, which frees the nodes. The allocation count and
    // the memory peak can be read later, since releasing lowers neither.
    const BuiltTree tree = measure(output->document);
    gumbo_destroy_output(&plain, output);
    // Each case asks for strictly more than the bound, the counterpart of the checks above, which
    // let a page that exactly meets a bound pass.
    switch (passed) {
        case Passed::depth:
            fuzz::check(tree.depth > web::HTMLBounds::maxDepth,
                        "ordinary markup is refused for its depth only when its tree is deeper than the bound");
            break;
        case Passed::attributes:
            // The larger of the two counts is taken because a tag can write more than its element
            // keeps: id written twice counts 2 in the tag and 1 in the tree.
            fuzz::check(std::max(tree.attributes, mostAttributesInATag(page)) > web::HTMLBounds::maxAttributes,
                        "ordinary markup is refused for its attributes only when a tag or element has too many");
            break;
        case Passed::attributeComparisons:
            fuzz::check(tree.formattingComparisons > web::HTMLBounds::maxAttributeComparisons,
                        "ordinary markup is refused for its comparisons only when gumbo makes too many");
            break;
        case Passed::allocations:
            fuzz::check(count.allocations > web::HTMLBounds::maxAllocations,
                        "ordinary markup is refused for its allocations only when gumbo makes too many");
            break;
        case Passed::memory:
            // The peak is compared, not the amount held at the end, which has already fallen with
            // the release of the output.
            fuzz::check(count.mostHeld > web::HTMLBounds::maxParserMemory,
                        "ordinary markup is refused for its memory only when gumbo holds too much");
            break;
        case Passed::none:
            break;
    }
}
