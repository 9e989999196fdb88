#pragma once

#include <cstddef>
#include <string_view>

namespace host {

// Where `digits`, shown as the module shows a typed number (grouped with
// blanks or dashes between its digits), ends when it starts at `start` of
// `text`; npos when it does not start there.
inline std::size_t groupedNumberEnd(std::string_view text, std::size_t start, std::string_view digits) {
    std::size_t i = start;
    std::size_t matched = 0;
    while (matched < digits.size() && i < text.size()) {
        if (text[i] == digits[matched]) {
            ++matched;
            ++i;
        } else if (matched > 0 && (text[i] == ' ' || text[i] == '-')) {
            ++i;
        } else {
            break;
        }
    }
    return matched == digits.size() ? i : std::string_view::npos;
}

}  // namespace host
