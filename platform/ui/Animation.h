#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AnimValue.h"
#include "ui/MediaTimingFunction.h"

namespace ui {

class Layer;
class Animation;

// What an animation shows outside its active time: before its begin
// (backwards), after its end (forwards), both, or nothing (removed: the
// layer's model value shows).
enum class FillMode { removed, forwards, backwards, both };

// Told when an animation stops. Animations refer to their delegate weakly.
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    // `finished` is true when the animation ran to its end, false when it was
    // removed first (removeAnimation, removeAllAnimations, replaced by
    // another under its key, or its layer went away).
    virtual void animationDidStop(const Animation& animation, bool finished) = 0;
};

// The base of layer animations: the timing every kind shares.
//
// An animation is a description; `Layer::add(animation, key)` starts it.
// The engine (ui/AnimationEngine.h) takes a copy when it is added, so
// changing an animation afterwards affects later additions only. The same
// object may be added to several layers; each addition runs and stops on
// its own and calls the delegate and completion once.
//
// Time (seconds on the main queue's clock):
//  - `beginTime` 0 starts the animation when it is added; a positive value is
//    the moment on the main queue's clock (now + delay). Inside a group it is
//    the offset from the group's start.
//  - `duration` 0 takes the enclosing transaction's animation duration
//    (0.25 s outside one); inside a group, the group's duration.
//  - one cycle lasts `duration`, twice that with `autoreverses`; it runs
//    `repeatCount` times (0 counts as once; fractions and infinity allowed);
//    `speed` scales the local time (2 runs twice as fast, 0 holds it).
//  - it completes at begin + active duration / speed, on the main queue;
//    with `isRemovedOnCompletion` (the default) it then leaves the layer.
//
// Main thread only.
class Animation {
public:
    virtual ~Animation();

    // Seconds, finite and >= 0; else std::invalid_argument.
    double duration() const { return duration_; }
    void setDuration(double seconds);
    // Finite; else std::invalid_argument.
    double beginTime() const { return beginTime_; }
    void setBeginTime(double time);
    // Null: linear pacing (or the enclosing transaction's function).
    const std::shared_ptr<MediaTimingFunction>& timingFunction() const { return timingFunction_; }
    void setTimingFunction(std::shared_ptr<MediaTimingFunction> function) { timingFunction_ = std::move(function); }
    FillMode fillMode() const { return fillMode_; }
    void setFillMode(FillMode mode) { fillMode_ = mode; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    // >= 0 (infinity allowed); NaN or negative: std::invalid_argument.
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double count);
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
    // Finite and >= 0; else std::invalid_argument.
    double speed() const { return speed_; }
    void setSpeed(double speed);

    std::shared_ptr<AnimationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AnimationDelegate> delegate) { delegate_ = std::move(delegate); }
    // Called with the finished flag after the delegate. It must not capture
    // the layer it animates strongly.
    const std::function<void(bool)>& completion() const { return completion_; }
    void setCompletion(std::function<void(bool)> completion) { completion_ = std::move(completion); }

    // ---- for the engine
    // A deep copy (groups copy their children).
    virtual std::shared_ptr<Animation> copy() const = 0;
    // Fills in what was left to the context: a zero duration becomes
    // `duration`, a missing timing function `timing` (if any).
    virtual void resolveDefaults(double duration, const std::shared_ptr<MediaTimingFunction>& timing);
    // Local seconds from begin to end (before `speed`): duration x (2 when
    // autoreversing) x repeat count. Infinite when repeating forever.
    double activeDuration() const;
    // Writes this animation's values into `target` (a presentation copy) at
    // `localTime` seconds since its begin (already scaled by speed), honouring
    // fill mode, repeats and autoreversing. Writes nothing when the
    // animation has no effect then.
    void applyAt(Layer& target, double localTime) const;
    // Describes, one line each, why this animation cannot act on `layer`
    // (unknown key path, values of the wrong kind). Empty when it can.
    virtual void collectProblems(const Layer& layer, std::vector<std::string>& problems) const;

