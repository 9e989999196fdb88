#include "Manager/UIScreen.h"

#include "rx/StartWith.h"

namespace qev {

UIScreen& UIScreen::main() {
    static auto* screen = new UIScreen;  // the screen outlives every subscriber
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
