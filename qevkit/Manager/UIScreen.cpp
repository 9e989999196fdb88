#include "Manager/UIScreen.h"

#include "rx/StartWith.h"
#include "ui/Device.h"

namespace qev {

namespace {

gfx::Style styleOf(ui::UserInterfaceStyle style) {
    switch (style) {
        case ui::UserInterfaceStyle::dark:
            return gfx::Style::dark;
        case ui::UserInterfaceStyle::light:
            return gfx::Style::light;
        case ui::UserInterfaceStyle::unspecified:
            break;
    }
    return gfx::Style::unspecified;
}

}  // namespace

UIScreen& UIScreen::main() {
    // The screen outlives every subscriber, and the device's observer with it.
    static auto* screen = [] {
        auto* created = new UIScreen;
        auto& device = ui::Device::current();
        created->current_ = styleOf(device.profile().style);
        // Without this feed the module would keep the style it started with
        // when the host or the user switches between light and dark.
        device.addObserver([created](const ui::DeviceProfile& previous, const ui::DeviceProfile& current) {
            if (previous.style != current.style) created->traitCollectionDidChange(styleOf(current.style));
        });
        return created;
    }();
    return *screen;
}

::rx::Observable<gfx::Style> UIScreen::Reactive::userInterfaceStyle() const {
    return screen_.traitChanges_.asObservable() | ::rx::startWith(screen_.currentUserInterfaceStyle());
}

gfx::Style UIScreen::currentUserInterfaceStyle() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void UIScreen::traitCollectionDidChange(gfx::Style currentStyle) {
    {
        std::lock_guard lock(mutex_);
        current_ = currentStyle;
    }
    traitChanges_.accept(currentStyle);
}

}  // namespace qev
