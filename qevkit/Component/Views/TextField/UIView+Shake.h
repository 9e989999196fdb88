#pragma once

#include <functional>

#include "ui/View.h"

// The shake of a view, grouped under the platform view type's name: what
// the module's fields run when their input turns wrong.
namespace qev::UIView {

enum class ShakeDirection { horizontal, vertical };
enum class ShakeAnimationType { linear, easeIn, easeOut, easeInOut };

// The layer animation key of a shake. A new shake of the same view
// replaces a running one.
inline constexpr char shakeAnimationKey[] = "shake";

// Shakes `view` back and forth along `direction` for `duration` seconds,
// paced by `animationType`: a keyframe animation of the layer's
// translation, swinging 20 points each way and dying down to rest. It moves
// what is drawn, not the view's frame or its layout. `completion` runs when
// the shake ends or is removed. A duration that is not positive and finite
// shakes nothing and runs `completion` at once.
void shake(ui::View& view, ShakeDirection direction = ShakeDirection::horizontal, double duration = 1,
           ShakeAnimationType animationType = ShakeAnimationType::easeOut, std::function<void()> completion = nullptr);

}  // namespace qev::UIView
