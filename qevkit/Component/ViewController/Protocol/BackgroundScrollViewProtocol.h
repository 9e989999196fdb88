#pragma once

#include <functional>
#include <memory>

#include "Component/ViewController/Base/PartBaseProtocols.h"
#include "ui/ScrollView.h"

namespace qev {

// The scroll background part: a scroll view between the top of the safe
// area and the bottom logo strip (or the screen's bottom), which the other
// parts use as their container in their scroll variants, and whose content
// height follows its content after every layout pass.
//
// The screen (a view controller) derives from this; the composition
// defaults run it before any other part. `_backgroundScrollView` may be set
// before the view loads: the part then only adds it. The actions hold the
// screen strongly and are meant to be run at once.
class BackgroundScrollViewProtocol : public virtual BottomViewHolder {
public:
    virtual ~BackgroundScrollViewProtocol() = default;

    // Creates an AutoContentSetScrollView when `_backgroundScrollView` is
    // empty, then adds it to the screen's view.
    virtual std::function<void()> addBackgroundScrollView();
    // Top on the view's safe-area top, bottom on the logo strip's top (the
    // view's bottom without a strip), left and right on the view's.
    virtual std::function<void()> makeBackgroundScrollViewConstraints();
    // 0.1 s later on the main queue, sizes an AutoContentSetScrollView's
    // content to its subviews plus 10, or plus 90 when the application's
    // first window has no bottom safe-area inset (or there is no window),
    // plus the height that controls in front of its lower half (Next) cover,
    // so its last field can be scrolled above them. A plain scroll view is
    // left alone. Queued anew on every layout pass.
    virtual std::function<void()> makeContentSize();

    std::shared_ptr<ui::ScrollView> _backgroundScrollView;
};

}  // namespace qev
