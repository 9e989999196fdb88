#pragma once

#include <memory>
#include <variant>

#include "flow/Presentable.h"
#include "rx/Observable.h"
#include "ui/Window.h"

namespace flow {

// A window as a flow's root (the module's root flow shows its journeys in
// the host's window): always visible, never dismissed. Holds the window
// weakly.
class WindowPresentable final : public Presentable {
public:
    explicit WindowPresentable(std::weak_ptr<ui::Window> window) : window_(std::move(window)) {}

    rx::Observable<bool> rxVisible() const override;
    rx::Observable<std::monostate> rxDismissed() const override;
    std::shared_ptr<ui::Responder> object() const override { return window_.lock(); }

    std::shared_ptr<ui::Window> window() const { return window_.lock(); }

private:
    std::weak_ptr<ui::Window> window_;
};

// The presentable of `window`; a null window throws std::invalid_argument.
std::shared_ptr<Presentable> presentable(const std::shared_ptr<ui::Window>& window);

}  // namespace flow
