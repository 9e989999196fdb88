/*
 * Turns the View animation calls into work for the shared AnimationEngine, which holds the
 * animations-enabled switch and runs the blocks. The animate, animateKeyframes and transition
 * calls first clean the duration and then read that switch. With a duration of 0 or animations
 * off, the changes run unanimated and the completion is queued with true. Otherwise animate and
 * animateKeyframes pack their arguments into a ViewAnimationBlock for runBlock, while transition
 * goes to runTransition. No state is kept here.
 */
#include "ui/ViewAnimation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "ui/AnimationEngine.h"

namespace ui {

namespace {

// Durations and delays that are not a usable number of seconds count as 0.
double viewAnimSeconds(double value) {
    // The sign test alone is not enough, because infinity is greater than 0. So 0.3 stays 0.3,
    // while -1, NaN and infinity become 0.
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

void viewAnimCompleteNextTurn(std::function<void(bool)> completion) {
    // Calling an empty std::function throws, so a missing completion is dropped here and not
    // queued.
    if (!completion) return;
    // Queued and not called directly, so that the completion runs after animate has returned, the
    // same order as with a real animation.
    dispatch::MainQueue::shared().async([completion = std::move(completion)] { completion(true); });
}

TransitionType viewAnimTransitionType(AnimationOptions options) {
    // The transition is a number in a field of several bits, so the field is cut out and compared
    // whole. For curveLinear | transitionCurlUp, which is (3 << 16) | (3 << 20), the mask leaves 3
    // << 20. Testing with & would also match transitionFlipFromLeft (1 << 20), which shares a bit
    // with it.
    switch (animationTransition(options)) {
        case AnimationOptions::transitionFlipFromLeft:
            return TransitionType::flipFromLeft;
        case AnimationOptions::transitionFlipFromRight:
            return TransitionType::flipFromRight;
        case AnimationOptions::transitionCurlUp:
            return TransitionType::curlUp;
        case AnimationOptions::transitionCurlDown:
            return TransitionType::curlDown;
        case AnimationOptions::transitionCrossDissolve:
            return TransitionType::crossDissolve;
        case AnimationOptions::transitionFlipFromTop:
            return TransitionType::flipFromTop;
        case AnimationOptions::transitionFlipFromBottom:
            return TransitionType::flipFromBottom;
        // Takes transitionNone and the field values 8 to 15, which have no name.
        default:
            return TransitionType::none;
    }
}

// Expects a duration that the caller has already cleaned and found to be above 0; only the delay
// is cleaned here. The kind stays at the block's default, which the spring overload replaces.
ViewAnimationBlock viewAnimBlock(double duration, double delay, AnimationOptions options) {
    ViewAnimationBlock block;
    block.duration = duration;
    block.delay = viewAnimSeconds(delay);
    block.curve = timingFunctionForCurve(options);
    block.beginFromCurrentState = options & AnimationOptions::beginFromCurrentState;
    block.repeat = options & AnimationOptions::repeat;
    block.autoreverse = options & AnimationOptions::autoreverse;
    block.allowUserInteraction = options & AnimationOptions::allowUserInteraction;
    block.layoutSubviews = options & AnimationOptions::layoutSubviews;
    return block;
}

// Runs a block whose changes must not animate, completing on the next turn.
void viewAnimRunUnanimated(const std::function<void()>& animations, std::function<void(bool)> completion) {
    // The changes run before the completion is queued, so if they throw, the completion is never
    // queued.
    AnimationEngine::shared().runWithoutAnimation(animations);
    viewAnimCompleteNextTurn(std::move(completion));
}

}  // namespace

std::shared_ptr<MediaTimingFunction> timingFunctionForCurve(AnimationOptions options) {
    switch (animationCurve(options)) {
        case AnimationOptions::curveEaseIn:
            return MediaTimingFunction::named(MediaTimingFunctionName::easeIn);
        case AnimationOptions::curveEaseOut:
            return MediaTimingFunction::named(MediaTimingFunctionName::easeOut);
        case AnimationOptions::curveLinear:
            return MediaTimingFunction::named(MediaTimingFunctionName::linear);
        // curveEaseInOut is 0, so options that name no curve land here, as do the unnamed field
        // values 4 to 15.
        default:
            return MediaTimingFunction::named(MediaTimingFunctionName::easeInEaseOut);
    }
}

bool viewAnimationBlocksInteraction(const View& view) {
    return AnimationEngine::shared().blocksInteraction(*view.layer());
}

void View::animate(double duration, double delay, AnimationOptions options, std::function<void()> animations,
                   std::function<void(bool)> completion) {
    auto& engine = AnimationEngine::shared();
    duration = viewAnimSeconds(duration);
    // Either condition drops the delay too: a call with duration 0 and delay 2 applies its changes
    // at once and completes on the next turn, not after 2 seconds.
    if (duration <= 0 || !engine.viewAnimationsEnabled()) {
        return viewAnimRunUnanimated(animations, std::move(completion));
    }
    engine.runBlock(viewAnimBlock(duration, delay, options), animations, std::move(completion));
}

void View::animate(double duration, std::function<void()> animations, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptions::none, std::move(animations), std::move(completion));
}

void View::animate(double duration, double delay, double dampingRatio, double initialVelocity, AnimationOptions options,
                   std::function<void()> animations, std::function<void(bool)> completion) {
    auto& engine = AnimationEngine::shared();
    duration = viewAnimSeconds(duration);
    if (duration <= 0 || !engine.viewAnimationsEnabled()) {
        return viewAnimRunUnanimated(animations, std::move(completion));
    }
    ViewAnimationBlock block = viewAnimBlock(duration, delay, options);
    block.kind = ViewAnimationBlock::Kind::spring;
    // NaN needs its own test because std::clamp compares with <, which is false for NaN, and would
    // hand it back. A ratio of 1.5 becomes 1 and -0.2 becomes 0.
    block.dampingRatio = std::isnan(dampingRatio) ? 1.0 : std::clamp(dampingRatio, 0.0, 1.0);
    // A negative velocity is kept, unlike a negative damping ratio.
    block.initialVelocity = std::isfinite(initialVelocity) ? initialVelocity : 0.0;
    engine.runBlock(block, animations, std::move(completion));
}

void View::animateKeyframes(double duration, double delay, KeyframeAnimationOptions options,
                            std::function<void()> animations, std::function<void(bool)> completion) {
    auto& engine = AnimationEngine::shared();
    duration = viewAnimSeconds(duration);
    if (duration <= 0 || !engine.viewAnimationsEnabled()) {
        return viewAnimRunUnanimated(animations, std::move(completion));
    }
    // Filled in by hand and not by viewAnimBlock, because KeyframeAnimationOptions is a separate
    // type with a calculation mode and no curve field.
    ViewAnimationBlock block;
    block.kind = ViewAnimationBlock::Kind::keyframes;
    block.duration = duration;
    block.delay = viewAnimSeconds(delay);
    block.beginFromCurrentState = options & KeyframeAnimationOptions::beginFromCurrentState;
    block.repeat = options & KeyframeAnimationOptions::repeat;
    block.autoreverse = options & KeyframeAnimationOptions::autoreverse;
    block.allowUserInteraction = options & KeyframeAnimationOptions::allowUserInteraction;
    block.layoutSubviews = options & KeyframeAnimationOptions::layoutSubviews;
    // The whole field is compared, so calculationModePaced (2 << 10) falls to linear.
    block.calculationMode = keyframeCalculationMode(options) == KeyframeAnimationOptions::calculationModeDiscrete
                                ? KeyframeCalculationMode::discrete
                                : KeyframeCalculationMode::linear;
    engine.runBlock(block, animations, std::move(completion));
}

void View::addKeyframe(double relativeStartTime, double relativeDuration, std::function<void()> animations) {
    // Both numbers are fractions of the enclosing block's duration and not seconds, so they skip
    // viewAnimSeconds. In a block of 2 seconds, a start of 0.25 and a duration of 0.5 cover 0.5 s
    // to 1.5 s.
    AnimationEngine::shared().runKeyframe(relativeStartTime, relativeDuration, animations);
}

void View::transition(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                      std::function<void()> animations, std::function<void(bool)> completion) {
    // Checked before the duration and the switch, so a null view throws even when nothing would
    // have animated.
    if (!view) throw std::invalid_argument("View::transition needs a view to transition");
    auto& engine = AnimationEngine::shared();
    duration = viewAnimSeconds(duration);
    if (duration <= 0 || !engine.viewAnimationsEnabled()) {
        return viewAnimRunUnanimated(animations, std::move(completion));
    }
    // Of the options, the transition and curve fields are what the engine receives here.
    engine.runTransition(*view, duration, viewAnimTransitionType(options), timingFunctionForCurve(options), animations,
                         std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& actions) {
    AnimationEngine::shared().runWithoutAnimation(actions);
}

bool View::areAnimationsEnabled() {
    return AnimationEngine::shared().viewAnimationsEnabled();
}

void View::setAnimationsEnabled(bool enabled) {
    AnimationEngine::shared().setViewAnimationsEnabled(enabled);
}

}  // namespace ui
