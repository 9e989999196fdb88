#pragma once

#include <memory>
#include <optional>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"

namespace qev {

// Icons drawn in one dark ink (#1A1A1A, #130D2A) for the light background,
// which the dark style turns dark: as drawn in the light style, and in the
// dark style a silhouette in the theme's text colour, so that they stay
// visible (the ink reads 1.1:1 on #212123).
namespace ThemedIcon {

// The theme's text colour the icons take in the dark style.
gfx::Color ink();
// "powered by", grey beside the logo: the theme's light grey in the dark
// style.
gfx::Color secondaryInk();
// `icon` as shown in `style`: itself in the light style, tinted with the
// dark member of `ink` in the dark style.
gfx::Image forStyle(const gfx::Image& icon, gfx::Style style, const gfx::Color& ink = ThemedIcon::ink());

}  // namespace ThemedIcon

// An image view showing an icon that follows the style (ThemedIcon):
// the picture is chosen again whenever the view's style changes.
class ThemedIconView : public ui::ImageView {
public:
    ThemedIconView(gfx::Image icon, gfx::Color ink);
    static std::shared_ptr<ThemedIconView> make(gfx::Image icon, gfx::Color ink = ThemedIcon::ink()) {
        return std::make_shared<ThemedIconView>(std::move(icon), std::move(ink));
    }
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;

private:
    gfx::Image icon_;
    gfx::Color ink_;
};

}  // namespace qev
