/*
 * Maps a local time to a value and writes it into a layer by key path. Animation::applyAt handles
 * repeats, autoreverse and fill modes, reducing the time to a position within one forward cycle,
 * which it hands to applyCycle. Basic and keyframe animations ease that position and interpolate
 * there, while a group passes it on to its children's applyAt. Durations left at zero must be
 * filled in by resolveDefaults first, since applyAt writes nothing without one. collectProblems
 * gathers mismatches with the layer as text instead of throwing.
 */
#include "ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "ui/AnimationEngine.h"
#include "ui/AnimationInterpolation.h"
#include "ui/Layer.h"

namespace ui {

namespace {

// Compares the kinds of value, not their contents: a bool does not fit a double.
bool animFitsCurrent(const AnimValue& value, const AnimValue& current) {
    // An absent optional property (no shadow path, no image) reads as none
    // and may be animated to or from a value of its kind.
    return value.index() == current.index() || std::holds_alternative<std::monostate>(value) ||
           std::holds_alternative<std::monostate>(current);
}

}  // namespace

// ---- Animation

Animation::Animation() {
    // Layers only animate once the engine listens to them.
    AnimationEngine::shared();
}

Animation::~Animation() = default;

// Zero is accepted and means "not set": resolveDefaults replaces it.
void Animation::setDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::invalid_argument("Animation: the duration must be a finite number of seconds >= 0");
    }
    duration_ = seconds;
}

void Animation::setBeginTime(double time) {
    if (!std::isfinite(time)) throw std::invalid_argument("Animation: the begin time must be finite");
    beginTime_ = time;
}

// Infinity passes and repeats without end; zero is later treated as one cycle.
void Animation::setRepeatCount(double count) {
    if (std::isnan(count) || count < 0) throw std::invalid_argument("Animation: the repeat count must be >= 0");
    repeatCount_ = count;
}

void Animation::setSpeed(double speed) {
    if (!std::isfinite(speed) || speed < 0) throw std::invalid_argument("Animation: the speed must be finite and >= 0");
    speed_ = speed;
}

// Fills only what was left unset, so calling it again does not override values already in place.
void Animation::resolveDefaults(double duration, const std::shared_ptr<MediaTimingFunction>& timing) {
    if (duration_ <= 0) duration_ = duration;
    if (!timingFunction_ && timing) timingFunction_ = timing;
}

double Animation::activeDuration() const {
    const double cycle = autoreverses_ ? 2 * duration_ : duration_;
    const double count = repeatCount_ > 0 ? repeatCount_ : 1;
    return cycle * count;
}

void Animation::applyAt(Layer& target, double localTime) const {
    const double d = duration_;
    // Also keeps the divisions by the duration in applyCycle away from zero.
    if (!(d > 0)) return;
    const double period = autoreverses_ ? 2 * d : d;
    const double count = repeatCount_ > 0 ? repeatCount_ : 1;
    const double total = period * count;
    const bool fillsBackwards = fillMode_ == FillMode::backwards || fillMode_ == FillMode::both;
    const bool fillsForwards = fillMode_ == FillMode::forwards || fillMode_ == FillMode::both;

    double phase;
    if (localTime < 0) {
        if (!fillsBackwards) return;
        phase = 0;
    } else if (localTime >= total) {
        if (!fillsForwards) return;
        // Where the last (possibly partial) cycle stopped.
        const double fraction = count - std::floor(count);
        // A count of 1.25 with a period of 4 stops at phase 1. A whole count stops at the full
        // period, which under autoreverse folds back to 0, the start value.
        phase = fraction > 0 ? fraction * period : period;
    } else {
        phase = std::fmod(localTime, period);
    }
    // The second half of an autoreversing period runs backwards: with d = 2, local time 7 leaves
    // phase 3, which becomes 1.
    if (autoreverses_ && phase > d) phase = 2 * d - phase;
    applyCycle(target, std::clamp(phase, 0.0, d), d);
}

// Only the linear fallback is clamped here; a timing function's result is passed on as it is.
double Animation::easedFraction(double timeFraction) const {
    return timingFunction_ ? timingFunction_->valueAt(timeFraction) : std::clamp(timeFraction, 0.0, 1.0);
}

void Animation::collectProblems(const Layer&, std::vector<std::string>&) const {}

// ---- PropertyAnimation

