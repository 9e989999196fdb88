#pragma once

#include <memory>
#include <string>

#include "layout/Expression.h"

namespace ui {

class LayoutItem;
class LayoutConstraint;

// What an anchor measures. Leading and trailing are left and right: the
// toolkit lays out left to right only.
enum class LayoutAttribute {
    notAnAttribute,
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY
};

enum class LayoutRelation { lessThanOrEqual, equal, greaterThanOrEqual };

// "left", "centerX", ... ; "==", ">=", "<=".
const char* layoutAttributeName(LayoutAttribute attribute);
const char* layoutRelationSymbol(LayoutRelation relation);
bool isHorizontalAttribute(LayoutAttribute attribute);  // left, right, leading, trailing, centerX
bool isVerticalAttribute(LayoutAttribute attribute);    // top, bottom, centerY
bool isDimensionAttribute(LayoutAttribute attribute);   // width, height

// One attribute of a view or layout guide. Holds its item weakly: an anchor
// never keeps a view alive. Made by `LayoutItem::left()` and friends.
class LayoutAnchor {
public:
    LayoutAnchor() = default;
    LayoutAnchor(std::weak_ptr<LayoutItem> item, LayoutAttribute attribute)
        : item_(std::move(item)), attribute_(attribute) {}

    std::shared_ptr<LayoutItem> item() const { return item_.lock(); }
    LayoutAttribute attribute() const { return attribute_; }
    bool isValid() const { return attribute_ != LayoutAttribute::notAnAttribute && !item_.expired(); }

    // The attribute as a sum of the item's solver variables (left edge, top
    // edge, width, height, all in the coordinates of the item's root view).
    // Throws LayoutError when the item is gone.
    layout::Expression expression() const;

    // "<item description>.left".
    std::string description() const;

    friend bool operator==(const LayoutAnchor& a, const LayoutAnchor& b) {
        return a.attribute_ == b.attribute_ && !a.item_.owner_before(b.item_) && !b.item_.owner_before(a.item_);
    }

protected:
    std::weak_ptr<LayoutItem> item_;
    LayoutAttribute attribute_ = LayoutAttribute::notAnAttribute;
};

// The factories below make inactive constraints (activate them, or use
// LayoutConstraint::activate). Constants are in points.

class LayoutXAxisAnchor : public LayoutAnchor {
public:
    using LayoutAnchor::LayoutAnchor;
    std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutXAxisAnchor& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(const LayoutXAxisAnchor& other,
                                                                     double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(const LayoutXAxisAnchor& other,
                                                                  double constant = 0) const;
};

class LayoutYAxisAnchor : public LayoutAnchor {
public:
    using LayoutAnchor::LayoutAnchor;
    std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutYAxisAnchor& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(const LayoutYAxisAnchor& other,
                                                                     double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(const LayoutYAxisAnchor& other,
                                                                  double constant = 0) const;
};

class LayoutDimension : public LayoutAnchor {
public:
    using LayoutAnchor::LayoutAnchor;
    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutDimension& other, double multiplier = 1,
                                                        double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(const LayoutDimension& other,
                                                                     double multiplier = 1, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(const LayoutDimension& other, double multiplier = 1,
                                                                  double constant = 0) const;
};

}  // namespace ui
