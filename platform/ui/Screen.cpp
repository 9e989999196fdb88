/*
 * Reads the current device's profile at each query and caches nothing.
 */
#include "ui/Screen.h"

#include "ui/Device.h"

namespace ui {

Screen& Screen::main() {
    // Never deleted, so it stays usable during static destruction.
    static Screen* screen = new Screen();
    return *screen;
}

gfx::Rect Screen::bounds() const {
    gfx::Size s = Device::current().profile().orientedScreenSize();
    return {0, 0, s.width, s.height};
}

double Screen::scale() const {
    return Device::current().profile().scale;
}

gfx::Rect Screen::nativeBounds() const {
    const DeviceProfile& p = Device::current().profile();
    // Ignores orientation: 400 by 800 points at scale 3 gives 1200 by 2400.
    return {0, 0, p.screenSize.width * p.scale, p.screenSize.height * p.scale};
}

TraitCollection Screen::traitCollection() const {
    return Device::current().profile().traitCollection();
}

}  // namespace ui
