#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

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

// Where a typed text shows in `text`, from `from` on: as typed, or, a
// number of eight digits and more, also as the module shows it grouped
// (groupedNumberEnd). Its start and end; both npos when it does not show.
// What the host never prints and the explorer's judge looks for.
inline std::pair<std::size_t, std::size_t> findTypedText(std::string_view text, std::string_view typed,
                                                         std::size_t from = 0) {
    constexpr auto none = std::string_view::npos;
    const bool number =
        typed.size() >= 8 && std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!number) {
        const std::size_t at = typed.empty() ? none : text.find(typed, from);
        return {at, at == none ? none : at + typed.size()};
    }
    for (std::size_t start = from; start < text.size(); ++start) {
        if (const std::size_t end = groupedNumberEnd(text, start, typed); end != none) return {start, end};
    }
    return {none, none};
}

}  // namespace host
