/*
 * Decides whether an SVG document may be read, judging by the data: URLs found in its text, and
 * answers with a reason for refusal or nothing. The text is first turned into several plain
 * readings, with entities, CSS escapes and line breaks resolved, because an escaped URL would not
 * show in the raw bytes. Each reading is searched for data: URLs, whose payload is decoded and
 * then either checked as a picture by its header or scanned again as a document. The scan
 * therefore recurses through embedded documents, and one byte budget shared by the levels bounds
 * the total work. The first refusal found ends the scan.
 */
#include "gfx/detail/SvgEmbeddedPictures.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "gfx/detail/PictureHeaders.h"
#include "gfx/detail/PixelLimits.h"
#include "foundation/Text.h"

namespace gfx::detail {

namespace {

// Documents inside documents (a style sheet in a data: URL holding another).
constexpr int kSvgMaxNesting = 3;
// Entities inside entities.
constexpr int kSvgMaxEntityDepth = 8;

// Lowers ASCII letters only, whatever the locale, and leaves other bytes alone.
char svgLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool svgIsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character svgIsHex accepts; anything else gives a meaningless number. 'F' becomes 'f'
// - 'a' + 10 = 15.
int svgHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return svgLower(c) - 'a' + 10;
}


// The character a reference's name ("#100", "#x64", "amp") stands for.
std::optional<std::uint32_t> svgCharacterReference(std::string_view name) {
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "amp") return '&';
    if (name == "quot") return '"';
    if (name == "apos") return '\'';
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    const bool hex = name[1] == 'x';
    std::string_view digits = name.substr(hex ? 2 : 1);
    // Eight digits at most keep the value within 32 bits (FFFFFFFF in hex), so it cannot wrap
    // round and slip under the 0x10FFFF check below. "#x64" gives 6 * 16 + 4 = 100, the letter d.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (hex ? !svgIsHex(c) : !(c >= '0' && c <= '9')) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(hex ? svgHexValue(c) : c - '0');
    }
    if (value > 0x10FFFF) return std::nullopt;
    return value;
}

// One object serves one outermost document: document() and url() call each other for nested ones
// and draw on the same budget_. Methods returning an optional string give the reason for refusal,
// or nullopt when they found none.
class SvgEmbeddedScan {
public:
    explicit SvgEmbeddedScan(std::size_t budget) : budget_(budget) {}

    // Scans one document, the outermost at nesting 0, in four readings: with its own entities
    // expanded or left as written, and each of those with CSS escapes as they stand or resolved.
    // "\64 ata:" shows up as "data:" only in the CSS reading, and a URL held in an entity and used
    // by reference is joined to its surroundings only in the expanded one.
    std::optional<std::string> document(std::string_view text, int nesting) {
        std::map<std::string, std::string, std::less<>> entities;
        if (auto refusal = declaredEntities(text, entities)) return refusal;
        // Leaves room for ordinary entity use while stopping entities that multiply each other: a
        // document of 1 MiB may grow to 5 MiB.
        const std::size_t expansionLimit = text.size() * 4 + (std::size_t(1) << 20);
        for (const bool expanding : {true, false}) {
            std::string decoded;
            if (!expand(text, entities, expanding, 0, expansionLimit, decoded)) {
                return "its entities expand to more than " + std::to_string(expansionLimit) + " bytes";
            }
            for (const bool css : {false, true}) {
                // The CSS escapes must be resolved before line breaks are dropped, since a line
                // break can end an escape. In "\64", line break, "ata:" the escape is 64, the
                // letter d; with the break gone first it would be read as 64a.
                const std::string view = withoutTabsAndNewlines(css ? cssUnescaped(decoded) : decoded);
                if (!spend(view.size())) return exhausted();
                if (auto refusal = urls(view, nesting)) return refusal;
            }
        }
        return std::nullopt;
    }

private:
    // Compares before subtracting, so the unsigned budget never wraps below zero. A charge that
    // does not fit leaves the budget as it was.
    bool spend(std::size_t bytes) {
        if (bytes > budget_) return false;
        budget_ -= bytes;
        return true;
    }

    static std::string exhausted() { return "it embeds more data than can be checked"; }

