#pragma once

#include <memory>

#include "Component/Views/Progress/GradientProgressView.h"
#include "gfx/Geometry.h"
#include "ui/ShapeLayer.h"

namespace qev {

// A pill-shaped horizontal progress bar: a groove in one colour and, over
// it, a two-colour gradient fill whose length animates to a fraction (see
// GradientProgressView). The fill's shape is a stroked line used as the
// mask of the gradient, so only the stroked part of the gradient shows.
//
// Main thread only.
class GradientProgressBar : public GradientProgressView {
public:
    GradientProgressBar();
    explicit GradientProgressBar(const gfx::Rect& frame);
    ~GradientProgressBar() override;

    static std::shared_ptr<GradientProgressBar> make() { return std::make_shared<GradientProgressBar>(); }

    double barEdgeInset() const { return barEdgeInset_; }
    virtual void setBarEdgeInset(double inset);

    void layoutSubviews() override;
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;
    std::string className() const override { return "GradientProgressBar"; }

    // The groove, for inspection.
    const std::shared_ptr<ui::ShapeLayer>& barLayer() const { return grooveLayer(); }

protected:
    virtual void setup();
    virtual void styleBarLayer();
    virtual void configureBar();

private:
    double barEdgeInset_ = 0;
};

}  // namespace qev
