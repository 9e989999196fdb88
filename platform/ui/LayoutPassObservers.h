#pragma once

#include <cstdint>
#include <functional>

namespace ui {

class Window;

// Process-wide: told after any window's layout pass that laid something out
// (after the window's didRunLayoutPass), such as a keyboard manager keeping
// a field in sight when the layout under it changes. Main thread only, as
// layout is. Returns an id for the removal.
using LayoutPassObserver = std::function<void(Window& window)>;
std::uint64_t addLayoutPassObserver(LayoutPassObserver observer);
void removeLayoutPassObserver(std::uint64_t id);

}  // namespace ui
