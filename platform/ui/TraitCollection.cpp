/*
 * Derives changed copies of a view's display environment, maps its style to the one colours
 * resolve with, and prints it as text.
 */
#include "ui/TraitCollection.h"

#include <ostream>

namespace ui {

TraitCollection TraitCollection::withUserInterfaceStyle(UserInterfaceStyle style) const {
    // Copying first carries every other trait over unchanged.
    TraitCollection t = *this;
    t.style_ = style;
    return t;
}

TraitCollection TraitCollection::withDisplayScale(double scale) const {
    TraitCollection t = *this;
    t.displayScale_ = scale;
    return t;
}

TraitCollection TraitCollection::withSizeClasses(UserInterfaceSizeClass horizontal,
                                                 UserInterfaceSizeClass vertical) const {
    TraitCollection t = *this;
    t.horizontal_ = horizontal;
    t.vertical_ = vertical;
    return t;
}

gfx::Style TraitCollection::colorStyle() const {
    return style_ == UserInterfaceStyle::dark ? gfx::Style::dark : gfx::Style::light;
}

bool TraitCollection::hasDifferentColorAppearance(const TraitCollection& other) const {
    // Compares the mapped styles, so unspecified and light count as the same and only a move to or
    // from dark differs.
    return colorStyle() != other.colorStyle();
}

std::ostream& operator<<(std::ostream& os, const TraitCollection& traits) {
    // Indexed by the enum values, so the names must keep the enums' order: dark is 2 and picks the
    // third entry.
    static const char* const styles[] = {"unspecified", "light", "dark"};
    static const char* const classes[] = {"unspecified", "compact", "regular"};
    return os << "<Traits style=" << styles[static_cast<int>(traits.userInterfaceStyle())]
              << " scale=" << traits.displayScale() << " h=" << classes[static_cast<int>(traits.horizontalSizeClass())]
              << " v=" << classes[static_cast<int>(traits.verticalSizeClass())] << ">";
}

}  // namespace ui
