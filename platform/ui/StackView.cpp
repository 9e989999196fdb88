/*
 * Lays out its arranged views in a row or column purely by generating layout constraints. Each
 * change of a property or of the arranged list ends in rebuild(), which discards all earlier
 * constraints and spacer guides and makes a new set. Changes made on the arranged views
 * themselves, such as hiding one, are found by comparing against a snapshot around layout.
 * Arranged views are also subviews, and one that leaves the view tree leaves the arrangement too.
 */
#include "ui/StackView.h"

#include <algorithm>
#include <cmath>

#include "ui/Constraint.h"
#include "ui/LayoutGuide.h"

namespace ui {

namespace {

// Below every content priority (fitting is 50): a stack nothing else sizes
// is as small as its arranged views let it be.
constexpr double stackCanvasPriority = 49;
// Proportions and equal centring give way to required spacing.
constexpr double stackSoftPriority = 999;

// Names the edges by role, so that rebuild() is written once for both axes: one set runs along the
// stack, the other across it.
struct StackAxisAttributes {
    LayoutAttribute leading, trailing, size, center;
};

StackAxisAttributes stackAttributes(LayoutAxis axis) {
    if (axis == LayoutAxis::horizontal) {
        return {LayoutAttribute::left, LayoutAttribute::right, LayoutAttribute::width, LayoutAttribute::centerX};
    }
    return {LayoutAttribute::top, LayoutAttribute::bottom, LayoutAttribute::height, LayoutAttribute::centerY};
}

double stackIntrinsicLength(const View& view, LayoutAxis axis) {
    gfx::Size s = view.intrinsicContentSize();
    double v = axis == LayoutAxis::horizontal ? s.width : s.height;
    // Zero, negative and NaN lengths count as 0, so a view without an intrinsic size adds nothing
    // to the proportions.
    return v > 0 ? v : 0;
}

}  // namespace

StackView::StackView() : StackView(gfx::Rect{}) {}

StackView::StackView(const gfx::Rect& frame) : View(frame) {}

StackView::~StackView() = default;

std::shared_ptr<StackView> StackView::make(const std::vector<std::shared_ptr<View>>& arrangedSubviews) {
    // The stack must be owned by a shared_ptr before views are added, because rebuild() calls
    // shared_from_this(). That is why this cannot happen in a constructor.
    auto stack = std::make_shared<StackView>();
    for (const auto& v : arrangedSubviews) stack->addArrangedSubview(v);
    return stack;
}

void StackView::setAxis(LayoutAxis axis) {
    if (axis == axis_) return;
    axis_ = axis;
    rebuild();
}

void StackView::setDistribution(StackViewDistribution distribution) {
    if (distribution == distribution_) return;
    distribution_ = distribution;
    rebuild();
}

void StackView::setAlignment(StackViewAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    rebuild();
}

void StackView::setSpacing(double spacing) {
    // Only non-finite spacing is replaced by 0; a negative value is kept and lets neighbours
    // overlap in the fill distributions.
    if (!std::isfinite(spacing)) spacing = 0;
    if (spacing == spacing_) return;
    spacing_ = spacing;
    rebuild();
}

void StackView::setCustomSpacing(std::optional<double> spacing, const std::shared_ptr<View>& after) {
    if (!after) return;
    // Without a finite value the entry is erased, and gapAfter() falls back to the common spacing.
    if (spacing && std::isfinite(*spacing)) {
        customSpacing_[after.get()] = *spacing;
    } else {
        customSpacing_.erase(after.get());
    }
    rebuild();
}

std::optional<double> StackView::customSpacing(const std::shared_ptr<View>& after) const {
    auto it = customSpacing_.find(after.get());
    if (it == customSpacing_.end()) return std::nullopt;
    return it->second;
}

double StackView::gapAfter(const View& view) const {
    auto it = customSpacing_.find(&view);
    return it == customSpacing_.end() ? spacing_ : it->second;
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) {
    // Any index past the end means last, as the insertion clamps it. Adding a view that is already
    // arranged therefore moves it to the end.
    insertArrangedSubview(view, arranged_.size() + 1);
}

void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view) return;
    if (view.get() == this) throw std::invalid_argument("a stack view cannot arrange itself");
    // Removing the view first makes this a move when it is already arranged, and the index then
    // counts the remaining views: in A, B, C, inserting A at 2 gives B, C, A.
    std::erase(arranged_, view);
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A view that is already a subview is not added again, so the subview order can differ from
    // the arranged order.
    if (view->superview().get() != this) addSubview(view);
    rebuild();
}

