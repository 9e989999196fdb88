#pragma once

#include <cstddef>

namespace web {

// What reading one page may ask of the HTML parser.
//
// gumbo builds the tree the way browsers do, and some of that work grows
// faster than the page: each tag checks the open elements for scope (time
// with the square of the depth), each attribute name is compared with every
// name before it in its tag (and with those the html and body elements hold
// already, for their tags), and each formatting element's attributes with
// those of the open elements of its name. These bounds are not estimated
// from the page: they are checked on what gumbo builds, at each of its
// allocations (ParserBudget), and a parse that passes one is abandoned
// there and all of it freed at once.
struct HTMLBounds {
    // A page longer than this is not read at all.
    static constexpr std::size_t maxBytes = std::size_t(256) << 10;
    // The deepest element gumbo puts in the tree, html being 1.
    static constexpr std::size_t maxDepth = 512;
    // Attributes one element holds, or one tag gives the parser to compare
    // (the html and body elements gather those of every html and body tag).
    static constexpr std::size_t maxAttributes = 512;
    // For each formatting element opened, its attributes times those of
    // each open element of its name: what gumbo compares to keep at most
    // three alike in its list of active formatting elements.
    static constexpr std::size_t maxAttributeComparisons = std::size_t(1) << 25;
    // Blocks the parser allocates for a page: each element, text, attribute
    // and name, and each copy of a formatting element with its attributes.
    // Real pages take at most a hundred thousand; the densest markup
    // written by hand (a paragraph holding a bold letter left open, 256 KB
    // of it) 0.7 million; copies of formatting elements of hundreds of
    // attributes into every paragraph take tens of millions and a minute.
    static constexpr std::size_t maxAllocations = std::size_t(1) << 20;
    // Memory the parser may hold while it reads a page. Real pages hold at
    // most a few megabytes; the densest markup found within the other
    // bounds (a form gumbo builds for each of 29,000 isindex tags, or a
    // bold letter left open in each paragraph) about 31 MB. Past that are
    // copies: each copy of a formatting element carries its attributes'
    // values, so one long value left open before paragraphs is copied into
    // every one of them, gigabytes in seconds if nothing stopped it.
    static constexpr std::size_t maxParserMemory = std::size_t(64) << 20;
};

}  // namespace web