    // The internal entities the document declares, their character
    // references read as at the declaration.
    static std::optional<std::string> declaredEntities(std::string_view text,
                                                       std::map<std::string, std::string, std::less<>>& entities) {
        const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        // The search resumes just after the eight characters of the keyword, not after the
        // declaration, so the same keyword inside a quoted value is picked up as well.
        for (std::size_t at = text.find("<!ENTITY"); at != std::string_view::npos;
             at = text.find("<!ENTITY", at + 8)) {
            std::size_t p = at + 8;
            while (p < text.size() && space(text[p])) ++p;
            // A parameter entity can supply further declarations, which this scan does not follow,
            // so it is refused outright.
            if (p < text.size() && text[p] == '%') return "it declares a parameter entity";
            const std::size_t nameFrom = p;
            while (p < text.size() && !space(text[p]) && text[p] != '"' && text[p] != '\'' && text[p] != '>') ++p;
            const std::string_view name = text.substr(nameFrom, p - nameFrom);
            while (p < text.size() && space(text[p])) ++p;
            if (p >= text.size()) break;
            const char quote = text[p];
            // An internal entity has its quoted value straight after the name. Anything else
            // there, such as SYSTEM or PUBLIC, is taken as pointing outside the document.
            if (quote != '"' && quote != '\'') return "it declares an external entity";
            const std::size_t end = text.find(quote, p + 1);
            if (end == std::string_view::npos) break;
            std::string value;
            const std::string_view raw = text.substr(p + 1, end - p - 1);
            for (std::size_t i = 0; i < raw.size(); ++i) {
                // Only numeric references are read here; named ones stay for expand(). A value of
                // "&#38;lt;" is thus stored as "&lt;" and becomes "<" when used. Zero marks "no
                // reference here", and the limit of 12 covers the longest accepted form, "&#x"
                // with eight digits and its semicolon.
                const std::size_t semi = raw[i] == '&' && raw.substr(i + 1, 1) == "#" ? raw.find(';', i) : 0;
                if (semi != 0 && semi != std::string_view::npos && semi - i <= 12) {
                    if (const auto c = svgCharacterReference(raw.substr(i + 1, semi - i - 1))) {
                        foundation::Text::appendScalar(value, *c);
                        i = semi;
                        continue;
                    }
                }
                value += raw[i];
            }
            // emplace keeps the value already present, so the first declaration of a name wins, as
            // in XML.
            entities.emplace(std::string(name), std::move(value));
        }
        return std::nullopt;
    }

