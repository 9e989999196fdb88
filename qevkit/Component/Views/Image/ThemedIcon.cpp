/*
 * Picks how an icon looks in the light or dark style. ThemedIconView keeps the untinted original
 * and derives the shown picture from it at each trait change, so going back to light restores the
 * icon as drawn.
 */
#include "Component/Views/Image/ThemedIcon.h"

#include <utility>

#include "Define/UIColor.h"

namespace qev {

namespace ThemedIcon {

gfx::Color ink() {
    return UIColor::text::mainText::dark();
}

gfx::Color secondaryInk() {
    return UIColor::text::subText2::dark();
}

gfx::Image forStyle(const gfx::Image& icon, gfx::Style style, const gfx::Color& ink) {
    // The light style keeps the very picture, pixel for pixel.
    if (style != gfx::Style::dark) return icon;
    return icon.tinted(ink, gfx::Style::dark);
}

}  // namespace ThemedIcon

// The base is initialised first and gets a copy; only then is the parameter moved into icon_.
ThemedIconView::ThemedIconView(gfx::Image icon, gfx::Color ink)
    : ui::ImageView(std::optional<gfx::Image>(icon)), icon_(std::move(icon)), ink_(std::move(ink)) {}

void ThemedIconView::traitCollectionDidChange(const ui::TraitCollection& previous) {
    ui::ImageView::traitCollectionDidChange(previous);
    setImage(ThemedIcon::forStyle(icon_, traitCollection().colorStyle(), ink_));
}

}  // namespace qev
