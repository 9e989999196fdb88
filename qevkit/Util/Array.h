#pragma once

#include <any>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Array(mirrorChildValuesOf:): an array from the values of a value's stored
// fields, in declaration order.
//
// C++ has no reflection of fields, so a type says what its fields are: a
// const member `mirrorChildren()` returning them as a tuple, in declaration
// order (`return std::tie(a, b);`). Tuples, pairs and std::array are
// mirrored as their elements; numbers, enumerations and strings have no
// fields. Any other type without the member fails to compile with a
// message naming the member, rather than passing as a value with no fields.
//
// A field counts as an Element when its type is exactly Element (no
// conversion: an int field is not a long, as a field's value is not cast
// to another type). std::any as Element takes every field.
namespace qev::Array {

namespace detail {

template <class T, class = void>
struct HasMirrorChildren : std::false_type {};
template <class T>
struct HasMirrorChildren<T, std::void_t<decltype(std::declval<const T&>().mirrorChildren())>> : std::true_type {};

template <class T, class = void>
struct IsTupleLike : std::false_type {};
template <class T>
struct IsTupleLike<T, std::void_t<decltype(std::tuple_size<T>::value)>> : std::true_type {};

template <class T>
inline constexpr bool hasNoChildren = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                                      std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*>;

template <class Element, class Tuple>
std::optional<std::vector<Element>> collect(const Tuple& children) {
    return std::apply(
        [](const auto&... child) -> std::optional<std::vector<Element>> {
            if constexpr (std::is_same_v<Element, std::any>) {
                return std::vector<Element>{std::any(child)...};
            } else if constexpr ((std::is_same_v<std::decay_t<decltype(child)>, Element> && ...)) {
                return std::vector<Element>{child...};
            } else {
                return std::nullopt;
            }
        },
        children);
}

}  // namespace detail

// The values of `value`'s fields as Elements, or nothing when one of them
// is not an Element. A value without fields gives an empty array.
template <class Element, class T>
std::optional<std::vector<Element>> mirrorChildValuesOf(const T& value) {
    using Value = std::decay_t<T>;
    if constexpr (detail::HasMirrorChildren<Value>::value) {
        return detail::collect<Element>(value.mirrorChildren());
    } else if constexpr (detail::IsTupleLike<Value>::value) {
        return detail::collect<Element>(value);
    } else if constexpr (detail::hasNoChildren<Value>) {
        return std::vector<Element>{};
    } else {
        static_assert(detail::HasMirrorChildren<Value>::value,
                      "mirrorChildValuesOf: give the type a const mirrorChildren() returning its fields as a tuple");
        return std::nullopt;
    }
}

}  // namespace qev::Array
