/*
 * Checks, installs and translates constraints between layout anchors. `make` rejects impossible
 * combinations up front; activation then finds the view that will hold the constraint, picks the
 * anchors the solver should see and asks the window for a layout pass. From then on
 * `solverConstraint` gives the engine the relation built from those solver anchors, while the
 * stated anchors stay as they were for descriptions and for the next activation. The `Constraint`
 * handle at the end forwards to a group of these and works out inset constants per attribute.
 */
#include "ui/Constraint.h"

#include <cmath>
#include <sstream>
#include <unordered_set>

#include "ui/LayoutItem.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Both attributes must fall in the same group: horizontal positions, vertical positions or sizes.
// A left edge can therefore follow a centerX but not a top or a width.
bool constraintAnchorsCompatible(LayoutAttribute a, LayoutAttribute b) {
    return (isHorizontalAttribute(a) && isHorizontalAttribute(b)) ||
           (isVerticalAttribute(a) && isVerticalAttribute(b)) || (isDimensionAttribute(a) && isDimensionAttribute(b));
}

void checkConstraintPriority(double priority) {
    // Written as a negated range so that NaN, which fails both comparisons, is rejected as well.
    if (!(priority >= 1.0 && priority <= 1000.0)) {
        std::ostringstream os;
        os << "layout constraint priority " << priority << " is outside 1...1000";
        throw std::invalid_argument(os.str());
    }
}

// Nearest common ancestor of two views (either may be the other), or null.
View* constraintCommonAncestor(View* a, View* b) {
    if (!a || !b) return nullptr;
    std::unordered_set<const View*> chain;
    // The set holds `a` and all its superviews. Climbing from `b` one superview at a time makes
    // the first hit the nearest shared view; if `b` lies inside `a`, that is `a` itself.
    for (View* v = a; v; v = v->superview().get()) chain.insert(v);
    for (View* v = b; v; v = v->superview().get()) {
        if (chain.count(v)) return v;
    }
    return nullptr;
}

// The anchor the solver takes for `anchor` in a constraint held by
// `holder`: the holder may answer for its own anchors when the other item
// lies inside it.
LayoutAnchor constraintSolverAnchor(View& holder, const LayoutAnchor& anchor, const LayoutItem* other) {
    auto item = anchor.item();
    // The anchor stays as stated unless it belongs to the holder and the other item is owned by a
    // different view. A constant size on the holder, or a tie to one of its own guides, thus keeps
    // the plain anchor.
    if (item.get() != static_cast<LayoutItem*>(&holder) || !other || other->layoutOwnerView() == &holder) {
        return anchor;
    }
    return holder.anchorForInstalledConstraint(anchor.attribute());
}

}  // namespace

// Checks nothing itself, since `make` does that first. The solver anchors start equal to the
// stated ones until activation replaces them.
LayoutConstraint::LayoutConstraint(const LayoutAnchor& first, LayoutRelation relation,
                                   const std::optional<LayoutAnchor>& second, double multiplier, double constant,
                                   double priority)
    : first_(first),
      second_(second),
      relation_(relation),
      multiplier_(multiplier),
      constant_(constant),
      priority_(priority),
      solverFirst_(first),
      solverSecond_(second) {}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const LayoutAnchor& first, LayoutRelation relation,
                                                         const std::optional<LayoutAnchor>& second, double multiplier,
                                                         double constant, double priority) {
    if (!first.isValid()) throw std::invalid_argument("layout constraint: the first anchor has no item or attribute");
    std::optional<LayoutAnchor> other = second;
    // A second anchor without an attribute counts as no second anchor. Dropping it before the
    // checks below lets a width pass as a constant size, while an edge is refused for lacking a
    // partner.
    if (other && other->attribute() == LayoutAttribute::notAnAttribute) other.reset();
    if (other && !other->isValid()) {
        throw std::invalid_argument("layout constraint: the second anchor of " + first.description() + " has no item");
    }
    if (!other && !isDimensionAttribute(first.attribute())) {
        throw std::invalid_argument("layout constraint: " + first.description() +
                                    " is a position and needs a second anchor");
    }
    if (other && !constraintAnchorsCompatible(first.attribute(), other->attribute())) {
        throw std::invalid_argument("layout constraint: " + first.description() + " cannot be related to " +
                                    other->description() + " (different kinds of attribute)");
    }
    if (!std::isfinite(multiplier) || !std::isfinite(constant)) {
        throw std::invalid_argument("layout constraint on " + first.description() +
                                    ": multiplier and constant must be finite");
    }
    checkConstraintPriority(priority);
    return std::make_shared<LayoutConstraint>(first, relation, other, multiplier, constant, priority);
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<LayoutItem>& item1,
                                                         LayoutAttribute attribute1, LayoutRelation relation,
                                                         const std::shared_ptr<LayoutItem>& item2,
                                                         LayoutAttribute attribute2, double multiplier,
                                                         double constant) {
    if (!item1) throw std::invalid_argument("layout constraint: no first item");
    std::optional<LayoutAnchor> second;
    // If either the item or the attribute is missing, the constraint has no second anchor, and the
    // other `make` decides whether the first attribute allows that.
    if (item2 && attribute2 != LayoutAttribute::notAnAttribute) second = item2->anchor(attribute2);
    return make(item1->anchor(attribute1), relation, second, multiplier, constant);
}

