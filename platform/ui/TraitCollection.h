#pragma once

#include <iosfwd>

#include "gfx/Color.h"

namespace ui {

enum class UserInterfaceStyle { unspecified, light, dark };
enum class UserInterfaceSizeClass { unspecified, compact, regular };

// The environment a view is shown in. A value; every view has one, handed
// down from its window (the device profile) and changed on the way by
// `View::setOverrideUserInterfaceStyle`.
class TraitCollection {
public:
    TraitCollection() = default;
    TraitCollection(UserInterfaceStyle style, double displayScale, UserInterfaceSizeClass horizontal,
                    UserInterfaceSizeClass vertical)
        : style_(style), displayScale_(displayScale), horizontal_(horizontal), vertical_(vertical) {}

    UserInterfaceStyle userInterfaceStyle() const { return style_; }
    double displayScale() const { return displayScale_; }
    UserInterfaceSizeClass horizontalSizeClass() const { return horizontal_; }
    UserInterfaceSizeClass verticalSizeClass() const { return vertical_; }

    TraitCollection withUserInterfaceStyle(UserInterfaceStyle style) const;
    TraitCollection withDisplayScale(double scale) const;
    TraitCollection withSizeClasses(UserInterfaceSizeClass horizontal, UserInterfaceSizeClass vertical) const;

    // The style dynamic colours resolve with (unspecified reads as light).
    gfx::Style colorStyle() const;
    gfx::Color resolve(const gfx::Color& color) const { return color.resolved(colorStyle()); }

    // True when dynamic colours may resolve differently under `other`.
    bool hasDifferentColorAppearance(const TraitCollection& other) const;

    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;

private:
    UserInterfaceStyle style_ = UserInterfaceStyle::unspecified;
    double displayScale_ = 0;  // 0: unspecified
    UserInterfaceSizeClass horizontal_ = UserInterfaceSizeClass::unspecified;
    UserInterfaceSizeClass vertical_ = UserInterfaceSizeClass::unspecified;
};

std::ostream& operator<<(std::ostream& os, const TraitCollection& traits);

}  // namespace ui
