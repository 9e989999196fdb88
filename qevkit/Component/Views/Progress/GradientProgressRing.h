#pragma once

#include <memory>
#include <numbers>

#include "Component/Views/Progress/GradientProgressView.h"
#include "gfx/Geometry.h"
#include "gfx/Path.h"
#include "ui/ShapeLayer.h"

namespace qev {

// The circular sibling of GradientProgressBar: a groove arc and a gradient
// fill arc (the gradient masked by the stroked ring) whose end animates to
// a fraction, under the layer key "fill", from the value shown on screen
// (see GradientProgressView).
//
// Main thread only.
class GradientProgressRing : public GradientProgressView {
public:
    GradientProgressRing();
    explicit GradientProgressRing(const gfx::Rect& frame);
    ~GradientProgressRing() override;

    static std::shared_ptr<GradientProgressRing> make() { return std::make_shared<GradientProgressRing>(); }

    double lineWidth() const { return lineWidth_; }
    // Sets ringWidth and grooveWidth alike.
    virtual void setLineWidth(double width);
    double ringWidth() const { return ringWidth_; }
    virtual void setRingWidth(double width);
    double grooveWidth() const { return grooveWidth_; }
    virtual void setGrooveWidth(double width);
    // Radians, clockwise in view coordinates. Setting either rebuilds the
    // ring's path at once; the groove follows at the next layout.
    double startAngle() const { return startAngle_; }
    virtual void setStartAngle(double angle);
    double endAngle() const { return endAngle_; }
    virtual void setEndAngle(double angle);

    // Both equal half the shorter side less half the wider stroke, so the
    // two arcs share one centre line.
    virtual double ringRadius() const;
    virtual double grooveRadius() const;

    void layoutSubviews() override;
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;
    std::string className() const override { return "GradientProgressRing"; }

    using GradientProgressView::grooveLayer;

protected:
    virtual void setup();
    virtual void styleRingLayer();
    virtual void configureRing();
    virtual gfx::Path ringPath() const;
    virtual gfx::Path groovePath() const;

private:
    gfx::Path arcPath(double radius) const;

    double lineWidth_ = 10;
    double ringWidth_ = 10;
    double grooveWidth_ = 10;
    double startAngle_ = -std::numbers::pi / 2;
    double endAngle_ = 3 * std::numbers::pi / 2;
};

}  // namespace qev