void PropertyAnimation::write(Layer& target, const AnimValue& value) const {
    try {
        target.setValueForKey(keyPath_, value);
    } catch (const std::invalid_argument&) {
        // Reported once when the animation was added; the model shows.
    }
}

void PropertyAnimation::checkValue(const char* role, const AnimValue& value, const AnimValue& current,
                                   std::vector<std::string>& problems) const {
    if (animFitsCurrent(value, current)) return;
    problems.push_back(std::string(role) + " of key path '" + keyPath_ + "' is a " + animValueTypeName(value) +
                       " where the layer has a " + animValueTypeName(current));
}

void PropertyAnimation::collectProblems(const Layer& layer, std::vector<std::string>& problems) const {
    if (!layer.valueForKey(keyPath_)) problems.push_back("unknown key path '" + keyPath_ + "'");
}

// ---- BasicAnimation

void BasicAnimation::collectProblems(const Layer& layer, std::vector<std::string>& problems) const {
    auto current = layer.valueForKey(keyPath());
    // Without a current value there is no type to check against, so only the unknown key path is
    // reported.
    if (!current) return PropertyAnimation::collectProblems(layer, problems);
    if (from_) checkValue("the from value", *from_, *current, problems);
    if (to_) checkValue("the to value", *to_, *current, problems);
    if (by_) {
        checkValue("the by value", *by_, *current, problems);
        // Adding the value to itself tests whether its kind supports addition at all.
        if (!addAnimValues(*by_, *by_)) {
            problems.push_back("the by value of key path '" + keyPath() + "' is a " + animValueTypeName(*by_) +
                               ", which cannot be added");
        }
    }
}

double BasicAnimation::progressAt(double timeFraction, double) const {
    return easedFraction(timeFraction);
}

// Ends that are not given come from the target at each call, so it must not still hold this
// animation's previous output. With only a by value of 10 over a base of 5, the end is 15; a
// leftover 8 would make it 18.
void BasicAnimation::applyCycle(Layer& target, double cycleTime, double duration) const {
    auto underneath = target.valueForKey(keyPath());
    if (!underneath) return;
    const AnimValue& base = *underneath;

    AnimValue a = base;
    AnimValue b = base;
    // The order decides which values win: from and to together ignore by. With to 50 and by 10 the
    // start is 40. If the values cannot be combined, both ends become equal and the animation
    // holds still.
    if (from_ && to_) {
        a = *from_;
        b = *to_;
    } else if (from_ && by_) {
        a = *from_;
        b = addAnimValues(*from_, *by_).value_or(*from_);
    } else if (by_ && to_) {
        b = *to_;
        a = subtractAnimValues(*to_, *by_).value_or(*to_);
    } else if (from_) {
        a = *from_;
    } else if (to_) {
        b = *to_;
    } else if (by_) {
        b = addAnimValues(base, *by_).value_or(base);
    }

    const double timeFraction = cycleTime / duration;
    const double progress = progressAt(timeFraction, duration);
    if (auto value = interpolateAnimValues(a, b, progress)) {
        write(target, *value);
    } else {
        // Values that cannot be interpolated switch at the end of the cycle, judged by raw time so
        // that easing cannot move the switch.
        write(target, timeFraction >= 1 ? b : a);
    }
}

// ---- KeyframeAnimation

bool KeyframeAnimation::keyTimesFit() const {
    // Discrete mode may have one extra time, closing the last slot. Times must not decrease and
    // must lie within 0 to 1; equal neighbours are allowed.
    const std::size_t n = values_.size();
    const bool countFits =
        keyTimes_.size() == n || (mode_ == KeyframeCalculationMode::discrete && keyTimes_.size() == n + 1);
    if (!countFits) return false;
    double previous = 0;
    for (double t : keyTimes_) {
        if (!(t >= previous && t <= 1)) return false;  // also NaN
        previous = t;
    }
    return true;
}

// Unfit times fall back to even spacing. Four values start at 0, 0.25, 0.5 and 0.75 in discrete
// mode, and otherwise sit at 0, 1/3, 2/3 and 1. A single value is handled apart to avoid dividing
// by n - 1 = 0.
std::vector<double> KeyframeAnimation::effectiveKeyTimes() const {
    if (!keyTimes_.empty() && keyTimesFit()) return keyTimes_;
    const std::size_t n = values_.size();
    std::vector<double> times;
    if (mode_ == KeyframeCalculationMode::discrete) {
        // n slots of equal length.
        for (std::size_t i = 0; i < n; ++i) times.push_back(static_cast<double>(i) / static_cast<double>(n));
    } else if (n == 1) {
        times.push_back(0);
    } else {
        for (std::size_t i = 0; i < n; ++i) times.push_back(static_cast<double>(i) / static_cast<double>(n - 1));
    }
    return times;
}

