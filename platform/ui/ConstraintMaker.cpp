/*
 * Turns attribute chains such as make.left.top into layout constraints. A LayoutItem method
 * creates a ConstraintMaker, which puts itself on a per-thread stack, and runs the caller's
 * closure. Chains walk a shared table of nodes that hold nothing but an attribute set, so a
 * relation call such as equalTo finds its maker through the top of that stack and appends a
 * description there. When the closure returns, build() expands each description into one inactive
 * constraint per attribute. The LayoutItem method then activates the result and keeps the handles
 * in made_, which later updates and removals work from.
 */
#include "ui/ConstraintMaker.h"

#include <new>

#include "ui/View.h"

namespace ui {

namespace {

constexpr std::uint32_t makerAttributeCount = 10;
// One node for each subset of the ten attributes, 1024 in all. The attribute mask itself is the
// index into the table.
constexpr std::uint32_t makerNodeCount = 1u << makerAttributeCount;

// Bit order is also the order in which a line's constraints are made.
constexpr LayoutAttribute makerAttributeOrder[makerAttributeCount] = {
    LayoutAttribute::left,    LayoutAttribute::right,    LayoutAttribute::top,   LayoutAttribute::bottom,
    LayoutAttribute::leading, LayoutAttribute::trailing, LayoutAttribute::width, LayoutAttribute::height,
    LayoutAttribute::centerX, LayoutAttribute::centerY,
};

// Gives the attribute's position in makerAttributeOrder as a single bit: left is 1, right 2, top
// 4. An attribute that is not in the list gives 0, so OR-ing it into a set changes nothing.
std::uint32_t makerBit(LayoutAttribute a) {
    for (std::uint32_t i = 0; i < makerAttributeCount; ++i) {
        if (makerAttributeOrder[i] == a) return 1u << i;
    }
    return 0;
}

// With the order above this is 1 | 2 | 4 | 8 = 15. Reordering makerAttributeOrder changes the
// masks but keeps them consistent, since they are all derived through makerBit.
const std::uint32_t makerEdges = makerBit(LayoutAttribute::left) | makerBit(LayoutAttribute::right) |
                                 makerBit(LayoutAttribute::top) | makerBit(LayoutAttribute::bottom);
const std::uint32_t makerSize = makerBit(LayoutAttribute::width) | makerBit(LayoutAttribute::height);
const std::uint32_t makerCenter = makerBit(LayoutAttribute::centerX) | makerBit(LayoutAttribute::centerY);

// A stack rather than one pointer, because a closure may itself call makeConstraints on another
// item. The inner maker is then on top until it is destroyed, after which the outer one is current
// again.
thread_local std::vector<ConstraintMaker*> constraintMakerStack;

ConstraintMaker& runningConstraintMaker() {
    if (constraintMakerStack.empty()) {
        throw LayoutError(
            "a constraint-language chain was used outside makeConstraints / updateConstraints / "
            "remakeConstraints");
    }
    return *constraintMakerStack.back();
}

// The view that numbers, points and the ...ToSuperview calls are measured against. Null when the
// item has no owner view, or when it is a view without a superview; callers must check.
std::shared_ptr<View> makerSuperviewOf(LayoutItem& item) {
    View* owner = item.layoutOwnerView();
    if (!owner) return nullptr;
    // A guide's "superview" is the view that owns it.
    if (dynamic_cast<View*>(&item) == nullptr) return owner->shared_from_this();
    return owner->superview();
}

// Two missing anchors count as equal, a missing and a present one do not. The first test makes it
// certain that b has a value whenever a is dereferenced.
bool sameOptionalAnchor(const std::optional<LayoutAnchor>& a, const std::optional<LayoutAnchor>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || *a == *b;
}

}  // namespace

// ---- ConstraintDescription

ConstraintDescription::ConstraintDescription(std::uint32_t attributes, LayoutRelation relation,
                                             std::optional<ConstraintTarget> target, bool toSuperview)
    : handle_(std::make_shared<Constraint>()) {
    // The handle already exists at this point, still without constraints, so a closure can store
    // constraint() and use it once the LayoutItem method has filled it.
    spec_.attributes = attributes;
    spec_.relation = relation;
    spec_.target = std::move(target);
    spec_.toSuperview = toSuperview;
}

ConstraintDescription& ConstraintDescription::offset(double amount) {
    // Accumulates: offset(5).offset(3) gives 8. The inset calls, in contrast, replace whatever
    // inset was set before.
    spec_.offset += amount;
    return *this;
}

ConstraintDescription& ConstraintDescription::inset(double amount) {
    return inset(gfx::EdgeInsets{amount, amount, amount, amount});
}

ConstraintDescription& ConstraintDescription::inset(const gfx::EdgeInsets& insets) {
    spec_.insets = insets;
    return *this;
}

ConstraintDescription& ConstraintDescription::multipliedBy(double factor) {
    // Starts at 1 and accumulates together with dividedBy, so multipliedBy(3).dividedBy(2) gives
    // 1.5.
    spec_.multiplier *= factor;
    return *this;
}

ConstraintDescription& ConstraintDescription::dividedBy(double divisor) {
    if (divisor == 0) throw LayoutError("constraint language: dividedBy(0)");
    spec_.multiplier /= divisor;
    return *this;
}

ConstraintDescription& ConstraintDescription::priority(double priority) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected too.
    if (!(priority >= 1 && priority <= 1000)) throw LayoutError("constraint language: priority outside 1...1000");
    spec_.priority = priority;
    return *this;
}

