#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// What a page may ask of the HTML parser, estimated from above in linear
// passes before the parser sees the page.
//
// gumbo builds the tree the way browsers do, and some of that work grows
// faster than the page: each start tag checks the open elements for scope
// (time with the square of the depth), each piece of text copies the open
// formatting elements that were closed around it (memory with the count of
// such elements times the count of pieces), each attribute name is compared
// with every name before it in its tag, each formatting element's
// attributes with those of every element of its name in the list of active
// formatting elements, and its tree is freed recursively.
// The passes estimate how deep the tree gets, how many elements and
// attribute comparisons the page asks for and how much of that work it
// means, and refuse a page over the bounds; the parse itself runs under a
// memory budget (HTMLDocument::parse).
//
// Attributes are counted for every "<" followed by a letter, wherever it
// stands (in a comment, a script or an attribute value as well), as the
// tokenizer would read a tag starting there: no reading of the page hides a
// tag's attributes.
//
// The depth is estimated with a stack of the element names the page may
// have open, starting with the html and body elements the parser always
// makes. Every "<" followed by a letter opens a name wherever it stands, so
// that no reading of the page hides a start tag. Elements the parser closes
// without an end tag are closed as it closes them (a cell at the next cell
// or row, a list item at the next item, a paragraph at the next block, an
// option at the next option), and elements it adds are added (a table's row
// group and row). An end tag closes names only where it certainly is one
// and only what the parser closes for it as well. Formatting elements
// closed around them stay in the parser's list of active formatting
// elements and are copied back before the next text or inline tag, as the
// parser copies them. A link opened inside a link with only inline elements
// between closes them and the outer link, as the parser's repair of
// misnested formatting does. Once the page does something the estimate does
// not follow (a link opened inside a link that holds a block, a stray end
// tag of an element that is open), it closes nothing implicitly any more and
// keeps open whatever may be copied: from there it only ever counts more
// than the parser builds.
struct HTMLBounds {
    // A page longer than this is not read at all.
    static constexpr std::size_t maxBytes = std::size_t(256) << 10;
    // Elements the page may nest, html and body included, as estimated.
    static constexpr std::size_t maxDepth = 512;
    // The parser's work: for each tag and each piece of text, the open
    // elements times one more than the formatting elements open or waiting
    // to be copied; for each attribute, the bytes of the names it is
    // compared with; for each formatting element opened, the bytes of the
    // attributes it is compared with in the list of active formatting
    // elements; and for each copy of a formatting element, its attributes.
    static constexpr std::size_t maxWork = std::size_t(1) << 25;
    // Memory the parser may hold while it reads a page.
    static constexpr std::size_t maxParserMemory = std::size_t(256) << 20;

    // What the parser may build from a page, each figure at least what it
    // builds. A refused page's figures are those counted up to the refusal.
    struct Estimate {
        // The deepest element, html being 1.
        std::size_t depth = 0;
        // Elements made: written, implied and copied.
        std::size_t elements = 0;
        // Attribute names compared with one another, within each tag, with
        // those the html and body elements already hold, and between a
        // formatting element and those of its name in the list of active
        // formatting elements.
        std::size_t attributeComparisons = 0;
        // As maxWork counts it.
        std::size_t work = 0;
        // Why the page is refused (a sentence naming the bound), or none.
        std::optional<std::string> refusal;
    };

    static Estimate estimate(std::string_view html);

    // Why the page is refused, or none when it is within every bound.
    static std::optional<std::string> refusal(std::string_view html);
};

}  // namespace web
