#pragma once

#include <cstdint>

#include "ui/Animation.h"
#include "ui/MediaTimingFunction.h"
#include "ui/View.h"

namespace ui {

// Options of View::animate and View::transition, with the platform's bit
// values. The curve and the transition are fields of several bits: read
// them with animationCurve() and animationTransition(), not with `&`.
enum class AnimationOptions : std::uint32_t {
    none = 0,
    // Lays out, inside the block, the views whose size the block changed, so
    // that their subviews animate along.
    layoutSubviews = 1u << 0,
    // Animated views keep taking touches (by default they take none while
    // the animation runs; see viewAnimationBlocksInteraction).
    allowUserInteraction = 1u << 1,
    // Start from the value on screen instead of the previous model value.
    beginFromCurrentState = 1u << 2,
    // Repeat forever (the completion runs only if the animation is removed).
    repeat = 1u << 3,
    // Run forwards, then backwards (the model value shows at the end).
    autoreverse = 1u << 4,

    curveEaseInOut = 0u << 16,  // the default
    curveEaseIn = 1u << 16,
    curveEaseOut = 2u << 16,
    curveLinear = 3u << 16,

    transitionNone = 0u << 20,
    transitionFlipFromLeft = 1u << 20,
    transitionFlipFromRight = 2u << 20,
    transitionCurlUp = 3u << 20,
    transitionCurlDown = 4u << 20,
    transitionCrossDissolve = 5u << 20,
    transitionFlipFromTop = 6u << 20,
    transitionFlipFromBottom = 7u << 20,
};

constexpr AnimationOptions operator|(AnimationOptions a, AnimationOptions b) {
    return static_cast<AnimationOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
// True when the one-bit option `b` is in `a`.
constexpr bool operator&(AnimationOptions a, AnimationOptions b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}
// The curve field (curveEaseInOut when none was given).
constexpr AnimationOptions animationCurve(AnimationOptions options) {
    return static_cast<AnimationOptions>(static_cast<std::uint32_t>(options) & (15u << 16));
}
// The transition field (transitionNone when none was given).
constexpr AnimationOptions animationTransition(AnimationOptions options) {
    return static_cast<AnimationOptions>(static_cast<std::uint32_t>(options) & (15u << 20));
}

// Options of View::animateKeyframes.
enum class KeyframeAnimationOptions : std::uint32_t {
    none = 0,
    layoutSubviews = 1u << 0,
    allowUserInteraction = 1u << 1,
    beginFromCurrentState = 1u << 2,
    repeat = 1u << 3,
    autoreverse = 1u << 4,

    calculationModeLinear = 0u << 10,  // the default
    calculationModeDiscrete = 1u << 10,
    calculationModePaced = 2u << 10,  // treated as linear
};

constexpr KeyframeAnimationOptions operator|(KeyframeAnimationOptions a, KeyframeAnimationOptions b) {
    return static_cast<KeyframeAnimationOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool operator&(KeyframeAnimationOptions a, KeyframeAnimationOptions b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}
// The calculation-mode field (calculationModeLinear when none was given).
constexpr KeyframeAnimationOptions keyframeCalculationMode(KeyframeAnimationOptions options) {
    return static_cast<KeyframeAnimationOptions>(static_cast<std::uint32_t>(options) & (7u << 10));
}

// The timing function of a curve option.
std::shared_ptr<MediaTimingFunction> timingFunctionForCurve(AnimationOptions options);

// True while `view` runs an animation of a View::animate block made without
// allowUserInteraction (delay included): hit testing should pass it by.
bool viewAnimationBlocksInteraction(const View& view);

// The View::animate family is declared on View (ui/View.h). How it behaves:
//  - the block runs at once and every model value it sets is final at once;
//    each animatable property it changed (frame, bounds, center, alpha,
//    background colour, transform, and any layer property by key path, of
//    view layers and of plain layers alike) animates in the presentation
//    from its old value (the value on screen with beginFromCurrentState) to
//    the new one, on the main queue's clock, added to the layer under the
//    property's key path. A layout pass run inside the block
//    (`layoutIfNeeded()` after a constraint change) animates the frames it
//    moves.
//  - an animation already running under that key path is replaced: its
//    block completes with false.
//  - the completion runs once: at start + delay + duration with true, or
//    with false once all of the block's animations have stopped and one of
//    them was removed first. A duration of 0 (or negative, or not a
//    number), animations switched off, or a block that changes nothing
//    completes with true on the next main-queue turn.
//  - the spring variant paces the change with a damped spring over the
//    duration (ui/SpringAnimation.h) and ignores the curve options.
//  - keyframes: `addKeyframe(start, duration, fn)` inside animateKeyframes
//    makes the changes of `fn` happen between those fractions of the whole
//    duration, the value held between keyframes; changes made outside any
//    keyframe span the whole duration. The overall pacing is linear; the
//    calculation mode chooses between interpolating and holding.
//  - transition(view, ...) applies the block's changes at once without
//    animating them, then runs a whole-view transition (cross-dissolve,
//    flips, curls: a TransitionAnimation under "transition") for the
//    duration; the completion follows the same rules.
//  - performWithoutAnimation runs its block with nothing animating, nested
//    View::animate calls included.
//  - a block that throws animates nothing and its completion never runs;
//    the exception reaches the caller.
// Main thread only.

}  // namespace ui
