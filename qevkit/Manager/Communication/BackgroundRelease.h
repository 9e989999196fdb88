#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "dispatch/WorkerQueue.h"

namespace qev {

// Hands `value` to the background queue, where it is destroyed once the
// queue gets to it. A server answer may hold a large tree of values, and
// freeing it where it was delivered (the main queue) would stall the screen
// for as long as the free takes.
// The queue's thread destroys the work after running it, and with it the
// last owner of what the work holds.
// When no thread can start for the queue, `value` is freed here: this runs
// in destructors, where a throw would end the process.
template <class T>
void releaseInBackground(std::shared_ptr<T> value) noexcept {
    try {
        dispatch::ConcurrentQueue::background()->async([held = std::move(value)] { (void)held; });
    } catch (...) {
    }
}

template <class T>
void releaseInBackground(T&& value) {
    // Held by a shared pointer so that move-only values fit in the queue's
    // work, which must be copyable.
    releaseInBackground(std::make_shared<std::remove_cvref_t<T>>(std::forward<T>(value)));
}

}  // namespace qev