ConstraintDescription& ConstraintDescription::labeled(std::string identifier) {
    spec_.identifier = std::move(identifier);
    return *this;
}

// ---- ConstraintMakerExtendable

ConstraintMakerExtendable::ConstraintMakerExtendable(std::uint32_t attributes, ConstraintMakerExtendable* table)
    : left(table[attributes | makerBit(LayoutAttribute::left)]),
      right(table[attributes | makerBit(LayoutAttribute::right)]),
      top(table[attributes | makerBit(LayoutAttribute::top)]),
      bottom(table[attributes | makerBit(LayoutAttribute::bottom)]),
      leading(table[attributes | makerBit(LayoutAttribute::leading)]),
      trailing(table[attributes | makerBit(LayoutAttribute::trailing)]),
      width(table[attributes | makerBit(LayoutAttribute::width)]),
      height(table[attributes | makerBit(LayoutAttribute::height)]),
      centerX(table[attributes | makerBit(LayoutAttribute::centerX)]),
      centerY(table[attributes | makerBit(LayoutAttribute::centerY)]),
      edges(table[attributes | makerEdges]),
      size(table[attributes | makerSize]),
      center(table[attributes | makerCenter]),
      attributes_(attributes) {}

// Public access to the mask of a single attribute; 0 for one the language does not list.
std::uint32_t ConstraintMakerExtendable::bit(LayoutAttribute attribute) {
    return makerBit(attribute);
}

// Maps an attribute mask to its shared node. For example, make.left is node 1, and its member top
// refers to table[1 | 4], node 5. Adding an attribute that is already in the set leads back to the
// same node, so make.left.left is make.left.
ConstraintMakerExtendable& ConstraintMakerExtendable::node(std::uint32_t attributes) {
    // One node per attribute set, made once and never freed. The members of
    // a node refer to other nodes of the table, so every chain is a walk in it.
    static ConstraintMakerExtendable* const table = [] {
        // Raw storage comes first because each node binds references to nodes that may not be
        // constructed yet. Only their addresses are needed for that, so a constructor must not
        // read another node's members.
        void* raw = ::operator new(sizeof(ConstraintMakerExtendable) * makerNodeCount);
        auto* nodes = static_cast<ConstraintMakerExtendable*>(raw);
        for (std::uint32_t i = 0; i < makerNodeCount; ++i) new (nodes + i) ConstraintMakerExtendable(i, nodes);
        return nodes;
    }();
    // The mask keeps the index within the table by dropping bits above the tenth. If nothing
    // remains, the result is node 0, whose relation calls describe() rejects.
    return table[attributes & (makerNodeCount - 1)];
}