void LayoutConstraint::setConstant(double constant) {
    if (!std::isfinite(constant)) throw std::invalid_argument("layout constraint constant must be finite");
    if (constant == constant_) return;
    // The revision is left alone: a new constant needs a layout pass, but the constraint need not
    // be re-added to the solver.
    constant_ = constant;
    markLayoutDirty();
}

void LayoutConstraint::setPriority(double priority) {
    checkConstraintPriority(priority);
    if (priority == priority_) return;
    priority_ = priority;
    // The priority is fixed in the strength of the solver constraint already built, so the bump
    // tells the engine to add it anew.
    ++revision_;
    markLayoutDirty();
}

void LayoutConstraint::setActive(bool active) {
    if (active == active_) return;
    if (!active) {
        // The holder is locked before `installedOn_` is cleared, because it is still needed to
        // uninstall. Keep member access ahead of `uninstallConstraint`: the holder may own the
        // last reference to this constraint, so only the local is used afterwards.
        auto holder = installedOn_.lock();
        active_ = false;
        installedOn_.reset();
        solverFirst_ = first_;
        solverSecond_ = second_;
        if (holder) {
            holder->uninstallConstraint(this);
            if (auto w = holder->window()) w->setNeedsLayoutPass();
        }
        return;
    }
    // Items are held weakly, so both are locked here and kept for the whole call. Every check that
    // throws comes before the first change to a member, which leaves a refused constraint as it
    // was.
    auto item1 = first_.item();
    auto item2 = second_ ? second_->item() : nullptr;
    if (!item1 || (second_ && !item2)) {
        throw LayoutError("Unable to activate constraint " + description() + ": one of its items is gone");
    }
    View* view1 = item1->layoutOwnerView();
    // With no second item both sides are the same view, so the ancestor search returns that view
    // and a constant size is installed on the item's own owner.
    View* view2 = item2 ? item2->layoutOwnerView() : view1;
    if (!view1 || !view2) {
        throw LayoutError("Unable to activate constraint " + description() +
                          ": a layout guide in it belongs to no view");
    }
    View* ancestor = constraintCommonAncestor(view1, view2);
    if (!ancestor) {
        throw LayoutError("Unable to activate constraint with anchors " + first_.description() + " and " +
                          (second_ ? second_->description() : std::string("(none)")) +
                          " because they have no common ancestor: they are in different view hierarchies");
    }
    auto holder = ancestor->shared_from_this();
    solverFirst_ = constraintSolverAnchor(*holder, first_, item2.get());
    if (second_) solverSecond_ = constraintSolverAnchor(*holder, *second_, item1.get());
    // State is set before the holder receives the constraint, so `isActive()` and `installedOn()`
    // already answer correctly during installation.
    active_ = true;
    installedOn_ = holder;
    holder->installConstraint(shared_from_this());
    if (auto w = holder->window()) w->setNeedsLayoutPass();
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    std::vector<std::shared_ptr<LayoutConstraint>> done;
    try {
        for (const auto& c : constraints) {
            // Constraints that were already active are not recorded, so a rollback leaves them on.
            // With A active, B inactive and C failing, B is switched off again and A stays active.
            if (!c || c->isActive()) continue;
            c->setActive(true);
            done.push_back(c);
        }
    } catch (...) {
        for (const auto& c : done) c->setActive(false);
        throw;
    }
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) {
        if (c) c->setActive(false);
    }
}

