/*
 * Names an AnimValue's alternative by its variant index, so the table must keep the order of the
 * variant's type list.
 */
#include "ui/AnimValue.h"

namespace ui {

std::string animValueTypeName(const AnimValue& value) {
    static const char* const names[] = {"none",  "bool",        "double", "Point", "Size",    "Rect",
                                        "Color", "Transform3D", "Path",   "Image", "[Color]", "[double]"};
    // Catches a missing name, but not two swapped ones.
    static_assert(std::variant_size_v<AnimValue> == sizeof(names) / sizeof(names[0]));
    return names[value.index()];
}

}  // namespace ui
