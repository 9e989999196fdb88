/*
 * Animates popup views through their layers or a view animation block, and collects layout
 * constraints for them. The functions keep no state of their own; a running fade or shake lives on
 * the layer under its key, and each new call removes it before adding the next.
 */
#include <numbers>
#include <vector>

#include "Component/Views/Popup/UIView+Popup.h"
#include "ui/Animation.h"
#include "ui/AnimationEngine.h"
#include "ui/Layer.h"
#include "ui/MediaTimingFunction.h"
#include "ui/ViewAnimation.h"

namespace qev::UIView {

void popup_fade(ui::View& view, AnimationDirection /*direction*/, float value, double duration) {
    ui::AnimationEngine::shared();
    const auto& layer = view.layer();
    // What is on screen now, read before the running fade goes: without it
    // the presentation would already show the model value.
    auto presentation = layer->presentation();
    layer->removeAnimation(fadeKey);
    auto animation = ui::BasicAnimation::make("opacity");
    animation->setDuration(duration);
    // If a fade to 1 is interrupted at 0.4, the new one starts from 0.4 instead of jumping. With
    // no presentation layer the start value is left unset.
    if (presentation) animation->setFromValue(ui::AnimValue(presentation->opacity()));
    // The layer's own opacity takes the final value, so the view stays there once the animation is
    // gone.
    layer->setOpacity(value);
    animation->setFillMode(ui::FillMode::forwards);
    layer->add(animation, fadeKey);
}

// Change the constraints before calling: only layout already pending moves inside the block. The
// block holds the view, and a null view is ignored.
void popup_layoutIfNeededAnimated(const std::shared_ptr<ui::View>& view, double duration) {
    if (!view) return;
    ui::View::animate(duration, 0, ui::AnimationOptions::none, [view] { view->layoutIfNeeded(); });
}

void popup_shake(ui::View& view) {
    ui::AnimationEngine::shared();
    const auto& layer = view.layer();
    layer->removeAnimation(shakeKey);
    // One list serves both movements, as points and as degrees: -2 gives -2 points and about
    // -0.035 radians. The closing 0 returns the view to rest, so nothing jumps when the animation
    // ends.
    const std::vector<double> values{-2, 2, -2, 2, 0};
    std::vector<ui::AnimValue> translation;
    std::vector<ui::AnimValue> rotation;
    for (double v : values) {
        translation.emplace_back(v);
        rotation.emplace_back(v * std::numbers::pi / 180);
    }
    auto translate = ui::KeyframeAnimation::make("transform.translation.x");
    translate->setValues(translation);
    translate->setTimingFunction(ui::MediaTimingFunction::named(ui::MediaTimingFunctionName::linear));
    auto rotate = ui::KeyframeAnimation::make("transform.rotation.z");
    rotate->setValues(rotation);
    auto group = ui::AnimationGroup::make();
    group->setAnimations({translate, rotate});
    // Only the group is given a duration, so translation and rotation run together within the same
    // 0.3 s.
    group->setDuration(0.3);
    layer->add(group, shakeKey);
}

void appendVisualFormat(std::vector<std::shared_ptr<ui::LayoutConstraint>>& list, std::string_view format,
                        const std::map<std::string, std::shared_ptr<ui::View>>& views,
                        const std::map<std::string, double>& metrics) {
    // New constraints go after those already in the list and are not activated here.
    auto made = ui::LayoutConstraint::constraints(format, ui::LayoutFormatOptions{}, metrics, views);
    list.insert(list.end(), made.begin(), made.end());
}

}  // namespace qev::UIView
