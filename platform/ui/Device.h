#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/TraitCollection.h"

namespace ui {

// How the device is held. The last three are not upright: the interface
// keeps the orientation it had (windows do not turn).
enum class DeviceOrientation { portrait, portraitUpsideDown, landscapeLeft, landscapeRight, unknown, faceUp, faceDown };

// Portrait, upside down or either landscape.
bool isUpright(DeviceOrientation orientation);

// What the simulated device looks like. The defaults are a phone with a home
// indicator held upright in light style.
struct DeviceProfile {
    gfx::Size screenSize{390, 844};  // points, portrait
    double scale = 3;
    // Safe-area insets of the screen in portrait.
    gfx::EdgeInsets safeAreaInsets{47, 0, 34, 0};
    // The on-screen keyboard's height held upright and held sideways: the
    // system keyboard of a 390-point-wide phone with its suggestion bar
    // (docs/ui.md says where the figures come from). Sideways it is much
    // lower, keys and bar both.
    double keyboardHeight = 336;
    double landscapeKeyboardHeight = 209;
    DeviceOrientation orientation = DeviceOrientation::portrait;
    UserInterfaceStyle style = UserInterfaceStyle::light;

    static DeviceProfile withHomeIndicator() { return {}; }
    // Top 20 (status bar), bottom 0.
    static DeviceProfile withoutHomeIndicator();

    bool hasHomeIndicator() const { return safeAreaInsets.bottom > 0; }
    bool isLandscape() const {
        return orientation == DeviceOrientation::landscapeLeft || orientation == DeviceOrientation::landscapeRight;
    }
    // The screen's size for the orientation (width and height swap in
    // landscape).
    gfx::Size orientedScreenSize() const;
    // The safe area for the orientation: in landscape a notched screen keeps
    // its top inset clear on both sides, the bottom inset shrinks to 21 and
    // the top becomes 0; upside down swaps top and bottom.
    gfx::EdgeInsets orientedSafeAreaInsets() const;
    // The keyboard's height for the orientation.
    double orientedKeyboardHeight() const { return isLandscape() ? landscapeKeyboardHeight : keyboardHeight; }
    // Traits of a window on this device.
    TraitCollection traitCollection() const;

    friend bool operator==(const DeviceProfile&, const DeviceProfile&) = default;
};

// The one simulated device. Settable by the host and by tests; windows follow
// a change at once (size, safe area, traits). Main thread only.
class Device {
public:
    static Device& current();

    const DeviceProfile& profile() const { return profile_; }
    // Tells every observer (windows first follow the new profile). A profile
    // whose orientation is not upright keeps the interface orientation it
    // had; the device reports the new one.
    void setProfile(const DeviceProfile& profile);
    void setUserInterfaceStyle(UserInterfaceStyle style);
    // An upright orientation turns the interface (the profile); face up,
    // face down and unknown only change what the device reports, posting
    // the device orientation notification (Application.h) without a
    // profile change.
    void setOrientation(DeviceOrientation orientation);
    // How the device is held now: the last orientation set, upright or not
    // (portrait at first and after reset).
    DeviceOrientation orientation() const { return orientation_; }
    // Back to the default profile, observers kept. Tests call it between
    // cases.
    void reset() {
        setProfile(DeviceProfile{});
        orientation_ = profile_.orientation;
    }

    using Observer = std::function<void(const DeviceProfile& previous, const DeviceProfile& current)>;
    // Returns an id for removeObserver. Observers run in the order added;
    // those added `afterOthers` run after all the rest, once the windows
    // have followed the change (the keyboard tells of its new frame then,
    // as a phone's does once the interface has turned).
    std::uint64_t addObserver(Observer observer, bool afterOthers = false);
    void removeObserver(std::uint64_t id);

private:
    Device() = default;
    DeviceProfile profile_;
    DeviceOrientation orientation_ = DeviceOrientation::portrait;
    struct Entry {
        std::uint64_t id;
        Observer fn;
        bool afterOthers = false;
    };
    std::vector<Entry> observers_;
    std::uint64_t nextId_ = 1;
};

}  // namespace ui
