#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/Toast/ToastView.h"
#include "dispatch/OperationQueue.h"
#include "gfx/AttributedString.h"

namespace qev {

// One shown text, as an operation of a toast queue: once started (on the
// main queue) its view goes into the toast window invisible, waits `delay`,
// fades in over 0.5 s (and is announced to assistive technologies when the
// default queue says so), stays `duration` seconds, then finishes (the
// queue may start the next toast) and fades out over 0.5 s, after which the
// view leaves its window.
//
// Cancelling finishes it at once and takes the view away without a fade;
// a toast cancelled before it started never shows. A toast runs once.
//
// The steps of the cycle hold the toast until its fade-out ends; the toast
// holds its view. show() may be called from any thread: the queue's work
// happens on the main queue. A duration that is not a finite number is
// refused (std::invalid_argument), made or set.
class Toast : public dispatch::Operation {
public:
    Toast(std::optional<std::string> text, double delay = 0, double duration = 2.0);
    Toast(std::optional<gfx::AttributedString> attributedText, double delay, double duration);
    ~Toast() override;

    static std::shared_ptr<Toast> makeText(std::string text) { return makeText(std::move(text), 0, 2.0); }
    static std::shared_ptr<Toast> makeText(std::string text, double duration) {
        return makeText(std::move(text), 0, duration);
    }
    static std::shared_ptr<Toast> makeText(std::optional<std::string> text, double delay, double duration);

    std::optional<std::string> text() const { return view_->text(); }
    void setText(std::optional<std::string> text) { view_->setText(std::move(text)); }
    std::optional<gfx::AttributedString> attributedText() const { return view_->attributedText(); }
    void setAttributedText(std::optional<gfx::AttributedString> text) { view_->setAttributedText(std::move(text)); }
    double delay() const { return delay_; }
    void setDelay(double delay) { delay_ = delay; }
    double duration() const { return duration_; }
    // Throws std::invalid_argument for a duration that is not a finite
    // number (the main queue refuses such a delay); the toast keeps its own.
    void setDuration(double duration);
    const std::shared_ptr<ToastView>& view() const { return view_; }
    void setView(std::shared_ptr<ToastView> view) { view_ = std::move(view); }

    // Hands the toast to ToastQueue::default_().
    void show();
    // Not executing, finished.
    void finish();

    // ---- dispatch::Operation
    void start() override;
    void main() override;
    void cancel() override;

private:
    double delay_;
    double duration_;
    std::shared_ptr<ToastView> view_;
};

}  // namespace qev
