#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Text.h"

namespace qev::K {

// What the choice tables (Carrier, Bank, NationEnum, JobEnum) share: a
// closed set of cases whose raw value is the case name, listed in
// declaration order, compared by raw value.
template <class T>
concept ChoiceTable = requires(const T& t, std::string_view text) {
    { t.rawValue() } -> std::convertible_to<std::string>;
    { T::fromRawValue(text) } -> std::same_as<std::optional<T>>;
    { T::allCases() } -> std::same_as<const std::vector<T>&>;
    { T::typeName } -> std::convertible_to<std::string_view>;
};

namespace detail {

// The case whose raw value equals `text`. Texts compare by canonical
// equivalence: a raw value spelled with conjoining Hangul letters finds the
// case of its precomposed spelling. The raw values themselves are
// precomposed.
template <class T>
std::optional<T> findByRawValue(std::string_view text) {
    const std::string composed = foundation::Text::nfc(text);
    for (const T& item : T::allCases()) {
        if (item.rawValue() == composed) return item;
    }
    return std::nullopt;
}

}  // namespace detail

}  // namespace qev::K
