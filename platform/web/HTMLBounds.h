#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// What a page may ask of the HTML parser, checked in one linear pass before
// the parser sees the page.
//
// gumbo builds the tree the way browsers do, and some of that work grows
// faster than the page: each start tag checks the open elements for scope
// (time with the square of the depth), each piece of text copies the open
// formatting elements that were closed around it (memory with the count of
// such elements times the count of pieces), and its tree is freed
// recursively. The pass estimates, from above, how deep the tree gets and how
// much of that work the page asks for, and refuses a page over the bounds;
// the parse itself runs under a memory budget (HTMLDocument::parse).
//
// The estimate keeps a stack of the element names the page may have open:
// every "<" followed by a letter opens a name wherever it stands (in a
// comment, an attribute value or a script as well, so that no reading of the
// page hides a start tag), except the elements that never hold anything (br,
// embed, hr, img, meta). An end tag closes names only where it is certainly
// an end tag (outside comments, declarations and attribute values, read by
// the tokenizer's own rules) and only names the parser closes for it as well:
// the name on top, or the name with only elements whose end tags may be left
// out (p, li, dd, dt, option, table cells and rows...) above it.
struct HTMLBounds {
    // A page longer than this is not read at all.
    static constexpr std::size_t maxBytes = std::size_t(256) << 10;
    // Elements the page may have open at once, as estimated.
    static constexpr std::size_t maxDepth = 512;
    // The parser's work: for each tag and each piece of text, the open
    // elements times one more than the open formatting elements among them.
    static constexpr std::size_t maxWork = std::size_t(1) << 25;
    // Memory the parser may hold while it reads a page.
    static constexpr std::size_t maxParserMemory = std::size_t(256) << 20;

    // Why the page is refused (a sentence naming the bound), or none when
    // it is within every bound.
    static std::optional<std::string> refusal(std::string_view html);
};

}  // namespace web
