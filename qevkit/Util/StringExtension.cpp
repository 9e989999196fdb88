/*
 * Styles every occurrence of a phrase in attributed text and measures the room plain text takes.
 * The calls that return a new attributed text wrap the input in a fresh one and hand it to the
 * in-place calls, which all end in the overload taking a whole attribute set; that one searches
 * the receiver's own string and styles the found ranges together. Measuring builds a layout for
 * the single call.
 */
#include "Util/StringExtension.h"

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/Text.h"
#include "gfx/TextLayout.h"

namespace qev {

namespace {

// Every occurrence, searched over the text's full UTF-16 length.
std::vector<gfx::TextRange> stringExtensionOccurrences(std::string_view text, std::string_view search) {
    std::vector<gfx::TextRange> found;
    for (const auto& range : foundation::Text::rangesOf(text, search, {.caseInsensitive = true})) {
        found.push_back({range.location, range.length});
    }
    return found;
}

// Pango measures in 1/1024 points in an int: a wider box than this is no
// limit at all.
double stringExtensionWrapWidth(double width) {
    // 1e6 points are 1,024,000,000 units, still below the int maximum of 2,147,483,647. NaN and
    // both infinities also become unlimited, while a negative finite width passes through
    // unchanged.
    constexpr double unbounded = 1e6;
    return std::isfinite(width) && width < unbounded ? width : std::numeric_limits<double>::infinity();
}

}  // namespace

namespace String {

gfx::AttributedString attributed(std::string_view text, std::string_view of, gfx::AttributeKey key,
                                 const gfx::AttributeValue& value) {
    gfx::AttributedString result(text);
    // The call returns a reference to the local, so this return copies the styled text out before
    // the local is destroyed.
    return NSMutableAttributedString::addAttribute(result, of, key, value);
}

gfx::AttributedString attributed(std::string_view text, std::string_view of, const gfx::TextAttributes& attrs) {
    gfx::AttributedString result(text);
    return NSMutableAttributedString::addAttribute(result, of, attrs);
}

std::optional<double> heightWithConstrainedWidth(std::string_view text, double width, const gfx::Font& font) {
    // Answered without a layout, so the height is 0 whatever the font.
    if (text.empty()) return 0.0;
    gfx::TextLayout layout(text, font, {.width = stringExtensionWrapWidth(width)});
    return layout.boundingRect().size.height;
}

double widthWithConstrainedHeight(std::string_view text, double /*height*/, const gfx::Font& font) {
    gfx::TextLayout layout(text, font, {.width = std::numeric_limits<double>::infinity()});
    return layout.boundingRect().size.width;
}

}  // namespace String

namespace NSMutableAttributedString {

gfx::AttributedString& addAttribute(gfx::AttributedString& receiver, std::string_view of, gfx::AttributeKey key,
                                    const gfx::AttributeValue& value) {
    gfx::TextAttributes attrs;
    attrs.set(key, value);
    return addAttribute(receiver, of, attrs);
}

gfx::AttributedString& addAttribute(gfx::AttributedString& receiver, std::string_view of,
                                    const gfx::TextAttributes& attrs) {
    receiver.addAttributes(attrs, stringExtensionOccurrences(receiver.string(), of));
    return receiver;
}

}  // namespace NSMutableAttributedString

}  // namespace qev