    // The text with its references read: characters, the predefined
    // entities and, when `expanding`, the document's own.
    static bool expand(std::string_view text, const std::map<std::string, std::string, std::less<>>& entities,
                       bool expanding, int depth, std::size_t limit, std::string& out) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The output is shared by the recursive calls, so the limit holds for the whole
            // expansion, not for each entity.
            if (out.size() > limit) return false;
            if (text[i] != '&') {
                out += text[i];
                continue;
            }
            // The position counts from the character after the ampersand. Looking at 64 characters
            // only keeps a stray ampersand from searching the whole remaining text; one without a
            // semicolon in that window is copied as it is.
            const std::size_t semi = text.substr(i + 1, 64).find(';');
            if (semi == std::string_view::npos) {
                out += '&';
                continue;
            }
            const std::string_view name = text.substr(i + 1, semi);
            if (const auto c = svgCharacterReference(name)) {
                foundation::Text::appendScalar(out, *c);
            } else if (const auto entity = entities.find(name);
                       expanding && entity != entities.end() && depth < kSvgMaxEntityDepth) {
                // The depth limit in the condition above ends entities that refer to themselves:
                // past eight levels the reference is copied unread instead.
                if (!expand(entity->second, entities, expanding, depth + 1, limit, out)) return false;
            } else {
                out += text.substr(i, semi + 2);
            }
            // Lands on the semicolon, which the loop then steps over: for "&amp;" at 0, semi is 3
            // and i becomes 4.
            i += semi + 1;
        }
        return out.size() <= limit;
    }

    // CSS escapes read: a backslash and up to six hex digits (and one blank
    // after them), a backslash before a line break (dropped), or before any
    // other character (that character).
    static std::string cssUnescaped(const std::string& text) {
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\\' || i + 1 >= text.size()) {
                out += text[i];
                continue;
            }
            std::size_t j = i + 1;
            std::uint32_t value = 0;
            while (j < text.size() && j - (i + 1) < 6 && svgIsHex(text[j])) {
                value = value * 16 + static_cast<std::uint32_t>(svgHexValue(text[j]));
                ++j;
            }
            if (j > i + 1) {
                // Zero and values beyond Unicode become the replacement character U+FFFD. Six hex
                // digits at most cannot overflow 32 bits.
                foundation::Text::appendScalar(out, value > 0x10FFFF || value == 0 ? 0xFFFD : value);
                if (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\n')) ++j;
                // The loop adds one, so reading goes on at j.
                i = j - 1;
            } else if (text[j] == '\n') {
                i = j;
            } else {
                out += text[j];
                i = j;
            }
        }
        return out;
    }

    // URL parsers drop tabs and line breaks wherever they stand.
    static std::string withoutTabsAndNewlines(const std::string& text) {
        std::string out;
        out.reserve(text.size());
        for (char c : text) {
            if (c != '\t' && c != '\n' && c != '\r') out += c;
        }
        return out;
    }

    // Every "data:" (in any case) and what follows it to its comma.
    std::optional<std::string> urls(const std::string& view, int nesting) {
        std::size_t comma = 0;
        // Starts at 4 because the test below looks at the four characters before the colon.
        for (std::size_t colon = view.find(':', 4); colon != std::string::npos; colon = view.find(':', colon + 1)) {
            if (svgLower(view[colon - 4]) != 'd' || svgLower(view[colon - 3]) != 'a' ||
                svgLower(view[colon - 2]) != 't' || svgLower(view[colon - 1]) != 'a') {
                continue;
            }
            // A comma still ahead of this colon is kept, so many colons before one distant comma
            // do not each search for it again. Once no comma is left, no later URL can have one
            // either, and the loop ends.
            if (comma <= colon) comma = view.find(',', colon + 1);
            if (comma == std::string::npos) break;
            // Documents at nesting 0 to 3 may hold data: URLs; one at nesting 4 is refused only if
            // it holds such a URL itself.
            if (nesting > kSvgMaxNesting) {
                return "it embeds data: URLs in documents more than " + std::to_string(kSvgMaxNesting) +
                       " levels deep";
            }
            if (auto refusal = url(std::string_view(view).substr(colon + 1, comma - colon - 1),
                                   std::string_view(view).substr(comma + 1), nesting)) {
                return refusal;
            }
        }
        return std::nullopt;
    }

    // Handles one URL, given the text between "data:" and the comma and all that follows the
    // comma. SVG and unread picture types are refused by name, the accepted picture types go to
    // pictureRefusal(), and other types are scanned as documents.
    std::optional<std::string> url(std::string_view header, std::string_view rest, int nesting) {
        // Several "data:" before the same comma each bring a long header, so headers are charged
        // too.
        if (!spend(header.size())) return exhausted();
        std::string lowered;
        for (char c : header) lowered += svgLower(c);
        const auto trim = [](std::string_view& text) {
            while (!text.empty() && (text.front() == ' ' || text.front() == '\f')) text.remove_prefix(1);
            while (!text.empty() && (text.back() == ' ' || text.back() == '\f')) text.remove_suffix(1);
        };
        // Base64 when the header ends with ";base64" (blanks allowed
        // before the word), as URL readers decide it.
        std::string_view media(lowered);
        trim(media);
        bool base64 = false;
        // For "image/png; base64" the blank is removed, the semicolon found, and "image/png" is
        // left as the media type.
        if (media.ends_with("base64")) {
            std::string_view before = media.substr(0, media.size() - 6);
            while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
            if (before.ends_with(';')) {
                base64 = true;
                media = before.substr(0, before.size() - 1);
            }
        }
        std::string_view type = media.substr(0, media.find(';'));
        trim(type);
        // Cut to 40 characters, since the type comes from the document and may be of any length.
        const std::string shown = "\"" + std::string(type.substr(0, 40)) + "\"";
        if (type == "image/svg+xml") return "it embeds an SVG document";
        // A missing type or text/plain counts as a picture, so its payload must prove to be PNG or
        // JPEG by its own bytes.
        const bool picture = type.empty() || type == "text/plain" || type.starts_with("image/");
        if (picture && !(type.empty() || type == "text/plain" || type == "image/png" || type == "image/jpeg" ||
                         type == "image/jpg" || type == "image/pjpeg")) {
            return "it embeds a picture of type " + shown + ", which is not read";
        }
        const std::vector<std::uint8_t> payload = base64 ? base64Decoded(rest) : percentDecoded(rest);
        if (!spend(payload.size())) return exhausted();
        if (picture) return pictureRefusal(payload);
        // The temporary string lives until the call returns, so the view that document() takes of
        // it stays valid.
        return document(std::string(payload.begin(), payload.end()), nesting + 1);
    }

    // Stops at the first character outside the alphabet, such as "=" or a closing quote, so the
    // text may run on past the end of the URL.
    static std::vector<std::uint8_t> base64Decoded(std::string_view text) {
        std::vector<std::uint8_t> out;
        std::uint32_t bits = 0;
        int count = 0;
        for (char c : text) {
            int value;
            if (c >= 'A' && c <= 'Z') {
                value = c - 'A';
            } else if (c >= 'a' && c <= 'z') {
                value = c - 'a' + 26;
            } else if (c >= '0' && c <= '9') {
                value = c - '0' + 52;
            } else if (c == '+') {
                value = 62;
            } else if (c == '/') {
                value = 63;
            } else if (c == ' ' || c == '\f') {
                continue;
            } else {
                break;
            }
            bits = (bits << 6) | static_cast<std::uint32_t>(value);
            if (++count == 4) {
                out.push_back(static_cast<std::uint8_t>(bits >> 16));
                out.push_back(static_cast<std::uint8_t>(bits >> 8));
                out.push_back(static_cast<std::uint8_t>(bits));
                bits = 0;
                count = 0;
            }
        }
        // Two digits left over hold 12 bits, one byte and 4 spare; three hold 18, two bytes and 2
        // spare. "TWE=" leaves three and gives "Ma". A single digit is too short for a byte and is
        // dropped.
        if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
        if (count == 3) {
            out.push_back(static_cast<std::uint8_t>(bits >> 10));
            out.push_back(static_cast<std::uint8_t>(bits >> 2));
        }
        return out;
    }

    // To the end of the text: where the URL ends is not known here, and
    // reading on only adds to what is checked.
    static std::vector<std::uint8_t> percentDecoded(std::string_view text) {
        std::vector<std::uint8_t> out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A percent sign without two hex digits after it is kept as it stands; "%3C" gives 3 *
            // 16 + 12 = 60, the character "<".
            if (text[i] == '%' && i + 2 < text.size() && svgIsHex(text[i + 1]) && svgIsHex(text[i + 2])) {
                out.push_back(static_cast<std::uint8_t>(svgHexValue(text[i + 1]) * 16 + svgHexValue(text[i + 2])));
                i += 2;
            } else {
                out.push_back(static_cast<std::uint8_t>(text[i]));
            }
        }
        return out;
    }

    // Goes by the leading bytes rather than the type the URL claims, and by the size the header
    // declares.
    static std::optional<std::string> pictureRefusal(std::span<const std::uint8_t> data) {
        const bool png = looksLikePNG(data);
        if (!png && !looksLikeJPEG(data)) return "it embeds a picture that is neither PNG nor JPEG";
        const char* kind = png ? "PNG" : "JPEG";
        const auto declared = png ? declaredPNG(data) : declaredJPEG(data);
        if (!declared) return std::string("it embeds a ") + kind + " picture whose header is cut";
        // pixelSizeWithinLimits() has upper bounds only, so zero and negative sides are caught
        // here. A picture of 20000 x 20000 passes on each side but fails on its 400 million
        // pixels.
        if (declared->width <= 0 || declared->height <= 0 ||
            !pixelSizeWithinLimits(double(declared->width), double(declared->height))) {
            return std::string("it embeds a ") + kind + " picture of " + std::to_string(declared->width) + " x " +
                   std::to_string(declared->height) + " pixels, over the limit";
        }
        if (declared->scans > kMaxJpegScans) {
            return "it embeds a JPEG picture of more than " + std::to_string(kMaxJpegScans) + " scans";
        }
        return std::nullopt;
    }

    // Bytes that may still be examined; it only shrinks, and nested documents do not get a fresh
    // one.
    std::size_t budget_;
};

}  // namespace

// Returns nullopt when nothing was found to refuse, else a phrase starting with "it" or "its" that
// gives the reason. A document of 1 MiB gets a budget of 32 MiB.
std::optional<std::string> svgEmbeddedPictureRefusal(std::string_view document) {
    // Room for every reading of the document, a few embedded documents and
    // their pictures; past it the document is refused rather than read on.
    SvgEmbeddedScan scan(document.size() * 16 + (std::size_t(16) << 20));
    return scan.document(document, 0);
}

}  // namespace gfx::detail
