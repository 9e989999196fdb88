#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Geometry.h"
#include "layout/Constraint.h"
#include "ui/Anchor.h"

namespace ui {

class View;
class LayoutItem;

// Priorities from 1 to 1000; 1000 is required.
namespace LayoutPriority {
inline constexpr double required = 1000;
inline constexpr double defaultHigh = 750;
inline constexpr double defaultLow = 250;
inline constexpr double fittingSizeLevel = 50;
}  // namespace LayoutPriority

// A constraint or layout request that cannot be met as stated: a constraint
// between views that share no hierarchy, an attribute paired with one of
// another kind, a malformed visual format. The message names the views.
class LayoutError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Options of the visual format language: align every view of the format on
// one attribute (in the direction across the format's axis).
enum class LayoutFormatOptions : std::uint32_t {
    none = 0,
    alignAllLeft = 1u << 1,
    alignAllRight = 1u << 2,
    alignAllTop = 1u << 3,
    alignAllBottom = 1u << 4,
    alignAllLeading = 1u << 5,
    alignAllTrailing = 1u << 6,
    alignAllCenterX = 1u << 9,
    alignAllCenterY = 1u << 10,
};
inline LayoutFormatOptions operator|(LayoutFormatOptions a, LayoutFormatOptions b) {
    return static_cast<LayoutFormatOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline bool operator&(LayoutFormatOptions a, LayoutFormatOptions b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

// `first  relation  second × multiplier + constant`, at a priority.
//
// Made inactive; while active it is held by the nearest common ancestor of
// its items (View::constraints()) and takes part in that window's layout
// pass. Items are held weakly: a constraint never keeps a view alive, and
// removing a view from its superview deactivates the constraints that tie
// its subtree to the outside.
//
// The constant and the priority may change at any time; an active
// constraint then marks its window for layout.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
public:
    // Throws std::invalid_argument when the first anchor is invalid, when the
    // anchors are of different kinds (x edge with y edge, edge with size),
    // when an edge has no second anchor, or when a number is not finite or
    // the priority is outside 1...1000.
    static std::shared_ptr<LayoutConstraint> make(const LayoutAnchor& first, LayoutRelation relation,
                                                  const std::optional<LayoutAnchor>& second, double multiplier = 1,
                                                  double constant = 0, double priority = LayoutPriority::required);
    // The platform's item-and-attribute form; `item2` may be null with
    // LayoutAttribute::notAnAttribute for a constant size.
    static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<LayoutItem>& item1, LayoutAttribute attribute1,
                                                  LayoutRelation relation, const std::shared_ptr<LayoutItem>& item2,
                                                  LayoutAttribute attribute2, double multiplier, double constant);

    const LayoutAnchor& firstAnchor() const { return first_; }
    const std::optional<LayoutAnchor>& secondAnchor() const { return second_; }
    std::shared_ptr<LayoutItem> firstItem() const { return first_.item(); }
    std::shared_ptr<LayoutItem> secondItem() const { return second_ ? second_->item() : nullptr; }
    LayoutAttribute firstAttribute() const { return first_.attribute(); }
    LayoutAttribute secondAttribute() const { return second_ ? second_->attribute() : LayoutAttribute::notAnAttribute; }
    LayoutRelation relation() const { return relation_; }
    double multiplier() const { return multiplier_; }

    double constant() const { return constant_; }
    // Throws std::invalid_argument when not finite.
    void setConstant(double constant);

    double priority() const { return priority_; }
    // Throws std::invalid_argument outside 1...1000.
    void setPriority(double priority);

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    bool isActive() const { return active_; }
    // Activating finds the nearest common ancestor of the items and installs
    // the constraint there. Throws LayoutError, naming both items, when they
    // share no ancestor or an item is gone; the constraint stays inactive.
    void setActive(bool active);
    void activate() { setActive(true); }
    void deactivate() { setActive(false); }
    // All or nothing: when one cannot be activated, none is, and the error
    // is thrown.
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    // The view that holds it while active.
    std::shared_ptr<View> installedOn() const { return installedOn_.lock(); }

    // Constraints from the visual format language, e.g.
    //   "H:|-(==49@900)-[container]-(==49@900)-|", "V:[a]-8-[b(==a)]", "H:[button(>=80,<=200)]".
    // Orientation prefix H: (default) or V:; `|` is the superview; `-` alone
    // is the standard spacing (8 points, 20 to the superview edge); predicates
    // are `(==|<=|>=)? (number|metric|view) (@ priority)?`; a view's size
    // predicates go inside its brackets. `metrics` names numbers, `views`
    // names views. Inactive on return. Throws LayoutError with the format and
    // the position of the fault for malformed text, an unknown name, or a
    // `|` when the view has no superview.
    static std::vector<std::shared_ptr<LayoutConstraint>> constraints(
        std::string_view visualFormat, LayoutFormatOptions options, const std::map<std::string, double>& metrics,
        const std::map<std::string, std::shared_ptr<View>>& views);

    // "<Label: 0x...>.top == <View: 0x...>.bottom + 15 @750 'id'".
    std::string description() const;

    // For the layout engine: the relation as a solver constraint, rebuilt
    // when the priority changes (the constant is kept up to date by the
    // engine through Solver::setConstant). While active, an anchor of the
    // holding view stands for what View::anchorForInstalledConstraint gave
    // when the constraint was activated.
    layout::Constraint solverConstraint() const;
    // Bumped when the constraint must be re-added to a solver (priority).
    std::uint64_t revision() const { return revision_; }

    LayoutConstraint(const LayoutAnchor& first, LayoutRelation relation, const std::optional<LayoutAnchor>& second,
                     double multiplier, double constant, double priority);

private:
    void markLayoutDirty() const;

    LayoutAnchor first_;
    std::optional<LayoutAnchor> second_;
    LayoutRelation relation_;
    double multiplier_;
    double constant_;
    double priority_;
    std::string identifier_;
    bool active_ = false;
    std::weak_ptr<View> installedOn_;
    std::uint64_t revision_ = 0;
    // The anchors solverConstraint uses (the holder's answers while active).
    LayoutAnchor solverFirst_;
    std::optional<LayoutAnchor> solverSecond_;
};

// A handle on the layout constraints made by one line of the constraint
// language (`make.left.right.equalToSuperview().inset(24)` makes two). Kept
// by the view that made it and by whoever asked for it with `.constraint()`.
class Constraint {
public:
    const std::vector<std::shared_ptr<LayoutConstraint>>& layoutConstraints() const { return constraints_; }

    // Every constraint gets this constant.
    void setConstant(double constant);
    // As `.offset(x)` would have made them: each constant becomes x.
    Constraint& updateOffset(double offset);
    // As `.inset(x)` would have: leading edges +x, trailing edges -x, sizes -2x.
    Constraint& updateInset(double inset);
    Constraint& updateInsets(const gfx::EdgeInsets& insets);
    Constraint& updatePriority(double priority);

    void activate();
    void deactivate();
    bool isActive() const;

    // For the maker.
    void setLayoutConstraints(std::vector<std::shared_ptr<LayoutConstraint>> constraints) {
        constraints_ = std::move(constraints);
    }

private:
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
};

// Per-attribute constant for an inset (the rule `inset` and `updateInsets` use).
double insetConstant(LayoutAttribute attribute, const gfx::EdgeInsets& insets);

}  // namespace ui