// The node does not know which maker its chain started from. The line goes to the innermost maker
// on this thread, even if the chain was begun on an outer one.
ConstraintDescription& ConstraintMakerExtendable::equalTo(const ConstraintTarget& target) {
    return runningConstraintMaker().describe(attributes_, LayoutRelation::equal, target, false);
}
ConstraintDescription& ConstraintMakerExtendable::lessThanOrEqualTo(const ConstraintTarget& target) {
    return runningConstraintMaker().describe(attributes_, LayoutRelation::lessThanOrEqual, target, false);
}
ConstraintDescription& ConstraintMakerExtendable::greaterThanOrEqualTo(const ConstraintTarget& target) {
    return runningConstraintMaker().describe(attributes_, LayoutRelation::greaterThanOrEqual, target, false);
}
// Passes no target and sets the superview flag instead; the superview is looked up only in
// build(), separately for each attribute.
ConstraintDescription& ConstraintMakerExtendable::equalToSuperview() {
    return runningConstraintMaker().describe(attributes_, LayoutRelation::equal, std::nullopt, true);
}
ConstraintDescription& ConstraintMakerExtendable::lessThanOrEqualToSuperview() {
    return runningConstraintMaker().describe(attributes_, LayoutRelation::lessThanOrEqual, std::nullopt, true);
}
ConstraintDescription& ConstraintMakerExtendable::greaterThanOrEqualToSuperview() {
    return runningConstraintMaker().describe(attributes_, LayoutRelation::greaterThanOrEqual, std::nullopt, true);
}

// ---- ConstraintMaker

ConstraintMaker::ConstraintMaker(LayoutItem& item)
    : left(ConstraintMakerExtendable::node(makerBit(LayoutAttribute::left))),
      right(ConstraintMakerExtendable::node(makerBit(LayoutAttribute::right))),
      top(ConstraintMakerExtendable::node(makerBit(LayoutAttribute::top))),
      bottom(ConstraintMakerExtendable::node(makerBit(LayoutAttribute::bottom))),
      leading(ConstraintMakerExtendable::node(makerBit(LayoutAttribute::leading))),
      trailing(ConstraintMakerExtendable::node(makerBit(LayoutAttribute::trailing))),
      width(ConstraintMakerExtendable::node(makerBit(LayoutAttribute::width))),
      height(ConstraintMakerExtendable::node(makerBit(LayoutAttribute::height))),
      centerX(ConstraintMakerExtendable::node(makerBit(LayoutAttribute::centerX))),
      centerY(ConstraintMakerExtendable::node(makerBit(LayoutAttribute::centerY))),
      edges(ConstraintMakerExtendable::node(makerEdges)),
      size(ConstraintMakerExtendable::node(makerSize)),
      center(ConstraintMakerExtendable::node(makerCenter)),
      item_(item) {
    // From here until the destructor runs, relation calls on this thread are recorded in this
    // maker.
    constraintMakerStack.push_back(this);
}

ConstraintMaker::~ConstraintMaker() {
    // Runs during stack unwinding as well, so a closure that throws does not leave a dangling
    // pointer on the stack.
    std::erase(constraintMakerStack, this);
}

// Same lookup as runningConstraintMaker, but reports the absence of a maker as null instead of
// throwing.
ConstraintMaker* ConstraintMaker::current() {
    return constraintMakerStack.empty() ? nullptr : constraintMakerStack.back();
}

ConstraintDescription& ConstraintMaker::describe(std::uint32_t attributes, LayoutRelation relation,
                                                 std::optional<ConstraintTarget> target, bool toSuperview) {
    // Only node 0 has an empty set. Without this check its line would pass through build() and
    // yield no constraints, unnoticed.
    if (attributes == 0) throw LayoutError("constraint language: a chain without attributes");
    // Descriptions are held by pointer, so the reference returned for chaining stays valid when
    // later lines make the vector grow. It ends with the maker.
    descriptions_.push_back(
        std::make_unique<ConstraintDescription>(attributes, relation, std::move(target), toSuperview));
    return *descriptions_.back();
}

