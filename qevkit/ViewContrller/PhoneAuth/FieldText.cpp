/*
 * Counts and cuts field text by whole characters instead of bytes, and binds a field back to its
 * own shortened text.
 */
#include "ViewContrller/PhoneAuth/FieldText.h"

#include <algorithm>

#include "foundation/Text.h"
#include "rx/Map.h"

namespace qev::FieldText {

std::size_t count(const std::optional<std::string>& text) {
    return text ? foundation::Text::characterCount(*text) : 0;
}

std::string prefix(std::string_view text, std::size_t limit) {
    const auto n = foundation::Text::characterCount(text);
    // Text already within the limit comes back unchanged; only longer text is cut.
    if (n <= limit) return std::string(text);
    return foundation::Text::substring(text, 0, limit).value_or(std::string());
}

// A missing text is dropped by compactMap, so nothing is written back for it.
void limit(const ui::ControlProperty<std::optional<std::string>>& text, std::size_t limit, ::rx::DisposeBag& bag) {
    (text.asObservable() | ::rx::compactMap([](const std::optional<std::string>& value) { return value; }) |
     ::rx::map([limit](const std::string& value) { return std::optional<std::string>(prefix(value, limit)); }))
        .bind(text)
        .disposed(bag);
}

}  // namespace qev::FieldText
