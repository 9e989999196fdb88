#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/Geometry.h"
#include "layout/Constraint.h"

namespace ui {

class View;

// Turns the constraints of a view tree into frames with one solver.
//
// A window owns one for its whole tree; `View::systemLayoutSizeFitting`
// makes a short-lived one for a subtree. The engine keeps the solver in step
// with the tree incrementally: constraints are added and removed as they
// come and go, constants are changed in place.
//
// What it puts in the solver, for every view that is constrained or is an
// ancestor of something constrained (the root included):
//  - the active constraints installed on views of the tree;
//  - for views that translate their frame: left, top, width and height fixed
//    to the frame (relative to the superview's variables; the root's to 0);
//  - for constrained views with an intrinsic size: size <= intrinsic at the
//    hugging priority and size >= intrinsic at the compression resistance;
//  - for views whose safe-area or margins guide is used: the guide's edges
//    at the view's edges inset by the safe area / margins.
// Variables are in the root's coordinates, without bounds origins or
// transforms (a scroll view's content is laid out as if not scrolled).
class LayoutEngine {
public:
    explicit LayoutEngine(View& root);
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    // Something the solver depends on changed.
    void setDirty() { dirty_ = true; }
    bool isDirty() const { return dirty_; }

    // Syncs the solver with the tree and solves. Returns the number of
    // required constraints that could not be added (each logged once).
    std::size_t update();
    // Writes frames of constrained views and the guides' frames from the
    // solution, and computes safe areas. Views whose size changed, and the
    // superviews of views that moved, are marked for layoutSubviews.
    // Returns true when a safe area or margin changed (another update needed).
    bool applyFrames();

    // For systemLayoutSizeFitting: asks the root's size to be `target` at
    // the given priorities (required = exactly), solves, and reads the root's
    // size. Frames are not written.
    gfx::Size fittingSize(gfx::Size target, double horizontalPriority, double verticalPriority);

    // Number of constraints in the solver (tests, benchmarks).
    std::size_t constraintCount() const;
    // The constraints in the solver: each taking-part view's own, parents
    // first, then the active constraints in tree order. Benchmarks feed them
    // to a bare solver to compare a pass with the solver's share of it.
    std::vector<layout::Constraint> constraints() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool dirty_ = true;
};

}  // namespace ui