// Expands the lines in the order they were described. Nothing is activated here, so if any line
// throws, the constraints made so far are simply released with the local vector.
std::vector<std::pair<std::shared_ptr<Constraint>, std::vector<std::shared_ptr<LayoutConstraint>>>>
ConstraintMaker::build() const {
    std::vector<std::pair<std::shared_ptr<Constraint>, std::vector<std::shared_ptr<LayoutConstraint>>>> out;
    for (const auto& d : descriptions_) {
        const ConstraintDescription::Spec& s = d->spec();
        std::vector<std::shared_ptr<LayoutConstraint>> made;
        // Bits are visited from the lowest up, so edges yields left, right, top, bottom, whatever
        // order the chain named them in.
        for (std::uint32_t i = 0; i < makerAttributeCount; ++i) {
            if (!(s.attributes & (1u << i))) continue;
            LayoutAttribute attr = makerAttributeOrder[i];
            LayoutAnchor first = item_.anchor(attr);
            std::optional<LayoutAnchor> second;
            double base = 0;
            // Called only in the branches that need a superview. A line such as width.equalTo(100)
            // therefore also works on an item that has none.
            auto needSuperview = [&]() {
                auto sv = makerSuperviewOf(item_);
                if (!sv) {
                    throw LayoutError("constraint language: " + item_.layoutDescription() + "." +
                                      layoutAttributeName(attr) + " refers to the superview, but there is none");
                }
                return sv;
            };
            if (s.toSuperview) {
                second = needSuperview()->anchor(attr);
            } else if (!s.target) {
                throw LayoutError("constraint language: no target");
            } else if (s.target->anchor()) {
                // A given anchor is used as it is for every attribute of the line, whereas an item
                // target below supplies the anchor that matches attr.
                second = *s.target->anchor();
            } else if (s.target->item()) {
                second = s.target->item()->anchor(attr);
            } else if (s.target->value()) {
                base = *s.target->value();
                // For a dimension the number stands alone: width.equalTo(100) has no second anchor
                // and constant 100. For other attributes it is a distance from the superview's
                // same attribute: left.equalTo(10) pairs with the superview's left and constant
                // 10.
                if (!isDimensionAttribute(attr)) second = needSuperview()->anchor(attr);
            } else if (s.target->size()) {
                // A size fits width and height only. In a mixed chain such as width.left the left
                // attribute throws, and the whole build fails with it.
                if (attr == LayoutAttribute::width)
                    base = s.target->size()->width;
                else if (attr == LayoutAttribute::height)
                    base = s.target->size()->height;
                else
                    throw LayoutError("constraint language: a size given for " + first.description());
            } else if (s.target->point()) {
                if (isDimensionAttribute(attr)) {
                    throw LayoutError("constraint language: a point given for " + first.description());
                }
                // Each attribute takes one coordinate, x for horizontal attributes and y for the
                // others, as a distance from the superview's same attribute.
                base = isHorizontalAttribute(attr) ? s.target->point()->x : s.target->point()->y;
                second = needSuperview()->anchor(attr);
            }
            // The multiplier is passed on separately and does not scale this sum:
            // width.equalTo(100).multipliedBy(2).offset(5) still has constant 105.
            double constant = base + s.offset + (s.insets ? insetConstant(attr, *s.insets) : 0.0);
            std::shared_ptr<LayoutConstraint> c;
            try {
                c = LayoutConstraint::make(first, s.relation, second, s.multiplier, constant, s.priority);
            } catch (const std::invalid_argument& e) {
                // Rethrown as LayoutError, the type used for the language's other failures, so
                // callers can handle a rejected constraint in the same way.
                throw LayoutError(e.what());
            }
            if (!s.identifier.empty()) c->setIdentifier(s.identifier);
            made.push_back(std::move(c));
        }
        out.emplace_back(d->constraint(), std::move(made));
    }
    return out;
}

// ---- LayoutItem: the language's entry points

LayoutItem::~LayoutItem() = default;

// Created on first use, even through a const item; later calls return the same object.
const LayoutItem::Variables& LayoutItem::layoutVariables() const {
    if (!vars_) vars_ = std::make_unique<Variables>();
    return *vars_;
}