protected:
    Animation();
    Animation(const Animation&) = default;
    Animation& operator=(const Animation&) = default;

    // Writes the values at `cycleTime` seconds into one cycle of `duration`.
    virtual void applyCycle(Layer& target, double cycleTime, double duration) const = 0;
    // The fraction of the change at `timeFraction` of a cycle: the timing
    // function's value, linear without one.
    double easedFraction(double timeFraction) const;

private:
    double duration_ = 0;
    double beginTime_ = 0;
    std::shared_ptr<MediaTimingFunction> timingFunction_;
    FillMode fillMode_ = FillMode::removed;
    bool removedOnCompletion_ = true;
    double repeatCount_ = 0;
    bool autoreverses_ = false;
    double speed_ = 1;
    std::weak_ptr<AnimationDelegate> delegate_;
    std::function<void(bool)> completion_;
};

// An animation of one key path ("opacity", "position.x", "strokeEnd"; see
// Layer::valueForKey).
class PropertyAnimation : public Animation {
public:
    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }

    void collectProblems(const Layer& layer, std::vector<std::string>& problems) const override;

protected:
    explicit PropertyAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}
    PropertyAnimation(const PropertyAnimation&) = default;

    // Writes `value` for the key path; a value of the wrong kind is skipped
    // (it was reported when the animation was added).
    void write(Layer& target, const AnimValue& value) const;
    // Checks that `value` can go to the key path whose current value is
    // `current`.
    void checkValue(const char* role, const AnimValue& value, const AnimValue& current,
                    std::vector<std::string>& problems) const;

private:
    std::string keyPath_;
};

// From one value to another. The ends come from whichever values are set:
// from + to; from + by (to = from + by); by + to (from = to - by); from
// alone (to the value underneath: the model or earlier animations); to
// alone (from the value underneath); by alone (underneath to underneath +
// by). Values that cannot be interpolated switch at the end of the cycle.
class BasicAnimation : public PropertyAnimation {
public:
    explicit BasicAnimation(std::string keyPath = {}) : PropertyAnimation(std::move(keyPath)) {}
    static std::shared_ptr<BasicAnimation> make(std::string keyPath) {
        return std::make_shared<BasicAnimation>(std::move(keyPath));
    }

    const std::optional<AnimValue>& fromValue() const { return from_; }
    void setFromValue(std::optional<AnimValue> value) { from_ = std::move(value); }
    const std::optional<AnimValue>& toValue() const { return to_; }
    void setToValue(std::optional<AnimValue> value) { to_ = std::move(value); }
    const std::optional<AnimValue>& byValue() const { return by_; }
    void setByValue(std::optional<AnimValue> value) { by_ = std::move(value); }

    std::shared_ptr<Animation> copy() const override { return std::make_shared<BasicAnimation>(*this); }
    void collectProblems(const Layer& layer, std::vector<std::string>& problems) const override;

protected:
    void applyCycle(Layer& target, double cycleTime, double duration) const override;
    // The fraction of the change at `timeFraction` of a cycle lasting
    // `duration` seconds. Springs override it.
    virtual double progressAt(double timeFraction, double duration) const;

private:
    std::optional<AnimValue> from_;
    std::optional<AnimValue> to_;
    std::optional<AnimValue> by_;
};

// How a keyframe animation moves between its values.
enum class KeyframeCalculationMode {
    linear,    // interpolates between neighbouring values
    discrete,  // holds each value until the next key time
    paced,     // treated as linear
};

// Through a list of values at given fractions of the duration.
//
// `keyTimes` (0...1, non-decreasing) gives each value's moment; empty spaces
// the values evenly. In discrete mode value i shows from keyTimes[i] until
// keyTimes[i + 1] (a list one longer than the values marks the end of the
// last one too). `timingFunctions` pace the segments between neighbouring
// values (one per segment; a shorter list leaves the rest linear), after the
// animation's own timing function maps the overall time. Key times that do
// not fit the values are ignored (even spacing), with a warning when the
// animation is added.
class KeyframeAnimation : public PropertyAnimation {
public:
    explicit KeyframeAnimation(std::string keyPath = {}) : PropertyAnimation(std::move(keyPath)) {}
    static std::shared_ptr<KeyframeAnimation> make(std::string keyPath) {
        return std::make_shared<KeyframeAnimation>(std::move(keyPath));
    }

