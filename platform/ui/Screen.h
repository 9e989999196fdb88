#pragma once

#include "gfx/Geometry.h"
#include "ui/TraitCollection.h"

namespace ui {

// What kind of device the interface runs on. The simulated device is a phone.
enum class UserInterfaceIdiom { phone, pad };

// The device's screen, read from the device profile (ui/Device.h): its
// bounds follow the orientation (width and height swap in landscape), its
// scale and traits the profile. Main thread only.
class Screen {
public:
    static Screen& main();

    // In points, at the origin, for the current orientation.
    gfx::Rect bounds() const;
    // Pixels per point.
    double scale() const;
    // The portrait screen in pixels.
    gfx::Rect nativeBounds() const;
    // The traits a window on this screen starts with.
    TraitCollection traitCollection() const;
    UserInterfaceIdiom userInterfaceIdiom() const { return UserInterfaceIdiom::phone; }

private:
    Screen() = default;
};

}  // namespace ui
