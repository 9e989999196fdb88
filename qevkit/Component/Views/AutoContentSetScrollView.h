#pragma once

#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/ScrollView.h"
#include "ui/Touch.h"

namespace qev {

// The scrolling background of the form screens: a scroll view that, when
// asked, sizes its content to cover its subviews, and that closes the
// keyboard when a touch begins on it. It keeps no state of its own.
// Main thread only.
class AutoContentSetScrollView : public ui::ScrollView {
public:
    AutoContentSetScrollView() : AutoContentSetScrollView(gfx::Rect{}) {}
    explicit AutoContentSetScrollView(const gfx::Rect& frame) : ui::ScrollView(frame) {}

    static std::shared_ptr<AutoContentSetScrollView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<AutoContentSetScrollView>(frame);
    }

    // Content size: the scroll view's own frame width (it scrolls only
    // vertically), by the height of the union of the origin and every
    // subview's frame (hidden ones too), plus `extraHeight`. Frames count as
    // they are now, resolved by constraints or not.
    void updateContentSize(double extraHeight = 0);

    // After the scroll view's own handling, ends editing inside it (forced),
    // so the keyboard closes.
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
};

}  // namespace qev
