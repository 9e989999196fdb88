#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dispatch/Cancellable.h"

namespace dispatch {

using Work = std::function<void()>;

// Something that runs work: the main queue, a labelled serial queue or the
// concurrent background queue. Executors are held by shared_ptr so that a
// timer outliving its queue drops its work instead of touching freed memory.
class Executor : public std::enable_shared_from_this<Executor> {
public:
    virtual ~Executor() = default;

    virtual void async(Work work) = 0;
    virtual std::string label() const = 0;

    // Runs `work` on this executor after `delay` seconds of the main queue's
    // clock. Under the virtual clock the delay sits on the main queue's
    // timeline, so background delays are as deterministic as main ones.
    Cancellable asyncAfter(double delay, Work work);

    // Repeats `work` every `interval` seconds (first run after `interval`)
    // until the returned handle is cancelled.
    Cancellable scheduleRepeating(double interval, Work work);

    // True when called from a thread that runs this executor's work.
    virtual bool isCurrent() const = 0;
};

}  // namespace dispatch
