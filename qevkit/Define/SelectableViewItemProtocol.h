#pragma once

#include <optional>
#include <string>

#include "gfx/Image.h"

namespace qev {

// What the selectable item view shows of an item: its title, and its icon
// beside the title when it has one (an item without an icon gets the title
// laid out alone). The carrier, bank, nation and occupation tables of K
// adopt it.
class SelectableViewItemProtocol {
public:
    virtual ~SelectableViewItemProtocol() = default;
    virtual std::optional<gfx::Image> icon() const = 0;
    virtual std::string title() const = 0;

protected:
    SelectableViewItemProtocol() = default;
    SelectableViewItemProtocol(const SelectableViewItemProtocol&) = default;
    SelectableViewItemProtocol& operator=(const SelectableViewItemProtocol&) = default;
};

}  // namespace qev
