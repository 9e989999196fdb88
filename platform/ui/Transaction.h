#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "ui/MediaTimingFunction.h"

namespace ui {

// Groups layer changes and animations, as the platform's transactions do.
//
//  - `begin` / `commit` nest. Settings start as the enclosing transaction's
//    (duration 0.25 s, no timing function, actions enabled, outermost).
//  - Inside an explicit transaction, changing an animatable property of a
//    layer that belongs to no view animates it (an implicit action) from the
//    value on screen to the new model value, with the transaction's duration
//    and timing function (the default curve when none is set), added under
//    the property's key path when the transaction commits. Views' own layers
//    animate only inside View::animate blocks.
//  - `setDisableActions(true)` stops implicit actions and view animation
//    blocks from animating anything changed inside the transaction.
//  - Animations added while it is open with a duration of 0 take its
//    duration, and those without a timing function take its function.
//  - The completion block runs once every animation added while the
//    transaction was open (nested transactions and view blocks included) has
//    stopped, finished or removed; when there was none, on the next
//    main-queue turn after `commit`. It never runs inside `commit`.
//  - Settings made outside begin/commit go to an implicit transaction that
//    closes at the end of the current main-queue turn.
//
// Main thread only.
class Transaction {
public:
    Transaction() = delete;

    static void begin();
    // A commit without a matching begin is logged and ignored.
    static void commit();
    // Explicit transactions open now.
    static std::size_t depth();

    static double animationDuration();
    // Finite and >= 0; else std::invalid_argument.
    static void setAnimationDuration(double seconds);
    static std::shared_ptr<MediaTimingFunction> animationTimingFunction();
    static void setAnimationTimingFunction(std::shared_ptr<MediaTimingFunction> function);
    static bool disableActions();
    static void setDisableActions(bool disable);
    // Replaces an earlier block of the same transaction; null clears it. The
    // block must not capture the layers it waits for strongly.
    static void setCompletionBlock(std::function<void()> block);
};

}  // namespace ui
