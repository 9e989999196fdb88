#pragma once

#include <functional>
#include <memory>

#include "Component/ViewController/Base/PartBaseProtocols.h"
#include "Component/ViewController/Base/PartSupport.h"
#include "Component/Views/Progress/GradientProgressBar.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "ui/View.h"

namespace qev {

namespace part {

// A one-colour green bar on a light grey groove, 2 s ease-out-exponential.
std::shared_ptr<GradientProgressBar> makeTopProgressBar();
// Marks the bar ("topProgress" transition identifier, "qev.topProgress"
// accessibility identifier) and has it follow `progress`, every value
// animated from what is shown; values outside 0...1 and NaN are clamped
// (NaN to 0).
void bindTopProgress(const std::shared_ptr<GradientProgressBar>& bar, const ::rx::BehaviorRelay<float>& progress,
                     ::rx::DisposeBag& bag);
// The scroll variant's strip: a light blur holding the bar, at the top of
// `view`'s safe area, 60 high, full width (laid out at once).
void addTopProgressStrip(const std::shared_ptr<ui::View>& view, const std::shared_ptr<GradientProgressBar>& bar);
// The bar 50 below the top of `top`'s item, 4 high, 24 inside `sides`.
void constrainTopProgress(const std::shared_ptr<GradientProgressBar>& bar, const ui::LayoutYAxisAnchor& top,
                          const std::shared_ptr<ui::View>& sides);

}  // namespace part

// The journey's progress as a thin green bar near the top of the screen:
// 50 below the top of the safe area, 4 high, 24 from each side, following
// the view model's `progress` (ProgressProtocol).
//
// Scroll variant (BackgroundScrollViewProtocol): the bar sits on a blurred
// strip fixed at the top of the safe area above the scrolling content;
// without a scroll background it is shown but gets no constraints.
// A bar stored in `_progressBar` before the view loads keeps its look.
//
// Mix into a screen (CRTP) whose view model adopts ProgressProtocol and
// whose bundle adopts HasThemeService. The actions hold the screen weakly.
template <class Screen>
class TopProgressProtocol : public TopProgressBaseProtocol {
public:
    std::shared_ptr<GradientProgressBar> _progressBar;

    std::function<void()> addProgress() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& self = static_cast<TopProgressProtocol&>(screen);
            auto& viewModel = screen.requireViewModel();
            if (!self._progressBar) self._progressBar = part::makeTopProgressBar();
            if constexpr (part::hasScrollBackground<Screen>) {
                part::addTopProgressStrip(screen.view(), self._progressBar);
            } else {
                screen.view()->addSubview(self._progressBar);
            }
            part::bindTopProgress(self._progressBar, viewModel.progress(), screen.disposeBag());
        });
    }

    std::function<void()> makeProgressConstraints() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            const auto& bar = static_cast<TopProgressProtocol&>(screen)._progressBar;
            if (!bar || !bar->superview()) return;
            const auto& view = screen.view();
            if constexpr (part::hasScrollBackground<Screen>) {
                if (!screen._backgroundScrollView) return;
                part::constrainTopProgress(bar, bar->superview()->top(), view);
            } else {
                part::constrainTopProgress(bar, view->safeAreaLayoutGuide()->top(), view);
            }
        });
    }
};

}  // namespace qev