// Ends only the arrangement: the view remains a subview, without the stack's constraints on it.
void StackView::removeArrangedSubview(const std::shared_ptr<View>& view) {
    auto it = std::find(arranged_.begin(), arranged_.end(), view);
    if (it == arranged_.end()) return;
    arranged_.erase(it);
    customSpacing_.erase(view.get());
    rebuild();
}

// Rebuilds while the subview is leaving, so that no constraint of the stack still refers to it.
// After the erase, `subview` serves only as a map key and is not dereferenced.
void StackView::willRemoveSubview(View* subview) {
    View::willRemoveSubview(subview);
    auto it = std::find_if(arranged_.begin(), arranged_.end(), [subview](const auto& v) { return v.get() == subview; });
    if (it == arranged_.end()) return;
    arranged_.erase(it);
    customSpacing_.erase(subview);
    rebuild();
}

void StackView::layoutSubviews() {
    View::layoutSubviews();
    rebuildIfArrangedViewsChanged();
}

void StackView::layoutIfNeeded() {
    // Checked before the base class lays out, so that the pass works with constraints that match
    // the current hidden flags and intrinsic sizes.
    rebuildIfArrangedViewsChanged();
    View::layoutIfNeeded();
}

void StackView::rebuildIfArrangedViewsChanged() {
    if (snapshotDiffers()) rebuild();
}

// Compares only what can change without a call to the stack. A new order needs no check, because
// insertArrangedSubview rebuilds by itself. Intrinsic sizes matter only for fillProportionally,
// the one distribution whose constraints are computed from them.
bool StackView::snapshotDiffers() const {
    if (seen_.size() != arranged_.size()) return true;
    bool proportional = distribution_ == StackViewDistribution::fillProportionally;
    for (std::size_t i = 0; i < arranged_.size(); ++i) {
        if (seen_[i].hidden != arranged_[i]->isHidden()) return true;
        if (proportional && seen_[i].intrinsic != arranged_[i]->intrinsicContentSize()) return true;
    }
    return false;
}

void StackView::takeSnapshot() {
    seen_.clear();
    bool proportional = distribution_ == StackViewDistribution::fillProportionally;
    for (const auto& v : arranged_) {
        // The empty size is a placeholder that snapshotDiffers() does not read in the other
        // distributions. Switching distribution rebuilds and so takes a new snapshot.
        seen_.push_back({v->isHidden(), proportional ? v->intrinsicContentSize() : gfx::Size{}});
    }
}