    const std::vector<AnimValue>& values() const { return values_; }
    void setValues(std::vector<AnimValue> values) { values_ = std::move(values); }
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> keyTimes) { keyTimes_ = std::move(keyTimes); }
    const std::vector<std::shared_ptr<MediaTimingFunction>>& timingFunctions() const { return timingFunctions_; }
    void setTimingFunctions(std::vector<std::shared_ptr<MediaTimingFunction>> functions) {
        timingFunctions_ = std::move(functions);
    }
    KeyframeCalculationMode calculationMode() const { return mode_; }
    void setCalculationMode(KeyframeCalculationMode mode) { mode_ = mode; }

    std::shared_ptr<Animation> copy() const override { return std::make_shared<KeyframeAnimation>(*this); }
    void collectProblems(const Layer& layer, std::vector<std::string>& problems) const override;

    // The value at `fraction` (0...1, already paced by the animation's own
    // timing function); none without values.
    std::optional<AnimValue> valueAtFraction(double fraction) const;

protected:
    void applyCycle(Layer& target, double cycleTime, double duration) const override;

private:
    // The key times in use: the given ones when they fit, else even spacing.
    std::vector<double> effectiveKeyTimes() const;
    bool keyTimesFit() const;

    std::vector<AnimValue> values_;
    std::vector<double> keyTimes_;
    std::vector<std::shared_ptr<MediaTimingFunction>> timingFunctions_;
    KeyframeCalculationMode mode_ = KeyframeCalculationMode::linear;
};

// Several animations on one timeline. Each child's begin time is its offset
// from the group's start; a child without a duration lasts as long as the
// group. The group's timing (repeat, autoreverse, speed, its timing
// function, fill) applies to the whole timeline; children's delegates and
// completions are not called. Each child's own fill mode decides what it
// shows outside its own part of the timeline, also when the group fills.
class AnimationGroup : public Animation {
public:
    AnimationGroup() = default;
    static std::shared_ptr<AnimationGroup> make() { return std::make_shared<AnimationGroup>(); }

    const std::vector<std::shared_ptr<Animation>>& animations() const { return animations_; }
    void setAnimations(std::vector<std::shared_ptr<Animation>> animations) { animations_ = std::move(animations); }

    std::shared_ptr<Animation> copy() const override;
    void resolveDefaults(double duration, const std::shared_ptr<MediaTimingFunction>& timing) override;
    void collectProblems(const Layer& layer, std::vector<std::string>& problems) const override;

protected:
    void applyCycle(Layer& target, double cycleTime, double duration) const override;

private:
    std::vector<std::shared_ptr<Animation>> animations_;
};

// The kinds of whole-view transition `View::transition` runs.
enum class TransitionType {
    none,
    crossDissolve,
    flipFromLeft,
    flipFromRight,
    flipFromTop,
    flipFromBottom,
    curlUp,
    curlDown
};

// A transition of a layer's whole content (old look to new look) over its
// duration. It changes no property: the model is already final; a renderer
// may read the progress to blend the two looks.
class TransitionAnimation : public Animation {
public:
    explicit TransitionAnimation(TransitionType type = TransitionType::crossDissolve) : type_(type) {}
    static std::shared_ptr<TransitionAnimation> make(TransitionType type) {
        return std::make_shared<TransitionAnimation>(type);
    }

    TransitionType type() const { return type_; }
    void setType(TransitionType type) { type_ = type; }

    std::shared_ptr<Animation> copy() const override { return std::make_shared<TransitionAnimation>(*this); }

protected:
    void applyCycle(Layer&, double, double) const override {}

private:
    TransitionType type_;
};

}  // namespace ui
