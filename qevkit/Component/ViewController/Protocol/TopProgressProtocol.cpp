/*
 * Makes the journey's progress bar, feeds it from a relay and lays it out, either directly in a
 * view or on a blurred strip. Relay values are clamped before they reach the bar, which animates
 * to each one. With the strip, addTopProgressStrip has to run before constrainTopProgress, since
 * the strip becomes the bar's superview and its top is what the bar is then measured from.
 */
#include "Component/ViewController/Protocol/TopProgressProtocol.h"

#include <algorithm>
#include <cmath>

#include "Component/Views/Progress/ProgressTimingFunction.h"
#include "Define/K.h"
#include "Define/UIColor.h"
#include "kits/BlurView.h"
#include "rx/Driver.h"
#include "ui/ConstraintMaker.h"
#include "ui/LayoutGuide.h"
#include "ui/TraitCollection.h"

namespace qev::part {

namespace {

float clampedProgress(float value) {
    // NaN fails both comparisons inside std::clamp and would come out unchanged, so it is caught
    // first.
    if (std::isnan(value)) return 0;
    return std::clamp(value, 0.0F, 1.0F);
}

// The strip's frost follows the interface style: a light frost over a dark
// screen shows as a pale band across its top.
class TopProgressStrip : public kits::BlurView {
public:
    TopProgressStrip() : kits::BlurView(gfx::Rect{}) { followStyle(); }

    // The style is checked again here because the traits can differ once the view joins a window.
    void didMoveToWindow() override {
        followStyle();
        kits::BlurView::didMoveToWindow();
    }
    void traitCollectionDidChange(const ui::TraitCollection& previous) override {
        kits::BlurView::traitCollectionDidChange(previous);
        followStyle();
    }

private:
    void followStyle() {
        const bool dark = traitCollection().userInterfaceStyle() == ui::UserInterfaceStyle::dark;
        const Style wanted = dark ? Style::dark : Style::light;
        // Sets the style only on a real change, so repeated callbacks cost nothing.
        if (style() != wanted) setStyle(wanted);
    }
};

}  // namespace

std::shared_ptr<GradientProgressBar> makeTopProgressBar() {
    auto bar = GradientProgressBar::make();
    bar->setStartColor(UIColor::primary::main::green());
    bar->setEndColor(UIColor::primary::main::green());
    bar->setGrooveColor(UIColor::mono::light::gray1());
    bar->setDuration(2.0);
    bar->setTimingFunction(ProgressTimingFunction::easeOutExpo);
    return bar;
}

void bindTopProgress(const std::shared_ptr<GradientProgressBar>& bar, const ::rx::BehaviorRelay<float>& progress,
                     ::rx::DisposeBag& bag) {
    bar->setTransitionIdentifier(std::string(K::HeroID::topProgress));
    bar->setAccessibilityIdentifier("qev.topProgress");
    auto values = (progress.asObservable() | ::rx::asDriver()).asObservable();
    bag.insert(values.subscribe(
        bar, [](GradientProgressBar& b, float value) { b.setProgress(clampedProgress(value), true, nullptr); }));
}

void addTopProgressStrip(const std::shared_ptr<ui::View>& view, const std::shared_ptr<GradientProgressBar>& bar) {
    auto strip = std::make_shared<TopProgressStrip>();
    strip->addSubview(bar);
    view->addSubview(strip);
    // Made after addSubview, as equalToSuperview needs a parent.
    strip->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(view->safeAreaLayoutGuide()->top());
        // The bar spans 50 to 54 from the strip's top, which leaves 6 below it; change these
        // numbers together.
        make.height.equalTo(60);
        make.left.right.equalToSuperview();
    });
}

void constrainTopProgress(const std::shared_ptr<GradientProgressBar>& bar, const ui::LayoutYAxisAnchor& top,
                          const std::shared_ptr<ui::View>& sides) {
    bar->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(top).offset(50);
        make.height.equalTo(4);
        // The sides come from their own view: at 390 wide the bar runs from 24 to 366.
        make.left.equalTo(sides->left()).offset(24);
        make.right.equalTo(sides->right()).offset(-24);
    });
}

}  // namespace qev::part
