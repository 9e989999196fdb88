/*
 * Turns anchors, each a weakly held item plus an attribute, into linear expressions over the
 * item's solver variables and into constraints between anchors. The expressions use just four
 * variables (minX, minY, width, height), so right, bottom and the centres are derived as sums, and
 * leading and trailing coincide with left and right. An expression is built anew on each call and
 * throws LayoutError once the item is gone, while a description can still be had then. The typed
 * factories all go through one helper, which hands the operands to LayoutConstraint::make.
 */
#include "ui/Anchor.h"

#include "ui/Constraint.h"
#include "ui/LayoutItem.h"

namespace ui {

// Each enumerator returns from inside the switch, so the "?" is reached only by a value outside
// the enum. A new enumerator needs a case here and in LayoutAnchor::expression.
const char* layoutAttributeName(LayoutAttribute attribute) {
    switch (attribute) {
        case LayoutAttribute::notAnAttribute:
            return "notAnAttribute";
        case LayoutAttribute::left:
            return "left";
        case LayoutAttribute::right:
            return "right";
        case LayoutAttribute::top:
            return "top";
        case LayoutAttribute::bottom:
            return "bottom";
        case LayoutAttribute::leading:
            return "leading";
        case LayoutAttribute::trailing:
            return "trailing";
        case LayoutAttribute::width:
            return "width";
        case LayoutAttribute::height:
            return "height";
        case LayoutAttribute::centerX:
            return "centerX";
        case LayoutAttribute::centerY:
            return "centerY";
    }
    return "?";
}

const char* layoutRelationSymbol(LayoutRelation relation) {
    switch (relation) {
        case LayoutRelation::lessThanOrEqual:
            return "<=";
        case LayoutRelation::equal:
            return "==";
        case LayoutRelation::greaterThanOrEqual:
            return ">=";
    }
    return "?";
}

// The three predicates are disjoint: width and height count as dimensions, not as horizontal or
// vertical, and notAnAttribute belongs to none of them.
bool isHorizontalAttribute(LayoutAttribute a) {
    return a == LayoutAttribute::left || a == LayoutAttribute::right || a == LayoutAttribute::leading ||
           a == LayoutAttribute::trailing || a == LayoutAttribute::centerX;
}

bool isVerticalAttribute(LayoutAttribute a) {
    return a == LayoutAttribute::top || a == LayoutAttribute::bottom || a == LayoutAttribute::centerY;
}

bool isDimensionAttribute(LayoutAttribute a) {
    return a == LayoutAttribute::width || a == LayoutAttribute::height;
}

// Positions are sums rather than variables of their own, so they follow when the solver moves or
// resizes the item. With minX 20 and width 100, right comes to 120 and centerX to 70.
layout::Expression LayoutAnchor::expression() const {
    // The locked pointer keeps the item alive for the whole call, during which its variables are
    // read through v.
    auto item = item_.lock();
    if (!item) throw LayoutError("layout anchor '" + std::string(layoutAttributeName(attribute_)) + "' of a gone item");
    const LayoutItem::Variables& v = item->layoutVariables();
    switch (attribute_) {
        case LayoutAttribute::left:
        case LayoutAttribute::leading:
            return layout::Expression(v.minX);
        case LayoutAttribute::right:
        case LayoutAttribute::trailing:
            return v.minX + v.width;
        case LayoutAttribute::centerX:
            return v.minX + 0.5 * v.width;
        case LayoutAttribute::top:
            return layout::Expression(v.minY);
        case LayoutAttribute::bottom:
            return v.minY + v.height;
        case LayoutAttribute::centerY:
            return v.minY + 0.5 * v.height;
        case LayoutAttribute::width:
            return layout::Expression(v.width);
        case LayoutAttribute::height:
            return layout::Expression(v.height);
        case LayoutAttribute::notAnAttribute:
            break;
    }
    // Reached when the item is alive but the attribute is notAnAttribute. A default-constructed
    // anchor has no item either, so it already fails above with the "gone item" message.
    throw LayoutError("layout anchor without an attribute");
}

// Unlike expression(), this does not throw for a gone item, so an error message can still name the
// anchor, as in "<gone>.width".
std::string LayoutAnchor::description() const {
    auto item = item_.lock();
    return (item ? item->layoutDescription() : std::string("<gone>")) + "." + layoutAttributeName(attribute_);
}

namespace {

// Takes plain LayoutAnchors, so the typed anchors are copied down to their base here; that loses
// nothing, because the subclasses add no fields. An empty b means there is no second anchor, only
// the constant.
std::shared_ptr<LayoutConstraint> makeAnchorConstraint(const LayoutAnchor& a, LayoutRelation r,
                                                       const std::optional<LayoutAnchor>& b, double m, double c) {
    return LayoutConstraint::make(a, r, b, m, c);
}

}  // namespace

// The parameter has the same type as the class being defined, so pairing an x-axis anchor with a
// y-axis one does not compile. The multiplier is fixed at 1; only dimensions offer a choice of it.
#define QEV_UI_AXIS_FACTORIES(Type)                                                                                    \
    std::shared_ptr<LayoutConstraint> Type::constraintEqualTo(const Type& other, double constant) const {              \
        return makeAnchorConstraint(*this, LayoutRelation::equal, other, 1, constant);                                 \
    }                                                                                                                  \
    std::shared_ptr<LayoutConstraint> Type::constraintGreaterThanOrEqualTo(const Type& other, double constant) const { \
        return makeAnchorConstraint(*this, LayoutRelation::greaterThanOrEqual, other, 1, constant);                    \
    }                                                                                                                  \
    std::shared_ptr<LayoutConstraint> Type::constraintLessThanOrEqualTo(const Type& other, double constant) const {    \
        return makeAnchorConstraint(*this, LayoutRelation::lessThanOrEqual, other, 1, constant);                       \
    }

QEV_UI_AXIS_FACTORIES(LayoutXAxisAnchor)
QEV_UI_AXIS_FACTORIES(LayoutYAxisAnchor)
#undef QEV_UI_AXIS_FACTORIES

std::shared_ptr<LayoutConstraint> LayoutDimension::constraintEqualToConstant(double constant) const {
    // With no second anchor there is nothing to scale, so the multiplier is a neutral 1.
    return makeAnchorConstraint(*this, LayoutRelation::equal, std::nullopt, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutDimension::constraintGreaterThanOrEqualToConstant(double constant) const {
    return makeAnchorConstraint(*this, LayoutRelation::greaterThanOrEqual, std::nullopt, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutDimension::constraintLessThanOrEqualToConstant(double constant) const {
    return makeAnchorConstraint(*this, LayoutRelation::lessThanOrEqual, std::nullopt, 1, constant);
}
// Only dimensions can be related by a ratio: a multiplier of 0.5 ties this size to half of the
// other, before the constant.
std::shared_ptr<LayoutConstraint> LayoutDimension::constraintEqualTo(const LayoutDimension& other, double multiplier,
                                                                     double constant) const {
    return makeAnchorConstraint(*this, LayoutRelation::equal, other, multiplier, constant);
}
std::shared_ptr<LayoutConstraint> LayoutDimension::constraintGreaterThanOrEqualTo(const LayoutDimension& other,
                                                                                  double multiplier,
                                                                                  double constant) const {
    return makeAnchorConstraint(*this, LayoutRelation::greaterThanOrEqual, other, multiplier, constant);
}
std::shared_ptr<LayoutConstraint> LayoutDimension::constraintLessThanOrEqualTo(const LayoutDimension& other,
                                                                               double multiplier,
                                                                               double constant) const {
    return makeAnchorConstraint(*this, LayoutRelation::lessThanOrEqual, other, multiplier, constant);
}

}  // namespace ui
