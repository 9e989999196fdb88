#pragma once

#include <memory>

#include "rx/Observable.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace ui {

// Gesture streams on any view (see ui/ControlRx.h for the wrappers of
// controls' own events): a control or cell that is no Control turns taps
// into events with these.

// Whether the recogniser of a stream recognises together with the other
// recognisers of the same touch. `never` lets the arbitration of the event
// system decide: of several that could recognise a touch, the deepest
// view's wins.
enum class SimultaneousRecognitionPolicy { always, never };

// The taps recognised on `view` or inside it. Each subscription attaches a
// tap recogniser of its own to the view and takes it off again when it
// ends; nothing is attached while nobody listens. Emits the recogniser
// each time it recognises (its ended state). The view is held weakly: once
// it is gone the stream completes at subscription and a running
// subscription emits nothing more. Main thread only.
rx::Observable<std::shared_ptr<TapGestureRecognizer>> tapGesture(
    const std::shared_ptr<View>& view, SimultaneousRecognitionPolicy policy = SimultaneousRecognitionPolicy::always);

}  // namespace ui
