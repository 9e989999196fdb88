#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Component/Views/Popup/AlertDialogTransitionStyle.h"
#include "ui/Constraint.h"
#include "ui/View.h"

// The popup family's view animations, grouped under the platform view
// type's name. Main thread only.
namespace qev::UIView {

// Layer animation keys of the fade and the shake: a new one of the same
// kind replaces one still running.
inline constexpr char fadeKey[] = "FadeAnimation";
inline constexpr char shakeKey[] = "ShakeAnimation";

// Fades the view's layer to `value` over `duration` seconds, starting from
// the opacity on screen at that moment. The direction is accepted and not
// acted on.
void popup_fade(ui::View& view, AnimationDirection direction, float value, double duration = 0.08);

// Lays the view out again inside an animation of `duration` seconds, so
// what the pass moves slides there.
void popup_layoutIfNeededAnimated(const std::shared_ptr<ui::View>& view, double duration = 0.08);

// A short shake: 2 points and 2 degrees back and forth over 0.3 s, ending
// at rest.
void popup_shake(ui::View& view);

// The popup views write their layout as visual-format strings and activate
// the lot at once at the end of their set-up: this appends the constraints
// of one format (no options) to `list`.
void appendVisualFormat(std::vector<std::shared_ptr<ui::LayoutConstraint>>& list, std::string_view format,
                        const std::map<std::string, std::shared_ptr<ui::View>>& views,
                        const std::map<std::string, double>& metrics = {});

}  // namespace qev::UIView
