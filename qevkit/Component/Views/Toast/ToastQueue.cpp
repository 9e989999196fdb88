/*
 * Wraps an operation queue limited to one operation, so a toast waits until the one before it has
 * finished. Additions are moved to the main thread before they read the settings or touch the
 * queue.
 */
#include "Component/Views/Toast/ToastQueue.h"

#include "dispatch/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "ui/Application.h"

namespace qev {

ToastQueue::ToastQueue() : queue_(dispatch::OperationQueue::make()) {
    queue_->setMaxConcurrentOperationCount(1);
}

ToastQueue& ToastQueue::default_() {
    static ToastQueue* queue = [] {
        auto* made = new ToastQueue();
        // Never removed: the default queue lives as long as the process.
        foundation::NotificationCenter::defaultCenter().addObserver(
            ui::Application::deviceOrientationDidChangeNotification,
            [made](const foundation::Notification&) { made->deviceOrientationDidChange(); });
        return made;
    }();
    return *queue;
}

std::shared_ptr<Toast> ToastQueue::currentToast() const {
    // Cancelled and finished operations may still be listed, so they are passed over.
    for (const auto& operation : queue_->operations()) {
        if (operation->isCancelled() || operation->isFinished()) continue;
        return std::dynamic_pointer_cast<Toast>(operation);
    }
    return nullptr;
}

void ToastQueue::add(const std::shared_ptr<Toast>& toast) {
    if (!toast) return;
    if (!dispatch::MainQueue::onMainThread()) {
        // The closure shares ownership of the toast but holds the queue by raw pointer: a queue
        // other than the default must outlive this hop.
        dispatch::MainQueue::shared().async([this, toast] { add(toast); });
        return;
    }
    // Cancelling comes before adding, otherwise the new toast would be cancelled too.
    if (!isQueueEnabled_) cancelAll();
    queue_->addOperation(toast);
}

void ToastQueue::cancelAll() {
    queue_->cancelAllOperations();
}

void ToastQueue::deviceOrientationDidChange() {
    const auto operations = queue_->operations();
    if (operations.empty()) return;
    if (auto toast = std::dynamic_pointer_cast<Toast>(operations.front())) toast->view()->setNeedsLayout();
}

}  // namespace qev
