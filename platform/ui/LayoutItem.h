#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/Variable.h"
#include "ui/Anchor.h"

namespace ui {

class View;
class Constraint;
class ConstraintMaker;

// Something constraints can refer to: a view or a layout guide. Both are held
// by std::shared_ptr; anchors and constraints refer to items weakly.
class LayoutItem {
public:
    virtual ~LayoutItem();

    LayoutXAxisAnchor left() const { return {weakItem(), LayoutAttribute::left}; }
    LayoutXAxisAnchor right() const { return {weakItem(), LayoutAttribute::right}; }
    LayoutXAxisAnchor leading() const { return {weakItem(), LayoutAttribute::leading}; }
    LayoutXAxisAnchor trailing() const { return {weakItem(), LayoutAttribute::trailing}; }
    LayoutXAxisAnchor centerX() const { return {weakItem(), LayoutAttribute::centerX}; }
    LayoutYAxisAnchor top() const { return {weakItem(), LayoutAttribute::top}; }
    LayoutYAxisAnchor bottom() const { return {weakItem(), LayoutAttribute::bottom}; }
    LayoutYAxisAnchor centerY() const { return {weakItem(), LayoutAttribute::centerY}; }
    LayoutDimension width() const { return {weakItem(), LayoutAttribute::width}; }
    LayoutDimension height() const { return {weakItem(), LayoutAttribute::height}; }

    // The platform's longer names for the same anchors.
    LayoutXAxisAnchor leftAnchor() const { return left(); }
    LayoutXAxisAnchor rightAnchor() const { return right(); }
    LayoutXAxisAnchor leadingAnchor() const { return leading(); }
    LayoutXAxisAnchor trailingAnchor() const { return trailing(); }
    LayoutXAxisAnchor centerXAnchor() const { return centerX(); }
    LayoutYAxisAnchor topAnchor() const { return top(); }
    LayoutYAxisAnchor bottomAnchor() const { return bottom(); }
    LayoutYAxisAnchor centerYAnchor() const { return centerY(); }
    LayoutDimension widthAnchor() const { return width(); }
    LayoutDimension heightAnchor() const { return height(); }

    // Any attribute (notAnAttribute gives an invalid anchor).
    LayoutAnchor anchor(LayoutAttribute attribute) const { return {weakItem(), attribute}; }

    // The chainable constraint language. `closure` runs at once; the
    // constraints it describes are made (and activated) when it returns.
    //   make    : adds them. Views get translatesAutoresizingMaskIntoConstraints = false.
    //   update  : for each described constraint, an active one made earlier
    //             through this item's maker with the same items, attributes,
    //             relation, multiplier and priority gets the new constant;
    //             the others are added.
    //   remake  : removes every constraint made through this item's maker,
    //             then makes.
    // Throws LayoutError (nothing activated) when a target is outside the
    // item's hierarchy, when `equalToSuperview` finds no superview, or when
    // an attribute cannot meet its target (an x edge to a width).
    void makeConstraints(const std::function<void(ConstraintMaker&)>& closure);
    void updateConstraints(const std::function<void(ConstraintMaker&)>& closure);
    void remakeConstraints(const std::function<void(ConstraintMaker&)>& closure);
    // Deactivates and forgets every constraint made through this item's maker.
    void removeConstraints();
    // The handles made through this item's maker, oldest first.
    const std::vector<std::shared_ptr<Constraint>>& madeConstraints() const { return made_; }

    // The view that gives this item its place: a view itself, a guide's
    // owning view (null when the guide has none).
    virtual View* layoutOwnerView() const = 0;
    // For error messages: "<Label: 0x...; frame = ...>" or "<LayoutGuide 'safeArea' of ...>".
    virtual std::string layoutDescription() const = 0;

    // The solver's variables for this item: left edge and top edge in the
    // coordinates of the hierarchy's root, width and height. Made on first
    // use; the layout pass writes their values.
    struct Variables {
        layout::Variable minX, minY, width, height;
    };
    const Variables& layoutVariables() const;

protected:
    LayoutItem() = default;
    // The item as shared by its owner; anchors keep it weakly.
    virtual std::weak_ptr<LayoutItem> weakItem() const = 0;

private:
    friend class ConstraintMaker;
    std::vector<std::shared_ptr<Constraint>> made_;
    mutable std::unique_ptr<Variables> vars_;
};

}  // namespace ui