void StackView::rebuild() {
    // The old constraints go before the guides, since some of them are anchored to those guides.
    LayoutConstraint::deactivate(stackConstraints_);
    stackConstraints_.clear();
    for (const auto& g : spacers_) removeLayoutGuide(g);
    spacers_.clear();
    takeSnapshot();
    auto self = shared_from_this();

    const StackAxisAttributes along = stackAttributes(axis_);
    const StackAxisAttributes across =
        stackAttributes(axis_ == LayoutAxis::horizontal ? LayoutAxis::vertical : LayoutAxis::horizontal);
    // Constraints are collected here and activated together at the end, once the whole set exists.
    std::vector<std::shared_ptr<LayoutConstraint>> made;
    auto add = [&](const LayoutAnchor& a, LayoutRelation r, std::optional<LayoutAnchor> b, double multiplier,
                   double constant, double priority, const char* id) {
        auto c = LayoutConstraint::make(a, r, b, multiplier, constant, priority);
        c->setIdentifier(id);
        made.push_back(c);
    };
    const auto eq = LayoutRelation::equal;
    const auto ge = LayoutRelation::greaterThanOrEqual;
    const auto le = LayoutRelation::lessThanOrEqual;
    const double req = LayoutPriority::required;

    // A size of at most 0 at a very low priority pulls the stack towards its smallest extent and
    // yields to any stronger constraint.
    add(self->anchor(along.size), le, std::nullopt, 1, 0, stackCanvasPriority, "StackView-canvas-fit");
    add(self->anchor(across.size), le, std::nullopt, 1, 0, stackCanvasPriority, "StackView-canvas-fit");

    std::vector<View*> visible;
    for (const auto& v : arranged_) {
        if (!v->isHidden()) visible.push_back(v.get());
    }
    auto anchorOf = [](View* v, LayoutAttribute a) { return v->anchor(a); };

    // Across the axis, every arranged view.
    for (const auto& sv : arranged_) {
        View* v = sv.get();
        if (v->isHidden()) {
            // A hidden view still gets a definite place and zero size across the axis, so its
            // frame is not left ambiguous.
            add(anchorOf(v, across.leading), eq, self->anchor(across.leading), 1, 0, req, "StackView-hiding");
            add(anchorOf(v, across.size), eq, std::nullopt, 1, 0, req, "StackView-hiding");
            continue;
        }
        switch (alignment_) {
            case StackViewAlignment::fill:
                add(anchorOf(v, across.leading), eq, self->anchor(across.leading), 1, 0, req, "StackView-alignment");
                add(anchorOf(v, across.trailing), eq, self->anchor(across.trailing), 1, 0, req, "StackView-alignment");
                break;
            case StackViewAlignment::leading:
                add(anchorOf(v, across.leading), eq, self->anchor(across.leading), 1, 0, req, "StackView-alignment");
                // The far edge is only bounded, so the view may be narrower than the stack, while
                // the stack must be at least as large across as its largest visible view.
                add(anchorOf(v, across.trailing), le, self->anchor(across.trailing), 1, 0, req, "StackView-canvas");
                break;
            case StackViewAlignment::trailing:
                add(anchorOf(v, across.trailing), eq, self->anchor(across.trailing), 1, 0, req, "StackView-alignment");
                add(anchorOf(v, across.leading), ge, self->anchor(across.leading), 1, 0, req, "StackView-canvas");
                break;
            case StackViewAlignment::firstBaseline:
            case StackViewAlignment::center:
            case StackViewAlignment::lastBaseline:
                // Centring alone would let a large view stick out on both sides; the two
                // inequalities hold it inside the stack.
                add(anchorOf(v, across.center), eq, self->anchor(across.center), 1, 0, req, "StackView-alignment");
                add(anchorOf(v, across.leading), ge, self->anchor(across.leading), 1, 0, req, "StackView-canvas");
                add(anchorOf(v, across.trailing), le, self->anchor(across.trailing), 1, 0, req, "StackView-canvas");
                break;
        }
    }

    // Along the axis: hidden views collapse where they stand.
    View* previousVisible = nullptr;
    for (const auto& sv : arranged_) {
        View* v = sv.get();
        if (!v->isHidden()) {
            previousVisible = v;
            continue;
        }
        // A hidden view sits with zero length at the end of the last visible view before it, or at
        // the stack's start if there is none. With A, hidden B, C, the view B collapses at A's end
        // and C follows A by A's gap; a custom spacing after B has no effect.
        std::optional<LayoutAnchor> at =
            previousVisible ? anchorOf(previousVisible, along.trailing) : self->anchor(along.leading);
        add(anchorOf(v, along.leading), eq, at, 1, 0, req, "StackView-hiding");
        add(anchorOf(v, along.size), eq, std::nullopt, 1, 0, req, "StackView-hiding");
    }

    // The outer visible views are tied to the stack's ends in every distribution. A single visible
    // view is both front and back, so it fills the stack along the axis.
    if (!visible.empty()) {
        add(anchorOf(visible.front(), along.leading), eq, self->anchor(along.leading), 1, 0, req,
            "StackView-canvas-connection");
        add(anchorOf(visible.back(), along.trailing), eq, self->anchor(along.trailing), 1, 0, req,
            "StackView-canvas-connection");
    }
    double totalGaps = 0;
    // The last visible view has no gap after it, so its custom spacing is not counted.
    for (std::size_t i = 0; i + 1 < visible.size(); ++i) totalGaps += gapAfter(*visible[i]);

    switch (distribution_) {
        case StackViewDistribution::fill:
        case StackViewDistribution::fillEqually:
        case StackViewDistribution::fillProportionally: {
            for (std::size_t i = 0; i + 1 < visible.size(); ++i) {
                add(anchorOf(visible[i + 1], along.leading), eq, anchorOf(visible[i], along.trailing), 1,
                    gapAfter(*visible[i]), req, "StackView-spacing");
            }
            if (distribution_ == StackViewDistribution::fillEqually) {
                // Tying each size to the first makes all of them equal; the spacing constraints
                // then settle the common length.
                for (std::size_t i = 1; i < visible.size(); ++i) {
                    add(anchorOf(visible[i], along.size), eq, anchorOf(visible[0], along.size), 1, 0, req,
                        "StackView-fill-equally");
                }
            } else if (distribution_ == StackViewDistribution::fillProportionally) {
                double total = 0;
                for (View* v : visible) total += stackIntrinsicLength(*v, axis_);
                // With no intrinsic length at all there is nothing to divide by, so the sizes are
                // left to the views' other constraints.
                if (total > 0) {
                    for (View* v : visible) {
                        double r = stackIntrinsicLength(*v, axis_) / total;
                        // Each view gets its share of the stack's length minus all gaps. With
                        // lengths 30 and 60, a gap of 10 and a stack of 100, the first gets 100/3
                        // - 10/3 = 30 and the second 60, which together with the gap fill 100.
                        add(anchorOf(v, along.size), eq, self->anchor(along.size), r, -r * totalGaps, stackSoftPriority,
                            "StackView-fill-proportionally");
                    }
                }
            }
            break;
        }
        case StackViewDistribution::equalSpacing:
        case StackViewDistribution::equalCentering: {
            bool centering = distribution_ == StackViewDistribution::equalCentering;
            std::shared_ptr<LayoutGuide> first;
            // One invisible guide goes between each pair of visible neighbours, so that the
            // distances can be compared as sizes.
            for (std::size_t i = 0; i + 1 < visible.size(); ++i) {
                auto guide = LayoutGuide::make(centering ? "StackView-centering-spacer" : "StackView-spacer");
                addLayoutGuide(guide);
                spacers_.push_back(guide);
                // For equal spacing the guide spans the gap itself; for equal centring it runs
                // from one view's centre to the next one's.
                LayoutAttribute from = centering ? along.center : along.trailing;
                LayoutAttribute to = centering ? along.center : along.leading;
                add(guide->anchor(along.leading), eq, anchorOf(visible[i], from), 1, 0, req, "StackView-spacer");
                add(guide->anchor(along.trailing), eq, anchorOf(visible[i + 1], to), 1, 0, req, "StackView-spacer");
                // Guides have no size of their own across the axis: pin it.
                add(guide->anchor(across.leading), eq, self->anchor(across.leading), 1, 0, req, "StackView-spacer");
                add(guide->anchor(across.size), eq, std::nullopt, 1, 0, req, "StackView-spacer");
                if (centering) {
                    // A centring guide also covers half of each view, so its size says nothing
                    // about the gap, and the minimum is set between the views' edges instead.
                    add(anchorOf(visible[i + 1], along.leading), ge, anchorOf(visible[i], along.trailing), 1,
                        gapAfter(*visible[i]), req, "StackView-spacing");
                } else {
                    // Here the guide is the gap, and the spacing is its lower bound. As all gaps
                    // are equal, the largest minimum decides: 8 and 20 make both gaps at least 20.
                    add(guide->anchor(along.size), ge, std::nullopt, 1, gapAfter(*visible[i]), req,
                        "StackView-spacing");
                }
                if (first) {
                    // Equal centres can clash with the minimum gaps, so they yield. Views of 20,
                    // 20 and 100 with gaps of 10 in a stack of 160 have centre distances of 30 and
                    // 70, which cannot be made equal.
                    add(guide->anchor(along.size), eq, first->anchor(along.size), 1, 0,
                        centering ? stackSoftPriority : req, "StackView-equal-gaps");
                } else {
                    first = guide;
                }
            }
            break;
        }
    }

    LayoutConstraint::activate(made);
    // Kept so that the next rebuild() can deactivate exactly this set; constraints made by others
    // are not touched.
    stackConstraints_ = std::move(made);
}

}  // namespace ui