std::optional<AnimValue> KeyframeAnimation::valueAtFraction(double fraction) const {
    const std::size_t n = values_.size();
    if (n == 0) return std::nullopt;
    if (n == 1) return values_.front();
    const std::vector<double> times = effectiveKeyTimes();

    if (mode_ == KeyframeCalculationMode::discrete) {
        std::size_t shown = 0;
        // Shows the last value whose time has been reached, or the first value before that. An
        // extra closing time is not read.
        for (std::size_t i = 0; i < n; ++i) {
            if (fraction >= times[i]) shown = i;
        }
        return values_[shown];
    }

    if (fraction <= times.front()) return values_.front();
    if (fraction >= times.back()) return values_.back();
    // Stops at the last segment so that segment + 1 stays a valid index. Times 0, 0.2, 1 at
    // fraction 0.6 give segment 1 and a local position of 0.5. Equal neighbouring times are
    // stepped over, which makes a jump.
    std::size_t segment = 0;
    while (segment + 2 < n && fraction >= times[segment + 1]) ++segment;
    const double span = times[segment + 1] - times[segment];
    double local = span > 0 ? (fraction - times[segment]) / span : 1.0;
    // The list may be shorter than the segments or hold nulls; those segments stay linear.
    if (segment < timingFunctions_.size() && timingFunctions_[segment]) {
        local = timingFunctions_[segment]->valueAt(local);
    }
    if (auto value = interpolateAnimValues(values_[segment], values_[segment + 1], local)) return value;
    return local >= 1 ? values_[segment + 1] : values_[segment];
}

// Easing applies twice: over the whole cycle here, then within the segment.
void KeyframeAnimation::applyCycle(Layer& target, double cycleTime, double duration) const {
    if (auto value = valueAtFraction(easedFraction(cycleTime / duration))) write(target, *value);
}

void KeyframeAnimation::collectProblems(const Layer& layer, std::vector<std::string>& problems) const {
    auto current = layer.valueForKey(keyPath());
    if (!current) return PropertyAnimation::collectProblems(layer, problems);
    if (values_.empty()) problems.push_back("keyframe animation of '" + keyPath() + "' has no values");
    for (const auto& v : values_) checkValue("a keyframe value", v, *current, problems);
    if (!keyTimes_.empty() && !keyTimesFit()) {
        problems.push_back("the key times of '" + keyPath() +
                           "' do not fit the values (count, order or range); the values are spaced evenly");
    }
}

// ---- AnimationGroup

std::shared_ptr<Animation> AnimationGroup::copy() const {
    // The copy constructor shares the child pointers, so each child is copied too; otherwise
    // resolving defaults on the copy would change the original's children.
    auto group = std::make_shared<AnimationGroup>(*this);
    for (auto& child : group->animations_) {
        if (child) child = child->copy();
    }
    return group;
}

void AnimationGroup::resolveDefaults(double duration, const std::shared_ptr<MediaTimingFunction>& timing) {
    // Must come first, because the children inherit the group's resolved duration.
    Animation::resolveDefaults(duration, timing);
    for (auto& child : animations_) {
        // Children keep linear pacing unless they name their own.
        if (child) child->resolveDefaults(this->duration(), nullptr);
    }
}

void AnimationGroup::applyCycle(Layer& target, double cycleTime, double duration) const {
    // The group's own pacing bends the timeline its children run on.
    const double groupTime = timingFunction() ? easedFraction(cycleTime / duration) * duration : cycleTime;
    // Children run in list order on the same target, so a later one reads and overwrites what an
    // earlier one wrote to the same key path.
    for (const auto& child : animations_) {
        // Group time 1.5 with begin time 0.5 and speed 2 gives local time 2. Before its begin time
        // a child gets a negative time, which its fill mode decides on.
        if (child) child->applyAt(target, (groupTime - child->beginTime()) * child->speed());
    }
}

void AnimationGroup::collectProblems(const Layer& layer, std::vector<std::string>& problems) const {
    for (const auto& child : animations_) {
        if (child) child->collectProblems(layer, problems);
    }
}

}  // namespace ui
