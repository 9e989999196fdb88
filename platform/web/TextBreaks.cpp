#include "web/TextBreaks.h"

#include "foundation/Text.h"

namespace web {

namespace {

constexpr int breaksLongestUnbrokenRun = 32;

}  // namespace

std::vector<std::string> textWithBreaks(const std::vector<TextRun>& runs) {
    std::string whole;
    for (const auto& run : runs) whole += run.text;
    std::vector<std::string> out;
    out.reserve(runs.size());
    // Too short to run on past the longest stretch (a table cell's word).
    if (whole.size() <= static_cast<std::size_t>(breaksLongestUnbrokenRun)) {
        for (const auto& run : runs) out.push_back(run.text);
        return out;
    }
    const std::vector<std::size_t> boundaries = foundation::Text::characterBoundaries(whole);
    std::size_t next = 1;  // the next boundary after the start of the text
    std::size_t offset = 0;
    int sinceBreak = 0;
    for (const auto& run : runs) {
        std::string text;
        text.reserve(run.text.size());
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            const std::size_t at = offset + i;
            // At the start of a character.
            if (at == 0 || (next < boundaries.size() && boundaries[next] == at)) {
                if (at != 0) ++next;
                const char c = run.text[i];
                if (c == ' ' || c == '\n' || c == '\t') {
                    sinceBreak = 0;
                } else if (++sinceBreak > breaksLongestUnbrokenRun) {
                    text += "\u200B";
                    sinceBreak = 1;
                }
            }
            text += run.text[i];
        }
        offset += run.text.size();
        out.push_back(std::move(text));
    }
    return out;
}

}  // namespace web
