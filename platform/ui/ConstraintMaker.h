#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/Anchor.h"
#include "ui/Constraint.h"
#include "ui/LayoutItem.h"

namespace ui {

class ConstraintMaker;
class ConstraintMakerExtendable;

// What `equalTo` and friends accept: an anchor (`other->bottom()`), a view or
// guide (same attribute on it), a number (a size, or an offset from the
// superview's same edge), a size (width and height), a point (centre offset
// from the superview's centre).
class ConstraintTarget {
public:
    ConstraintTarget(const LayoutAnchor& anchor) : anchor_(anchor) {}               // NOLINT: implicit by design
    ConstraintTarget(double value) : value_(value) {}                               // NOLINT
    ConstraintTarget(gfx::Size size) : size_(size) {}                               // NOLINT
    ConstraintTarget(gfx::Point point) : point_(point) {}                           // NOLINT
    ConstraintTarget(std::shared_ptr<LayoutItem> item) : item_(std::move(item)) {}  // NOLINT
    template <class T>
    requires std::is_base_of_v<LayoutItem, T> ConstraintTarget(const std::shared_ptr<T>& item)  // NOLINT
        : item_(std::static_pointer_cast<LayoutItem>(item)) {}

    const std::optional<LayoutAnchor>& anchor() const { return anchor_; }
    const std::shared_ptr<LayoutItem>& item() const { return item_; }
    const std::optional<double>& value() const { return value_; }
    const std::optional<gfx::Size>& size() const { return size_; }
    const std::optional<gfx::Point>& point() const { return point_; }

private:
    std::optional<LayoutAnchor> anchor_;
    std::shared_ptr<LayoutItem> item_;
    std::optional<double> value_;
    std::optional<gfx::Size> size_;
    std::optional<gfx::Point> point_;
};

// One described line, refined by chaining:
//   make.top.equalTo(other->bottom()).offset(15).priority(750);
class ConstraintDescription {
public:
    // Added to every constant.
    ConstraintDescription& offset(double amount);
    // Leading edges (left, top, leading) move in by `amount`, trailing edges
    // (right, bottom, trailing) too, sizes shrink by twice it.
    ConstraintDescription& inset(double amount);
    ConstraintDescription& inset(const gfx::EdgeInsets& insets);
    ConstraintDescription& multipliedBy(double factor);
    ConstraintDescription& dividedBy(double divisor);
    // 1...1000; LayoutError outside.
    ConstraintDescription& priority(double priority);
    ConstraintDescription& labeled(std::string identifier);
    // The handle the line's constraints will fill when the maker finishes.
    std::shared_ptr<Constraint> constraint() const { return handle_; }

    // For the maker.
    struct Spec {
        std::uint32_t attributes = 0;
        LayoutRelation relation = LayoutRelation::equal;
        std::optional<ConstraintTarget> target;
        bool toSuperview = false;
        double offset = 0;
        std::optional<gfx::EdgeInsets> insets;
        double multiplier = 1;
        double priority = LayoutPriority::required;
        std::string identifier;
    };
    const Spec& spec() const { return spec_; }
    ConstraintDescription(std::uint32_t attributes, LayoutRelation relation, std::optional<ConstraintTarget> target,
                          bool toSuperview);

private:
    Spec spec_;
    std::shared_ptr<Constraint> handle_;
};

// A chain of attributes: `make.left`, `make.left.right`, `make.edges`. Every
// combination is one shared node; the node's relation calls describe a line
// for the maker that is running on this thread (LayoutError when none is).
class ConstraintMakerExtendable {
public:
    ConstraintMakerExtendable& left;
    ConstraintMakerExtendable& right;
    ConstraintMakerExtendable& top;
    ConstraintMakerExtendable& bottom;
    ConstraintMakerExtendable& leading;
    ConstraintMakerExtendable& trailing;
    ConstraintMakerExtendable& width;
    ConstraintMakerExtendable& height;
    ConstraintMakerExtendable& centerX;
    ConstraintMakerExtendable& centerY;
    ConstraintMakerExtendable& edges;   // top, left, bottom, right
    ConstraintMakerExtendable& size;    // width, height
    ConstraintMakerExtendable& center;  // centerX, centerY

    ConstraintDescription& equalTo(const ConstraintTarget& target);
    ConstraintDescription& lessThanOrEqualTo(const ConstraintTarget& target);
    ConstraintDescription& greaterThanOrEqualTo(const ConstraintTarget& target);
    ConstraintDescription& equalToSuperview();
    ConstraintDescription& lessThanOrEqualToSuperview();
    ConstraintDescription& greaterThanOrEqualToSuperview();

    std::uint32_t attributes() const { return attributes_; }

    // Bits of `attributes()`.
    static std::uint32_t bit(LayoutAttribute attribute);
    // The node for a set of attribute bits.
    static ConstraintMakerExtendable& node(std::uint32_t attributes);

    ConstraintMakerExtendable(std::uint32_t attributes, ConstraintMakerExtendable* table);
    ConstraintMakerExtendable(const ConstraintMakerExtendable&) = delete;
    ConstraintMakerExtendable& operator=(const ConstraintMakerExtendable&) = delete;

private:
    std::uint32_t attributes_;
};

// What the closure of makeConstraints / updateConstraints / remakeConstraints
// receives. Lives only while its closure runs (on one thread).
class ConstraintMaker {
public:
    ConstraintMakerExtendable& left;
    ConstraintMakerExtendable& right;
    ConstraintMakerExtendable& top;
    ConstraintMakerExtendable& bottom;
    ConstraintMakerExtendable& leading;
    ConstraintMakerExtendable& trailing;
    ConstraintMakerExtendable& width;
    ConstraintMakerExtendable& height;
    ConstraintMakerExtendable& centerX;
    ConstraintMakerExtendable& centerY;
    ConstraintMakerExtendable& edges;
    ConstraintMakerExtendable& size;
    ConstraintMakerExtendable& center;

    explicit ConstraintMaker(LayoutItem& item);
    ~ConstraintMaker();
    ConstraintMaker(const ConstraintMaker&) = delete;
    ConstraintMaker& operator=(const ConstraintMaker&) = delete;

    LayoutItem& item() const { return item_; }

    // The maker whose closure is running on this thread (innermost), or null.
    static ConstraintMaker* current();

    ConstraintDescription& describe(std::uint32_t attributes, LayoutRelation relation,
                                    std::optional<ConstraintTarget> target, bool toSuperview);
    // The lines as layout constraints, one per attribute, inactive. Throws
    // LayoutError as LayoutItem::makeConstraints says.
    std::vector<std::pair<std::shared_ptr<Constraint>, std::vector<std::shared_ptr<LayoutConstraint>>>> build() const;

private:
    LayoutItem& item_;
    std::vector<std::unique_ptr<ConstraintDescription>> descriptions_;
};

}  // namespace ui
