#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Internal to the gfx layer: the one reading of an SVG document before
// librsvg draws it. librsvg reads the module's own pictures only, and even
// those may hold nothing it would fetch or decode beside the document: no
// embedded picture, no other document, no style sheet from elsewhere.
//
// The document is parsed by libxml2, the XML parser librsvg itself uses:
// its encoding declaration, entities and character references are resolved
// there, with no network and no external entity, DTD or file loaded. What
// the parser reports is then refused when it holds
// - an href (in any namespace) that is not "#fragment";
// - a data: URL anywhere in an attribute or a style sheet;
// - url() to anything but "#fragment", or @import, in an attribute or a
//   style sheet, or a backslash there (a CSS escape can spell either);
// - a processing instruction (xml-stylesheet loads a style sheet), an
//   xml:base, an XInclude, or markup inside a style sheet;
// - a DTD that names an external subset or declares anything (entities
//   included: expanded, a few of them make a document of hundreds of MB);
// - a <use> element, which librsvg draws its target for at each use (uses
//   of groups of uses draw a shape millions of times).
// What passes is written back in one canonical form (UTF-8, no DTD), and
// that is what librsvg reads: the two parsers cannot differ over encodings
// or character references, since only the check's reading of them reaches
// librsvg.

namespace gfx::detail {

// An asset is a few kilobytes (the largest of the module's is 14 KB). The
// parser compares each attribute of an element with every earlier one: at
// this size an element of distinct attributes is parsed in about 0.2 s.
inline constexpr std::size_t kMaxSvgAssetBytes = std::size_t(64) << 10;
// The canonical form.
inline constexpr std::size_t kMaxSvgCanonicalBytes = std::size_t(1) << 20;

struct CheckedSvg {
    // Why the document is refused (a sentence), or none.
    std::optional<std::string> refusal;
    // The document as librsvg is to read it, when it is not refused.
    std::string canonical;
};

CheckedSvg checkedSvgAsset(std::string_view document);

}  // namespace gfx::detail
