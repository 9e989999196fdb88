/*
 * Runs a count as a chain of one-shot timers on the main queue: `start` notes the clock,
 * `scheduleNext` arms a timer for the next moment something happens, and `tick` shows the time,
 * runs what is due and arms the next one. The time left is worked out from the clock reading at
 * the start, not summed tick by tick, so a late timer adds no drift. `generation_` ties a timer
 * and a round of callbacks to the count they belong to.
 */
#include "kits/CountdownLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

#include "dispatch/MainQueue.h"

namespace kits {

namespace {

// Clock readings and sums of them are a few ulps off the exact moment.
constexpr double countdownSlack = 1e-9;

double countdownNow() {
    return dispatch::MainQueue::shared().now();
}

long long countdownWholeSeconds(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, gives 0 as well.
    if (!(seconds > 0)) return 0;
    // With the slack, 11.9999999995 reads as 12 instead of dropping to 11.
    return static_cast<long long>(std::floor(seconds + countdownSlack));
}

std::string countdownNumber(long long value, bool padded) {
    std::string digits = std::to_string(value);
    if (padded && digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return digits;
}

}  // namespace

CountdownLabel::CountdownLabel() : CountdownLabel(gfx::Rect{}) {}

CountdownLabel::CountdownLabel(const gfx::Rect& frame) : Label(frame) {}

CountdownLabel::~CountdownLabel() {
    timer_.cancel();
}

std::string CountdownLabel::formatTime(std::string_view format, double seconds) {
    const long long total = countdownWholeSeconds(seconds);
    // Looked up before the loop, since what a token shows depends on the others wherever they
    // stand: 3725 s is "62:05" in "mm:ss" but "01:02:05" in "HH:mm:ss".
    const bool hasHours = format.find('H') != std::string_view::npos;
    const bool hasMinutes = format.find('m') != std::string_view::npos;
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        char c = format[i];
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        // A longer run is still one token, padded to two digits: "sss" writes 5 as "05".
        bool padded = run >= 2;
        switch (c) {
            case 'H':
                out += countdownNumber(total / 3600, padded);
                break;
            case 'm':
                out += countdownNumber(hasHours ? total % 3600 / 60 : total / 60, padded);
                break;
            case 's':
                out += countdownNumber(hasMinutes || hasHours ? total % 60 : total, padded);
                break;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

void CountdownLabel::setCountdownTime(double seconds) {
    // Checked before anything changes, so a throw leaves a running count as it was.
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::invalid_argument("CountdownLabel: the countdown time must be finite and not negative");
    }
    timer_.cancel();
    // Cancelling is not enough when a callback calls this: `tick` compares the generation after
    // each follow-up to know it must stop.
    ++generation_;
    counting_ = false;
    finished_ = false;
    pending_.clear();
    countdownTime_ = seconds;
    startRemaining_ = seconds;
    showTime(seconds);
}

void CountdownLabel::setTimeFormat(std::string format) {
    timeFormat_ = std::move(format);
    // Still -1 before the first time is shown, in which case only the format is stored.
    if (shownSeconds_ >= 0) setText(formatTime(timeFormat_, static_cast<double>(shownSeconds_)));
}

double CountdownLabel::remainingTime() const {
    if (!counting_) return finished_ ? 0 : startRemaining_;
    // The clock may be past the end before the last tick has run, hence the floor at 0.
    return std::max(0.0, startRemaining_ - (countdownNow() - startedAt_));
}

void CountdownLabel::start(std::function<void()> completion) {
    if (counting_) return;
    completion_ = std::move(completion);
    if (finished_) startRemaining_ = countdownTime_;
    finished_ = false;
    counting_ = true;
    ++generation_;
    startedAt_ = countdownNow();
    pending_.clear();
    for (const auto& [target, action] : followUps_) {
        // Strictly below: a 15 s count does not run a follow-up set for 15.
        if (target < startRemaining_) pending_.insert(target);
    }
    // Must come before `scheduleNext`, which works from `shownSeconds_`.
    showTime(startRemaining_);
    scheduleNext();
}

void CountdownLabel::then(double targetTime, std::function<void()> action) {
    if (!std::isfinite(targetTime) || targetTime < 0) {
        throw std::invalid_argument("CountdownLabel: a follow-up's target time must be finite and not negative");
    }
    followUps_[targetTime] = std::move(action);
    if (counting_ && targetTime < remainingTime()) {
        pending_.insert(targetTime);
        // The new target may come before the moment the timer is armed for.
        scheduleNext();
    }
}

void CountdownLabel::showTime(double remaining) {
    shownSeconds_ = countdownWholeSeconds(remaining);
    std::string shown = formatTime(timeFormat_, static_cast<double>(shownSeconds_));
    if (!text() || *text() != shown) setText(std::move(shown));
}

void CountdownLabel::scheduleNext() {
    timer_.cancel();
    if (!counting_) return;
    const double now = countdownNow();
    const double end = startedAt_ + startRemaining_;
    double next = end;
    // The first refresh of the count's grid at which fewer whole seconds are left.
    if (shownSeconds_ > 0) {
        // In a 15 s count showing 12, 3 s make 300 steps; one more gives 3.01 s, where 11.99 s are
        // left and the text turns to 11.
        double steps =
            std::floor((startRemaining_ - static_cast<double>(shownSeconds_)) / refreshInterval + countdownSlack) + 1;
        // Never a refresh that is already past: rounding could land on this one.
        double passed = std::floor((now - startedAt_) / refreshInterval + countdownSlack);
        next = std::min(next, startedAt_ + std::max(steps, passed + 1) * refreshInterval);
    }
    if (!pending_.empty()) next = std::min(next, startedAt_ + (startRemaining_ - *pending_.begin()));
    std::weak_ptr<View> weak = weak_from_this();
    const auto generation = generation_;
    timer_ = dispatch::MainQueue::shared().asyncAfter(std::max(0.0, next - now), [weak, generation] {
        auto self = std::static_pointer_cast<CountdownLabel>(weak.lock());
        if (self && self->generation_ == generation) self->tick();
    });
}

void CountdownLabel::tick() {
    const double elapsed = countdownNow() - startedAt_;
    double remaining = startRemaining_ - elapsed;
    const bool ended = remaining <= countdownSlack;
    // Exactly 0, so that the loop below also takes a target of 0.
    if (ended) remaining = 0;
    showTime(remaining);

    // Follow-ups that are due, in the order the count reaches them. Each may
    // free or restart the label.
    std::vector<std::function<void()>> due;
    // A late tick can pass several targets; it takes them all, largest first.
    while (!pending_.empty() && remaining <= *pending_.begin() + countdownSlack) {
        auto found = followUps_.find(*pending_.begin());
        pending_.erase(pending_.begin());
        // Copied, not moved, because the action stays in `followUps_` for later counts.
        if (found != followUps_.end() && found->second) due.push_back(found->second);
    }
    std::function<void()> completion;
    if (ended) {
        // The state is settled before any callback runs, so that one calling `start` finds the
        // count over and begins again from the full time.
        counting_ = false;
        finished_ = true;
        ++generation_;
        completion = std::move(completion_);
        completion_ = nullptr;
    }
    // The timer's closure holds the label while this runs; a callback that
    // restarts or stops the count ends this round.
    const auto afterState = generation_;
    for (auto& action : due) {
        action();
        if (generation_ != afterState) return;
    }
    if (completion) {
        completion();
        return;
    }
    // After a count that ended without a completion this arms nothing, as `counting_` is false.
    scheduleNext();
}

}  // namespace kits
