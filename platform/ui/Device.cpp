/*
 * Keeps the one simulated device's profile and works out the geometry and traits that follow from
 * its orientation. Changes to the profile pass through setProfile, which stores the new one and
 * then tells the observers; setUserInterfaceStyle and setOrientation edit a copy and hand it over.
 * The orientation the device reports is held apart from the profile's, so lying flat can change
 * the first without turning the interface.
 */
#include "ui/Device.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "ui/Application.h"

namespace ui {

bool isUpright(DeviceOrientation orientation) {
    switch (orientation) {
        case DeviceOrientation::portrait:
        case DeviceOrientation::portraitUpsideDown:
        case DeviceOrientation::landscapeLeft:
        case DeviceOrientation::landscapeRight:
            return true;
        case DeviceOrientation::unknown:
        case DeviceOrientation::faceUp:
        case DeviceOrientation::faceDown:
            return false;
    }
    return false;
}

DeviceProfile DeviceProfile::withoutHomeIndicator() {
    DeviceProfile p;
    p.safeAreaInsets = gfx::EdgeInsets{20, 0, 0, 0};
    return p;
}

gfx::Size DeviceProfile::orientedScreenSize() const {
    return isLandscape() ? gfx::Size{screenSize.height, screenSize.width} : screenSize;
}

gfx::EdgeInsets DeviceProfile::orientedSafeAreaInsets() const {
    const gfx::EdgeInsets& s = safeAreaInsets;
    switch (orientation) {
        case DeviceOrientation::portrait:
        case DeviceOrientation::unknown:
        case DeviceOrientation::faceUp:
        case DeviceOrientation::faceDown:
            return s;
        case DeviceOrientation::portraitUpsideDown:
            // Turned by half: {47, 0, 34, 0} becomes {34, 0, 47, 0}.
            return {s.bottom, s.right, s.top, s.left};
        case DeviceOrientation::landscapeLeft:
        case DeviceOrientation::landscapeRight: {
            // The notch side and its mirror are both kept clear; the home
            // indicator stays at the bottom, shorter; the status bar goes.
            double side = s.top > 20 ? s.top : 0;
            // With insets {47, 0, 34, 0} the result is {0, 47, 21, 47}; with {20, 0, 0, 0} a top
            // of 20 does not count as a notch, so all four are 0.
            double bottom = s.bottom > 0 ? std::min(s.bottom, 21.0) : 0;
            return {0, side, bottom, side};
        }
    }
    return s;
}

TraitCollection DeviceProfile::traitCollection() const {
    // A phone: compact width; compact height in landscape.
    return TraitCollection(style, scale, UserInterfaceSizeClass::compact,
                           isLandscape() ? UserInterfaceSizeClass::compact : UserInterfaceSizeClass::regular);
}

Device& Device::current() {
    // Never deleted, so observers can still be removed while other statics are being destroyed.
    static Device* device = new Device();
    return *device;
}

void Device::setProfile(const DeviceProfile& profile) {
    DeviceProfile previous = profile_;
    profile_ = profile;
    orientation_ = profile.orientation;
    if (!isUpright(profile.orientation)) profile_.orientation = previous.orientation;
    // Observers are not told when only the reported orientation changed, as from portrait to
    // faceUp; orientation_ has been stored already.
    if (previous == profile_) return;
    // Copy: an observer may add or remove observers.
    std::vector<Entry> observers = observers_;
    for (bool late : {false, true}) {
        for (const Entry& e : observers) {
            if (e.afterOthers != late) continue;
            // Looked up in the live list, as an observer told earlier may have removed this one;
            // one added meanwhile waits for the next change.
            bool stillThere =
                std::any_of(observers_.begin(), observers_.end(), [&](const Entry& x) { return x.id == e.id; });
            if (stillThere) e.fn(previous, profile_);
        }
    }
}

void Device::setUserInterfaceStyle(UserInterfaceStyle style) {
    DeviceProfile p = profile_;
    p.style = style;
    setProfile(p);
}

void Device::setOrientation(DeviceOrientation orientation) {
    if (isUpright(orientation) && orientation != profile_.orientation) {
        // The windows turn; the application posts the notification.
        DeviceProfile p = profile_;
        p.orientation = orientation;
        setProfile(p);
        return;
    }
    // Also reached by an upright orientation the interface already has: portrait, faceUp, portrait
    // leaves the profile alone throughout, yet both changes post the notification.
    const bool changed = orientation_ != orientation;
    orientation_ = orientation;
    if (changed)
        foundation::NotificationCenter::defaultCenter().post(Application::deviceOrientationDidChangeNotification);
}

std::uint64_t Device::addObserver(Observer observer, bool afterOthers) {
    std::uint64_t id = nextId_++;
    observers_.push_back({id, std::move(observer), afterOthers});
    return id;
}

void Device::removeObserver(std::uint64_t id) {
    std::erase_if(observers_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace ui
