/*
 * Places a highlight by arithmetic: range derives the fragment's position from UTF-16 lengths and
 * confirms the words there, and make colours that range or leaves the text plain.
 */
#include "ViewContrller/BankAuth/HighlightedText.h"

#include "foundation/Text.h"

namespace qev::HighlightedText {

std::optional<gfx::TextRange> range(std::string_view sentence, std::string_view prefix, std::string_view fragment) {
    if (fragment.empty()) return std::nullopt;
    const foundation::TextRange found{foundation::Text::utf16Length(prefix), foundation::Text::utf16Length(fragment)};
    // Checked before the cut, so the range lies inside the sentence. "1. QEV sent " is 12 units
    // and "1 won" 5, giving an end of 17.
    if (found.end() > foundation::Text::utf16Length(sentence)) return std::nullopt;
    const auto text = foundation::Text::substring(sentence, found);
    if (!text || *text != fragment) return std::nullopt;
    return gfx::TextRange{found.location, found.length};
}

gfx::AttributedString make(std::string_view sentence, std::string_view prefix, std::string_view fragment,
                           const gfx::TextAttributes& attributes, const gfx::Color& highlight) {
    gfx::AttributedString text(sentence, attributes);
    if (const auto where = range(text.string(), prefix, fragment)) {
        text.addAttribute(gfx::AttributeKey::foregroundColor, highlight, *where);
    }
    return text;
}

}  // namespace qev::HighlightedText
