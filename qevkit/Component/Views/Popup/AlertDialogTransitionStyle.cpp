/*
 * Converts popup transition styles to and from their raw integers.
 */
#include "Component/Views/Popup/AlertDialogTransitionStyle.h"

namespace qev {

int rawValue(AlertDialogTransitionStyle style) {
    return static_cast<int>(style);
}

std::optional<AlertDialogTransitionStyle> AlertDialogTransitionStyle_fromRawValue(int rawValue) {
    // The upper limit is the last enumerator, fade; a style added after it needs this raised.
    if (rawValue < 0 || rawValue > 3) return std::nullopt;
    return static_cast<AlertDialogTransitionStyle>(rawValue);
}

}  // namespace qev
