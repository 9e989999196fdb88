#pragma once

#include <memory>
#include <string>

#include "Component/Views/Progress/GradientProgressBar.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "ui/View.h"

namespace qev {

// The content of the progress banner: a transparent strip as tall as the
// key window's top safe area plus 55 points, with a thin violet gradient bar
// near its bottom edge. Its height and the bar's place are fixed when it is
// made; a later safe-area change does not move them.
//
// Every value pushed into `progress()` reaches the bar as an animated
// setProgress, on the main thread, whichever thread pushed it. Made on the
// main thread; there is deliberately no frame constructor.
class NotiProgressView : public ui::View {
public:
    // Use make(): the binding needs the view's shared_ptr.
    NotiProgressView();
    ~NotiProgressView() override;

    static std::shared_ptr<NotiProgressView> make();

    // The relay itself: push fractions into it or bind a stream to it.
    const ::rx::BehaviorRelay<float>& progress() const { return _progress; }
    std::string id() const { return "NotiProgressView"; }
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }

    std::string className() const override { return "NotiProgressView"; }

    // The bar, for inspection.
    const std::shared_ptr<GradientProgressBar>& progressView() const { return _progressView; }

private:
    void addSubviews();
    void makeConstraints();
    void bindAction();

    std::shared_ptr<GradientProgressBar> _progressView;
    ::rx::BehaviorRelay<float> _progress{0.0f};
    ::rx::DisposeBag disposeBag_;
};

}  // namespace qev
