#pragma once

#include <memory>

#include "Component/Views/Toast/Toast.h"
#include "dispatch/OperationQueue.h"

namespace qev {

// Runs toasts one at a time, in the order they were added.
//
// `isQueueEnabled` off: each add first cancels every toast in the queue
// (the one on screen vanishes, the waiting ones are dropped) and the new one
// runs next. `isSupportAccessibility` on (the default): each toast is
// announced (ui::Accessibility) as its fade-in ends.
//
// A change of the device's orientation lays the first toast of the queue
// out again. add() may be called from any thread; it hops to the main
// queue. The default queue is made on first use and never destroyed.
class ToastQueue {
public:
    ToastQueue();

    static ToastQueue& default_();

    // The first toast of the queue that is neither cancelled nor finished.
    std::shared_ptr<Toast> currentToast() const;
    bool isSupportAccessibility() const { return isSupportAccessibility_; }
    void setIsSupportAccessibility(bool supported) { isSupportAccessibility_ = supported; }
    bool isQueueEnabled() const { return isQueueEnabled_; }
    void setIsQueueEnabled(bool enabled) { isQueueEnabled_ = enabled; }

    void add(const std::shared_ptr<Toast>& toast);
    void cancelAll();

private:
    void deviceOrientationDidChange();

    const std::shared_ptr<dispatch::OperationQueue> queue_;
    bool isSupportAccessibility_ = true;
    bool isQueueEnabled_ = true;
};

}  // namespace qev
