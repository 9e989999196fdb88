#pragma once

#include <mutex>

#include "gfx/Color.h"
#include "rx/Observable.h"
#include "rx/PublishRelay.h"

namespace qev {

// The module's view of the main screen's interface style. It starts with
// the device's style and follows every change of it: created on the main
// thread, it observes the UI toolkit's device, and calls
// traitCollectionDidChange with the new style whenever the device's style
// changes. Tests and the toolkit may also call traitCollectionDidChange
// themselves.
//
// Thread safe; values are delivered on the thread that feeds them.
class UIScreen {
public:
    static UIScreen& main();

    class Reactive {
    public:
        // Emits the current style, read when this member is called, then the
        // current style after every trait change (also when it did not
        // change). Never fails, never completes.
        ::rx::Observable<gfx::Style> userInterfaceStyle() const;

    private:
        friend class UIScreen;
        explicit Reactive(const UIScreen& screen) : screen_(screen) {}
        const UIScreen& screen_;
    };
    const Reactive& rx() const { return rx_; }

    gfx::Style currentUserInterfaceStyle() const;
    // The UI layer's feed.
    void traitCollectionDidChange(gfx::Style currentStyle);

private:
    UIScreen() = default;

    mutable std::mutex mutex_;
    gfx::Style current_ = gfx::Style::light;
    ::rx::PublishRelay<gfx::Style> traitChanges_;
    Reactive rx_{*this};
};

}  // namespace qev
