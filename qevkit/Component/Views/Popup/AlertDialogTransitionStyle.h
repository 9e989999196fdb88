#pragma once

#include <optional>

namespace qev {

// Which way a popup animation runs: onto the screen or off it. The fade
// helper takes it too, without acting on it.
enum class AnimationDirection { in, out };

// How a popup comes in and leaves. Passed around by raw value (0...3).
enum class AlertDialogTransitionStyle { bounceUp = 0, bounceDown = 1, zoom = 2, fade = 3 };

int rawValue(AlertDialogTransitionStyle style);
// None for any value outside 0...3.
std::optional<AlertDialogTransitionStyle> AlertDialogTransitionStyle_fromRawValue(int rawValue);

}  // namespace qev
