#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ui/View.h"

namespace ui {

class LayoutConstraint;

// How arranged views share the stack's length along its axis.
//  - fill: chained with the spacing; who grows or shrinks follows hugging
//    and compression resistance;
//  - fillEqually: chained, all the same length;
//  - fillProportionally: chained, lengths in proportion to the views'
//    intrinsic lengths (as fill when none has one);
//  - equalSpacing: natural lengths, the gaps equal and at least the spacing;
//  - equalCentering: centres equally apart, gaps at least the spacing.
enum class StackViewDistribution { fill, fillEqually, fillProportionally, equalSpacing, equalCentering };

// Where arranged views sit across the axis. Baselines are taken as centres.
enum class StackViewAlignment {
    fill,
    leading,
    top = leading,
    firstBaseline,
    center,
    trailing,
    bottom = trailing,
    lastBaseline,
};

// A row or column of arranged views, laid out with constraints that the
// stack makes and remakes itself (they live on the stack, in the window's
// one solver). Arranged views are subviews that the stack positions; they
// stop translating their frames into constraints. A hidden arranged view
// collapses: it gets no length and no spacing, and takes its place again
// when shown.
//
// Without constraints of its own the stack is as small as its arranged
// views allow: the sum of their lengths and gaps along the axis, the
// largest of them across it.
//
// Hidden states and intrinsic sizes are checked whenever the stack lays out
// (its layoutSubviews and layoutIfNeeded); changes of its own properties
// remake its constraints at once. Main thread only.
class StackView : public View {
public:
    StackView();
    explicit StackView(const gfx::Rect& frame);
    ~StackView() override;

    static std::shared_ptr<StackView> make(const gfx::Rect& frame = {}) { return std::make_shared<StackView>(frame); }
    // The platform's stack made with its arranged views.
    static std::shared_ptr<StackView> make(const std::vector<std::shared_ptr<View>>& arrangedSubviews);

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis);
    StackViewDistribution distribution() const { return distribution_; }
    void setDistribution(StackViewDistribution distribution);
    StackViewAlignment alignment() const { return alignment_; }
    void setAlignment(StackViewAlignment alignment);
    // Between adjacent arranged views (the minimum for the equal
    // distributions). Non-finite values are taken as 0.
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    // The gap after `view` instead of `spacing` (ignored while `view` is
    // hidden or last). `std::nullopt` goes back to `spacing`.
    void setCustomSpacing(std::optional<double> spacing, const std::shared_ptr<View>& after);
    std::optional<double> customSpacing(const std::shared_ptr<View>& after) const;

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    // Adds `view` as a subview when it is not one already; an arranged view
    // moves to the new place. Null is ignored.
    void addArrangedSubview(const std::shared_ptr<View>& view);
    // `index` is clamped to 0...count.
    void insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index);
    // The view stays a subview but is no longer laid out by the stack.
    void removeArrangedSubview(const std::shared_ptr<View>& view);

    void layoutSubviews() override;
    void layoutIfNeeded() override;
    void willRemoveSubview(View* subview) override;
    std::string className() const override { return "StackView"; }

private:
    void rebuild();
    void rebuildIfArrangedViewsChanged();
    bool snapshotDiffers() const;
    void takeSnapshot();
    double gapAfter(const View& view) const;

    LayoutAxis axis_ = LayoutAxis::horizontal;
    StackViewDistribution distribution_ = StackViewDistribution::fill;
    StackViewAlignment alignment_ = StackViewAlignment::fill;
    double spacing_ = 0;
    std::map<const View*, double> customSpacing_;
    std::vector<std::shared_ptr<View>> arranged_;

    std::vector<std::shared_ptr<LayoutConstraint>> stackConstraints_;
    std::vector<std::shared_ptr<LayoutGuide>> spacers_;
    struct Seen {
        bool hidden;
        gfx::Size intrinsic;
    };
    std::vector<Seen> seen_;
};

}  // namespace ui
