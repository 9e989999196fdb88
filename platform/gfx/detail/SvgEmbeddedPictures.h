#pragma once

#include <optional>
#include <string>
#include <string_view>

// Internal to the gfx layer: librsvg decodes the pictures an SVG document
// embeds as data: URLs itself (through gdk-pixbuf, which has no pixel limit
// and reads progressive JPEG scans without end), so they are checked before
// librsvg sees the document.
//
// Every data: URL the document may hold is found, in every way it can be
// written: with character references and entities (the document's own
// entities expanded, and also left as they are), with CSS escapes, with
// tabs and line breaks inside it, in any case. Each is decoded as librsvg
// decodes it (base64 when its header ends so, else percent-encoded) and
// then:
// - a picture (no type, text/plain, image/png or image/jpeg) must be a PNG
//   or a JPEG within the decoders' pixel limit (PixelLimits.h), a JPEG with
//   at most kMaxJpegScans scans;
// - an embedded SVG document is refused (librsvg draws it at its own size);
// - any other image type is refused (gdk-pixbuf would pick a decoder by it);
// - anything else (style sheets, XML) is checked the same way; data: URLs
//   in documents nested more than three levels are refused. Percent-encoded
//   data is taken to the end of the text (where the URL ends is not known
//   here), so every data: URL after it counts as nested in it: more than
//   three such in a row are refused too.
// Documents declaring parameter or external entities are refused, and so
// are those whose entities or embedded documents expand too far.

namespace gfx::detail {

// Why the document is refused (a sentence), or none.
std::optional<std::string> svgEmbeddedPictureRefusal(std::string_view document);

}  // namespace gfx::detail
