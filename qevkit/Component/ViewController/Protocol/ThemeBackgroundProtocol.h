#pragma once

#include <functional>
#include <optional>

#include "Component/ViewController/Base/PartBaseProtocols.h"
#include "Component/ViewController/Base/PartSupport.h"
#include "gfx/Color.h"
#include "ui/ControlRx.h"

namespace qev {

// The theme background part: the screen's view takes the background colour
// its view model publishes (`ThemeBackground::backgroundColor`), at once
// and at every change; an absent colour clears it. Bound in bindData; the
// action holds the screen weakly.
//
// Mix into a screen (CRTP) that is ViewModelBased with a view model
// adopting ThemeBackground.
template <class Screen>
class ThemeBackgroundProtocol : public ThemeBackgroundBaseProtocol {
public:
    std::function<void()> bindBackgroundColor() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& viewModel = screen.requireViewModel();
            screen.disposeBag().insert(
                viewModel.backgroundColor().asObservable().bind(ui::reactive(screen.view()).backgroundColor()));
        });
    }
};

}  // namespace qev