// Adds to what the item already has: a second call appends its handles to made_ and leaves the
// earlier constraints in place. A null closure is accepted and describes nothing. If the closure
// or build() throws, made_ and the view's autoresizing flag are untouched.
void LayoutItem::makeConstraints(const std::function<void(ConstraintMaker&)>& closure) {
    std::vector<std::pair<std::shared_ptr<Constraint>, std::vector<std::shared_ptr<LayoutConstraint>>>> built;
    {
        // The block ends the maker before activation, so it is off the stack by then. The built
        // constraints and handles outlive it through shared ownership.
        ConstraintMaker maker(*this);
        if (closure) closure(maker);
        built = maker.build();
    }
    std::vector<std::shared_ptr<LayoutConstraint>> all;
    // Collected into one list so that all lines are activated in a single call. The pointers are
    // copied because the handles still need theirs below.
    for (const auto& line : built) all.insert(all.end(), line.second.begin(), line.second.end());
    LayoutConstraint::activate(all);
    // Guides have no such flag, so only views are switched over to constraint-driven layout.
    if (auto* view = dynamic_cast<View*>(this)) view->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (auto& line : built) {
        line.first->setLayoutConstraints(std::move(line.second));
        made_.push_back(line.first);
    }
}

// Changes the constants of matching active constraints in place and activates those that have no
// match. Constraints that the closure does not mention stay as they are.
void LayoutItem::updateConstraints(const std::function<void(ConstraintMaker&)>& closure) {
    if (made_.empty()) {
        makeConstraints(closure);
        return;
    }
    std::vector<std::pair<std::shared_ptr<Constraint>, std::vector<std::shared_ptr<LayoutConstraint>>>> built;
    {
        ConstraintMaker maker(*this);
        if (closure) closure(maker);
        built = maker.build();
    }
    // Match first, change nothing until every new constraint is known to be
    // activatable.
    struct Pending {
        // Null when no active constraint matched; the fresh one is then used itself. Otherwise
        // fresh only supplies its constant.
        std::shared_ptr<LayoutConstraint> existing;
        std::shared_ptr<LayoutConstraint> fresh;
    };
    std::vector<std::vector<Pending>> plan;
    std::vector<std::shared_ptr<LayoutConstraint>> toActivate;
    for (const auto& line : built) {
        std::vector<Pending> lineplan;
        for (const auto& c : line.second) {
            std::shared_ptr<LayoutConstraint> match;
            for (const auto& handle : made_) {
                for (const auto& old : handle->layoutConstraints()) {
                    // Everything but the constant and the identifier must be equal. Going from
                    // width == 100 to width == 120 reuses the old constraint, while a changed
                    // priority or multiplier finds no match: a new constraint is added and the old
                    // one stays active.
                    if (old->isActive() && old->firstAnchor() == c->firstAnchor() && old->relation() == c->relation() &&
                        sameOptionalAnchor(old->secondAnchor(), c->secondAnchor()) &&
                        old->multiplier() == c->multiplier() && old->priority() == c->priority()) {
                        match = old;
                        break;
                    }
                }
                if (match) break;
            }
            if (!match) toActivate.push_back(c);
            lineplan.push_back({match, c});
        }
        plan.push_back(std::move(lineplan));
    }
    LayoutConstraint::activate(toActivate);
    for (std::size_t i = 0; i < built.size(); ++i) {
        std::vector<std::shared_ptr<LayoutConstraint>> result;
        bool anyFresh = false;
        for (const Pending& p : plan[i]) {
            if (p.existing) {
                // The object keeps its identity, so handles from earlier calls that hold it see
                // the new constant as well.
                p.existing->setConstant(p.fresh->constant());
                result.push_back(p.existing);
            } else {
                result.push_back(p.fresh);
                anyFresh = true;
            }
        }
        // The new line's handle covers reused and fresh constraints alike, so a handle kept from
        // this closure controls the complete line.
        built[i].first->setLayoutConstraints(std::move(result));
        // A line made up of reused constraints only is already reachable through older handles.
        // Skipping it keeps made_ from growing each time the same update runs.
        if (anyFresh) made_.push_back(built[i].first);
    }
}

// The old constraints are deactivated before the closure runs. If the closure or the build throws,
// they are not restored.
void LayoutItem::remakeConstraints(const std::function<void(ConstraintMaker&)>& closure) {
    removeConstraints();
    makeConstraints(closure);
}

void LayoutItem::removeConstraints() {
    // The handles are moved to a local first, so the loop does not depend on made_ while
    // constraints are being deactivated. The clear() makes the moved-from vector definitely empty.
    auto handles = std::move(made_);
    made_.clear();
    for (const auto& h : handles) h->deactivate();
}

}  // namespace ui
