/*
 * Presents a window to a flow as constantly visible and never dismissed, so neither stream looks
 * at the window.
 */
#include "flow/WindowPresentable.h"

#include <stdexcept>

#include "rx/Just.h"

namespace flow {

rx::Observable<bool> WindowPresentable::rxVisible() const {
    // Gives true once, then completes.
    return rx::just(true);
}

rx::Observable<std::monostate> WindowPresentable::rxDismissed() const {
    return rx::Observable<std::monostate>();  // never
}

std::shared_ptr<Presentable> presentable(const std::shared_ptr<ui::Window>& window) {
    if (!window) throw std::invalid_argument("flow::presentable: the window is null");
    return std::make_shared<WindowPresentable>(window);
}

}  // namespace flow