std::string LayoutConstraint::description() const {
    std::ostringstream os;
    os << first_.description() << " " << layoutRelationSymbol(relation_);
    bool hasSecond = second_.has_value();
    if (hasSecond) {
        os << " " << second_->description();
        if (multiplier_ != 1) os << " * " << multiplier_;
        // The sign is written apart from the number, so -8 reads " - 8", and a zero constant
        // prints nothing.
        if (constant_ > 0) os << " + " << constant_;
        if (constant_ < 0) os << " - " << -constant_;
    } else {
        // Here the constant is the whole right-hand side, so it is printed even when it is 0.
        os << " " << constant_;
    }
    if (priority_ != LayoutPriority::required) os << " @" << priority_;
    if (!identifier_.empty()) os << " '" << identifier_ << "'";
    return os.str();
}

layout::Constraint LayoutConstraint::solverConstraint() const {
    layout::Expression lhs = solverFirst_.expression();
    layout::Expression rhs = solverSecond_ ? solverSecond_->expression() : layout::Expression();
    // Scaling comes before the constant is added, so the constant itself is not multiplied: a
    // second anchor at 50 with multiplier 2 and constant 10 gives 110.
    if (solverSecond_) rhs *= multiplier_;
    rhs += layout::Expression(constant_);
    layout::Relation rel = relation_ == LayoutRelation::equal             ? layout::Relation::equal
                           : relation_ == LayoutRelation::lessThanOrEqual ? layout::Relation::lessOrEqual
                                                                          : layout::Relation::greaterOrEqual;
    return layout::Constraint(lhs, rel, rhs, layout::Strength(priority_));
}

void LayoutConstraint::markLayoutDirty() const {
    // An inactive constraint affects no window, and activating it later requests a pass anyway.
    if (!active_) return;
    if (auto holder = installedOn_.lock()) {
        if (auto w = holder->window()) w->setNeedsLayoutPass();
    }
}

// ---- Constraint (a line of the constraint language)

void Constraint::setConstant(double constant) {
    for (const auto& c : constraints_) c->setConstant(constant);
}

Constraint& Constraint::updateOffset(double offset) {
    setConstant(offset);
    return *this;
}

Constraint& Constraint::updateInset(double inset) {
    // Equal insets on all sides: 24 gives +24 for left, -24 for right, -48 for width and 0 for
    // either centre.
    return updateInsets(gfx::EdgeInsets{inset, inset, inset, inset});
}

Constraint& Constraint::updateInsets(const gfx::EdgeInsets& insets) {
    // The constant depends on each constraint's first attribute, and it replaces the old one
    // instead of adding to it.
    for (const auto& c : constraints_) c->setConstant(insetConstant(c->firstAttribute(), insets));
    return *this;
}

Constraint& Constraint::updatePriority(double priority) {
    for (const auto& c : constraints_) c->setPriority(priority);
    return *this;
}

void Constraint::activate() {
    LayoutConstraint::activate(constraints_);
}

void Constraint::deactivate() {
    LayoutConstraint::deactivate(constraints_);
}

bool Constraint::isActive() const {
    // An empty handle counts as inactive; the loop alone would report it as active.
    if (constraints_.empty()) return false;
    for (const auto& c : constraints_) {
        if (!c->isActive()) return false;
    }
    return true;
}

// Signs are chosen so that the first item ends up inside the second. With left 10 and right 30 in
// a width of 200, the edges get +10 and -30, the width -40, and centerX (10 - 30) / 2 = -10: an
// item 160 wide centred at 90, spanning 10 to 170.
double insetConstant(LayoutAttribute attribute, const gfx::EdgeInsets& insets) {
    switch (attribute) {
        case LayoutAttribute::left:
        case LayoutAttribute::leading:
            return insets.left;
        case LayoutAttribute::top:
            return insets.top;
        case LayoutAttribute::right:
        case LayoutAttribute::trailing:
            return -insets.right;
        case LayoutAttribute::bottom:
            return -insets.bottom;
        case LayoutAttribute::width:
            return -(insets.left + insets.right);
        case LayoutAttribute::height:
            return -(insets.top + insets.bottom);
        case LayoutAttribute::centerX:
            return (insets.left - insets.right) / 2;
        case LayoutAttribute::centerY:
            return (insets.top - insets.bottom) / 2;
        case LayoutAttribute::notAnAttribute:
            break;
    }
    return 0;
}

}  // namespace ui
