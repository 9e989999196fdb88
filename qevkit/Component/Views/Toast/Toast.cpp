#include "Component/Views/Toast/Toast.h"

#include <cmath>
#include <stdexcept>

#include "Component/Views/Toast/ToastQueue.h"
#include "Component/Views/Toast/ToastWindow.h"
#include "dispatch/MainQueue.h"
#include "ui/Accessibility.h"
#include "ui/ViewAnimation.h"

namespace qev {

namespace {
constexpr double kFadeDuration = 0.5;
}

namespace {
// The hold is a delay on the main queue, which takes finite times only:
// refused here, where the caller sees it, rather than on the main queue
// once the toast is shown.
double checkedDuration(double duration) {
    if (!std::isfinite(duration)) throw std::invalid_argument("Toast: the duration must be a finite number of seconds");
    return duration;
}
}  // namespace

Toast::Toast(std::optional<std::string> text, double delay, double duration)
    : delay_(delay), duration_(checkedDuration(duration)), view_(ToastView::make()) {
    setText(std::move(text));
}

Toast::Toast(std::optional<gfx::AttributedString> attributedText, double delay, double duration)
    : delay_(delay), duration_(checkedDuration(duration)), view_(ToastView::make()) {
    setAttributedText(std::move(attributedText));
}

void Toast::setDuration(double duration) {
    duration_ = checkedDuration(duration);
}

Toast::~Toast() = default;

std::shared_ptr<Toast> Toast::makeText(std::optional<std::string> text, double delay, double duration) {
    return std::make_shared<Toast>(std::move(text), delay, duration);
}

void Toast::show() {
    ToastQueue::default_().add(std::static_pointer_cast<Toast>(shared_from_this()));
}

void Toast::start() {
    if (isFinished() || isCancelled() || isExecuting()) return;
    if (dispatch::MainQueue::onMainThread()) {
        main();
        return;
    }
    std::weak_ptr<Operation> weakSelf = weak_from_this();
    dispatch::MainQueue::shared().async([weakSelf] {
        if (auto self = weakSelf.lock()) self->start();
    });
}

void Toast::main() {
    setExecuting(true);
    auto self = std::static_pointer_cast<Toast>(shared_from_this());
    dispatch::MainQueue::shared().async([self] {
        // Cancelled in between: nothing to show.
        if (self->isCancelled()) return;
        const auto view = self->view_;
        view->setAlpha(0);
        ToastWindow::shared().addSubview(view);
        // Asked once it is in a window, so that window's pass lays it out.
        view->setNeedsLayout();
        ui::View::animate(
            kFadeDuration, self->delay_, ui::AnimationOptions::beginFromCurrentState, [view] { view->setAlpha(1); },
            [self, view](bool) {
                if (ToastQueue::default_().isSupportAccessibility()) ui::Accessibility::postAnnouncement(view->text());
                // The hold: the queue stays busy for `duration`.
                dispatch::MainQueue::shared().asyncAfter(self->duration_, [self, view] {
                    self->finish();
                    ui::View::animate(
                        kFadeDuration, [view] { view->setAlpha(0); }, [view](bool) { view->removeFromSuperview(); });
                });
            });
    });
}

void Toast::finish() {
    setExecuting(false);
    setFinished(true);
}

void Toast::cancel() {
    dispatch::Operation::cancel();
    finish();
    view_->removeFromSuperview();
}

}  // namespace qev
