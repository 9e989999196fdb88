/*
 * Shakes a view by running one keyframe animation on its layer's translation. The direction picks
 * the animated axis and the type picks the timing curve. Because the animation is added under a
 * fixed key, a second shake takes the place of the first instead of adding to it.
 */
#include <cmath>
#include <vector>

#include "Component/Views/TextField/UIView+Shake.h"
#include "ui/Animation.h"
#include "ui/AnimationEngine.h"
#include "ui/MediaTimingFunction.h"

namespace qev::UIView {

namespace {

ui::MediaTimingFunctionName shakeTimingName(ShakeAnimationType type) {
    switch (type) {
        case ShakeAnimationType::linear:
            return ui::MediaTimingFunctionName::linear;
        case ShakeAnimationType::easeIn:
            return ui::MediaTimingFunctionName::easeIn;
        case ShakeAnimationType::easeOut:
            return ui::MediaTimingFunctionName::easeOut;
        case ShakeAnimationType::easeInOut:
            break;
    }
    return ui::MediaTimingFunctionName::easeInEaseOut;
}

}  // namespace

void shake(ui::View& view, ShakeDirection direction, double duration, ShakeAnimationType animationType,
           std::function<void()> completion) {
    // isfinite also turns away NaN and infinity. The completion then runs inside this call, before
    // shake() returns.
    if (!(std::isfinite(duration) && duration > 0)) {
        if (completion) completion();
        return;
    }
    ui::AnimationEngine::shared();
    auto animation = ui::KeyframeAnimation::make(direction == ShakeDirection::horizontal ? "transform.translation.x"
                                                                                         : "transform.translation.y");
    // Nine values give eight moves, with peaks of 20, 10 and 5 points. The last is 0, so the layer
    // does not jump when the animation goes.
    animation->setValues(std::vector<ui::AnimValue>{-20.0, 20.0, -20.0, 20.0, -10.0, 10.0, -5.0, 5.0, 0.0});
    animation->setDuration(duration);
    animation->setTimingFunction(ui::MediaTimingFunction::named(shakeTimingName(animationType)));
    // The flag telling whether the animation ran to its end is dropped, so a replaced shake also
    // reports completion.
    if (completion) animation->setCompletion([completion = std::move(completion)](bool) { completion(); });
    view.layer()->add(animation, shakeAnimationKey);
}

}  // namespace qev::UIView
