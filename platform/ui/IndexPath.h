#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>

namespace ui {

// Where a row of a table or an item of a collection sits: a section and a
// position inside it. Tables call the position `row`, collections `item`;
// both name the same number. Ordered section first.
struct IndexPath {
    std::size_t section = 0;
    std::size_t item = 0;

    constexpr IndexPath() = default;
    constexpr IndexPath(std::size_t itemOrRow, std::size_t inSection) : section(inSection), item(itemOrRow) {}

    static constexpr IndexPath forRow(std::size_t row, std::size_t section) { return {row, section}; }
    static constexpr IndexPath forItem(std::size_t item, std::size_t section) { return {item, section}; }

    constexpr std::size_t row() const { return item; }

    friend constexpr bool operator==(const IndexPath&, const IndexPath&) = default;
    friend constexpr std::strong_ordering operator<=>(const IndexPath& a, const IndexPath& b) {
        if (auto c = a.section <=> b.section; c != 0) return c;
        return a.item <=> b.item;
    }

    // "[section, item]", as the platform prints index paths.
    std::string description() const;
};

}  // namespace ui

template <>
struct std::hash<ui::IndexPath> {
    std::size_t operator()(const ui::IndexPath& p) const noexcept {
        return std::hash<std::size_t>()(p.section) * 1000003u ^ std::hash<std::size_t>()(p.item);
    }
};
