#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "dispatch/Cancellable.h"
#include "ui/Label.h"

namespace kits {

// A label that counts a time down on the main queue's clock and shows what
// is left.
//
// The text is the remaining time in whole seconds, rounded down, written in
// `timeFormat()`. The label refreshes every hundredth of a second of the
// count (`refreshInterval`), touching its text only when that text changes,
// so 2.5 s into a 15 s count it reads "00:12" in "mm:ss". It shows the full
// time when the time is set and "00:00" when the count ends.
//
// Follow-ups (`then`) run as the remaining time reaches their target, at
// exactly that moment of the clock; the completion given to `start` runs when
// the count ends. Both run on the main queue. A follow-up belongs to the
// label, not to one count: it runs again in every later count that passes
// its target. A callback must not capture the label strongly (the label
// keeps it); it may restart the count.
//
// Main thread only.
class CountdownLabel : public ui::Label {
public:
    // How a change of the digits would be animated. Kept for the caller; the
    // text changes at once whatever the value.
    enum class AnimationType { none, evaporate, fall, scale, pixelate, sparkle, burn, anvil };

    static constexpr double refreshInterval = 0.01;

    CountdownLabel();
    explicit CountdownLabel(const gfx::Rect& frame);
    ~CountdownLabel() override;

    static std::shared_ptr<CountdownLabel> make(const gfx::Rect& frame = {}) {
        return std::make_shared<CountdownLabel>(frame);
    }

    double countdownTime() const { return countdownTime_; }
    // Seconds. Stops a count in progress (its completion does not run) and
    // shows the full time. Negative or non-finite values throw
    // std::invalid_argument.
    void setCountdownTime(double seconds);

    // Tokens: "HH"/"H" hours, "mm"/"m" minutes, "ss"/"s" seconds (two
    // letters pad to two digits). Without an hour token the minutes count
    // every whole minute; without a minute token the seconds count every
    // second. Other characters are written as they stand. "HH:mm:ss" by
    // default.
    const std::string& timeFormat() const { return timeFormat_; }
    void setTimeFormat(std::string format);

    AnimationType animationType() const { return animationType_; }
    void setAnimationType(AnimationType type) { animationType_ = type; }

    // Starts counting down from the time set (or from the full time again
    // after a count ended). Does nothing while counting; a count of 0 ends
    // on the next main-queue turn. `completion` replaces the previous one.
    void start(std::function<void()> completion = nullptr);
    // Runs `action` when a count reaches `targetTime` seconds left. Only
    // targets below the time left when a count starts are reached in it.
    // A later follow-up for the same target replaces the earlier one.
    // Negative or non-finite targets throw std::invalid_argument.
    void then(double targetTime, std::function<void()> action);

    // True from start until the count ends (or the time is set again).
    bool isCounting() const { return counting_; }
    // True once a count ran to its end, until the time is set or a count starts.
    bool isFinished() const { return finished_; }
    // Seconds left now (the full time before a start, 0 after the end).
    double remainingTime() const;

    // `seconds` (rounded down to whole seconds; negative reads as 0) written
    // in `format`.
    static std::string formatTime(std::string_view format, double seconds);

    std::string className() const override { return "CountdownLabel"; }

private:
    void showTime(double remaining);
    void scheduleNext();
    void tick();

    double countdownTime_ = 0;
    std::string timeFormat_ = "HH:mm:ss";
    AnimationType animationType_ = AnimationType::none;

    bool counting_ = false;
    bool finished_ = false;
    double startedAt_ = 0;
    // Time left when the current count started.
    double startRemaining_ = 0;
    // Whole seconds on display during a count.
    long long shownSeconds_ = -1;
    // Bumped by every start and stop so that a stale tick does nothing.
    unsigned long long generation_ = 0;
    std::function<void()> completion_;
    // Target -> action, largest target (first reached) first.
    std::map<double, std::function<void()>, std::greater<>> followUps_;
    // Targets still ahead in the current count.
    std::set<double, std::greater<>> pending_;
    dispatch::Cancellable timer_;
};

}  // namespace kits
