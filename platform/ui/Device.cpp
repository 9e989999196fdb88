#include "ui/Device.h"

#include <algorithm>

namespace ui {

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
            return s;
        case DeviceOrientation::portraitUpsideDown:
            return {s.bottom, s.right, s.top, s.left};
        case DeviceOrientation::landscapeLeft:
        case DeviceOrientation::landscapeRight: {
            // The notch side and its mirror are both kept clear; the home
            // indicator stays at the bottom, shorter; the status bar goes.
            double side = s.top > 20 ? s.top : 0;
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
    static Device* device = new Device();
    return *device;
}

void Device::setProfile(const DeviceProfile& profile) {
    DeviceProfile previous = profile_;
    profile_ = profile;
    if (previous == profile_) return;
    // Copy: an observer may add or remove observers.
    std::vector<Entry> observers = observers_;
    for (const Entry& e : observers) {
        bool stillThere =
            std::any_of(observers_.begin(), observers_.end(), [&](const Entry& x) { return x.id == e.id; });
        if (stillThere) e.fn(previous, profile_);
    }
}

void Device::setUserInterfaceStyle(UserInterfaceStyle style) {
    DeviceProfile p = profile_;
    p.style = style;
    setProfile(p);
}

void Device::setOrientation(DeviceOrientation orientation) {
    DeviceProfile p = profile_;
    p.orientation = orientation;
    setProfile(p);
}

std::uint64_t Device::addObserver(Observer observer) {
    std::uint64_t id = nextId_++;
    observers_.push_back({id, std::move(observer)});
    return id;
}

void Device::removeObserver(std::uint64_t id) {
    std::erase_if(observers_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace ui
