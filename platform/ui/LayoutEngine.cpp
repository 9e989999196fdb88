/*
 * Keeps a constraint solver in step with a view tree and turns its solution into bounds and
 * centers. update() stamps the views reached by active constraints, removes stale constraints,
 * syncs the per-view slots, then adds or adjusts the user's constraints and solves. applyFrames()
 * reads the solved variables back into the participating views and afterwards recomputes safe
 * areas. Those insets feed the guide constants of the following update(), so a true result calls
 * for another round. Both work on the participant list left by the last update(), so update() has
 * to come first and those views have to stay alive until the list has been used. fittingSize()
 * runs the same update() with the root's size as a request and puts the shared variable values
 * back.
 */
#include "ui/LayoutEngine.h"

#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "foundation/Logger.h"
#include "layout/Solver.h"
#include "ui/Constraint.h"
#include "ui/LayoutGuide.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace layoutengine_detail {

// What the engine itself adds per view.
enum EngineSlot {
    slotFrameX,
    slotFrameY,
    slotFrameW,
    slotFrameH,
    slotHugW,
    slotCompW,
    slotHugH,
    slotCompH,
    // The safe-area and margin groups are addressed as first, first + 1, first + 2 and first + 3
    // in updateViewSlots(), so each must stay consecutive and in X, Y, W, H order.
    slotSafeX,
    slotSafeY,
    slotSafeW,
    slotSafeH,
    slotMarginX,
    slotMarginY,
    slotMarginW,
    slotMarginH,
    slotFitW,
    slotFitH,
    engineSlotCount
};

// Indexed by EngineSlot, so the order must match the enum. The compiler does not catch a swapped
// label, and a missing one leaves a null pointer at the end.
const char* const engineSlotLabels[engineSlotCount] = {
    "frame minX (fixed frame)",
    "frame minY (fixed frame)",
    "frame width (fixed frame)",
    "frame height (fixed frame)",
    "width <= intrinsic (hugging)",
    "width >= intrinsic (compression resistance)",
    "height <= intrinsic (hugging)",
    "height >= intrinsic (compression resistance)",
    "safe area guide left",
    "safe area guide top",
    "safe area guide width",
    "safe area guide height",
    "margins guide left",
    "margins guide top",
    "margins guide width",
    "margins guide height",
    "fitting width",
    "fitting height",
};

// One possible constraint of a view, with the parameters it was last made from. A set `constraint`
// was accepted by the solver, an empty one with `broken` was refused, and an empty one without it
// is not wanted or was never tried. setSlot() compares the parameters to decide between doing
// nothing, moving the constant and rebuilding.
struct EngineSlotState {
    std::optional<layout::Constraint> constraint;
    // Stands for the other object the expression refers to: the superview for positions, the guide
    // for guide slots, null for the rest. It is only compared, never dereferenced.
    const void* key = nullptr;
    double constant = 0;
    double priority = 0;
    layout::Relation relation = layout::Relation::equal;
    bool broken = false;  // could not be added with these parameters
};

// Survives from one update to the next for as long as the view keeps taking part; the first update
// that does not meet the view drops its slots and erases the entry.
struct EngineViewEntry {
    std::array<EngineSlotState, engineSlotCount> slots;
    gfx::Size intrinsic{noIntrinsicMetric, noIntrinsicMetric};
    // The update that last found the view taking part, and the system
    // guides of it in use as of update `guidesSeen`.
    std::uint64_t seen = 0;
    // Update numbers start at 1, so the default 0 means that no guide was ever met.
    std::uint64_t guidesSeen = 0;
    const LayoutGuide* safeAreaGuide = nullptr;
    const LayoutGuide* marginsGuide = nullptr;
};

// Owning `source` keeps the constraint alive while the entry exists, so the raw pointer used as
// the map key stays valid even after the view tree has let go of it.
struct EngineUserEntry {
    std::shared_ptr<LayoutConstraint> source;
    std::optional<layout::Constraint> constraint;  // absent: broken
    double constant = 0;
    std::uint64_t revision = 0;
    std::uint64_t seen = 0;  // the update that last found it active
};

}  // namespace layoutengine_detail

namespace {

// Removes solver noise next to whole numbers: 99.9999999 becomes 100, while 33.3333 is further
// than 1e-6 from 33 and stays as it is.
double engineSnap(double v) {
    double r = std::round(v);
    return std::abs(v - r) < 1e-6 ? r : v;
}

}  // namespace

struct LayoutEngine::Impl {
    using enum layoutengine_detail::EngineSlot;
    using EngineSlotState = layoutengine_detail::EngineSlotState;
    using EngineViewEntry = layoutengine_detail::EngineViewEntry;
    using EngineUserEntry = layoutengine_detail::EngineUserEntry;
    static constexpr const char* const* engineSlotLabels = layoutengine_detail::engineSlotLabels;

    explicit Impl(View& r) : root(r) {}

    // Held by reference, so the root view must outlive the engine.
    View& root;
    layout::Solver solver;
    std::unordered_map<const View*, EngineViewEntry> views;
    std::unordered_map<const LayoutConstraint*, EngineUserEntry> user;
    std::vector<View*> participants;  // of the last update, parents first
    std::size_t brokenThisUpdate = 0;
    // Counts updates; entries stamped with the current one take part in it,
    // which spares building sets of the participants at every update.
    std::uint64_t generation = 0;
    // Scratch of update(), kept to reuse their storage.
    std::vector<View*> order;
    std::vector<std::shared_ptr<LayoutConstraint>> active;

    // Fitting mode: the root's size is asked for, not fixed.
    bool fitting = false;
    // Read only while `fitting` is set; `fitPriority` holds the width's priority first, then the
    // height's.
    gfx::Size fitTarget;
    double fitPriority[2] = {LayoutPriority::fittingSizeLevel, LayoutPriority::fittingSizeLevel};

    // Searches both maps from end to end for the owner of a solver constraint, which is acceptable
    // because it is used only to write conflict logs. A constraint found in neither falls back to
    // the solver's own text.
    std::string describe(const layout::Constraint& c) const {
        for (const auto& [ptr, e] : user) {
            if (e.constraint && e.constraint->sameAs(c)) return e.source->description();
        }
        for (const auto& [view, entry] : views) {
            for (int i = 0; i < engineSlotCount; ++i) {
                const auto& s = entry.slots[static_cast<std::size_t>(i)];
                if (s.constraint && s.constraint->sameAs(c)) {
                    return view->description() + " " + engineSlotLabels[i];
                }
            }
        }
        return c.toString();
    }

    // `broken` describes the constraint whose addition or change was refused; it is listed after
    // the ones it conflicts with and named again as the one given up. Each call counts towards the
    // result of update().
    void logUnsatisfiable(const std::string& broken, const layout::UnsatisfiableConstraint& e) {
        ++brokenThisUpdate;
        std::ostringstream os;
        os << "Unable to simultaneously satisfy constraints.\n";
        for (const auto& c : e.conflicts()) os << "    " << describe(c) << "\n";
        os << "    " << broken << "\n";
        os << "Will attempt to recover by breaking constraint\n    " << broken;
        foundation::Logger::shared().warning(os.str());
    }

    // Also clears `broken`, so a slot that is wanted again later gets a new attempt. The recorded
    // parameters stay, which is harmless because without a constraint or the flag setSlot() goes
    // on to build.
    void dropSlot(EngineSlotState& s) {
        if (s.constraint) {
            if (solver.hasConstraint(*s.constraint)) solver.removeConstraint(*s.constraint);
            s.constraint.reset();
        }
        s.broken = false;
    }

    // `makeLhs()` builds the slot's expression; it is called only when the
    // constraint has to be made, not when the slot is unchanged or only its
    // constant moved.
    template <class MakeLhs>
    void setSlot(const View& view, int index, EngineSlotState& s, bool wanted, const void* key, MakeLhs&& makeLhs,
                 layout::Relation relation, double constant, double priority) {
        if (!wanted) {
            dropSlot(s);
            return;
        }
        // Key, priority and relation are built into the solver constraint, so a change in one of
        // them needs a new constraint. Moving a view to another superview, for example, changes
        // the key of its position slots.
        bool sameShape = s.key == key && s.priority == priority && s.relation == relation;
        // Already refused with exactly these parameters: trying again would log the same conflict
        // at every update. A different constant falls through to a new attempt below.
        if (sameShape && s.broken && s.constant == constant) return;
        if (sameShape && s.constraint) {
            if (s.constant != constant) {
                try {
                    solver.setConstant(*s.constraint, constant);
                    // Recorded only after the solver accepted it, so a refused change still
                    // differs from the wanted constant and is tried again at the next update.
                    s.constant = constant;
                } catch (const layout::UnsatisfiableConstraint& e) {
                    logUnsatisfiable(view.description() + " " + engineSlotLabels[index], e);
                }
            }
            return;
        }
        dropSlot(s);
        // The parameters are stored before the attempt, so that a refused slot is recognised by
        // the checks above next time.
        s.key = key;
        s.priority = priority;
        s.relation = relation;
        s.constant = constant;
        layout::Constraint c(makeLhs(), relation, layout::Expression(constant), layout::Strength(priority));
        try {
            solver.addConstraint(c);
            s.constraint = c;
        } catch (const layout::UnsatisfiableConstraint& e) {
            s.broken = true;
            logUnsatisfiable(view.description() + " " + engineSlotLabels[index], e);
        }
    }

    // Depth first with each view ahead of its subviews; the parents-first order of `participants`
    // comes from here.
    static void collect(View& v, std::vector<View*>& order) {
        order.push_back(&v);
        for (const auto& s : v.subviews()) collect(*s, order);
    }

    std::size_t update() {
        brokenThisUpdate = 0;
        const std::uint64_t now = ++generation;
        // The raw pointers left from the previous update may belong to views that are gone, so the
        // list is rebuilt before it is read.
        order.clear();
        collect(root, order);

        // Active constraints and what they refer to. A view takes part when
        // an active constraint refers to it or to a descendant.
        active.clear();
        // The root takes part even when no constraint refers to it. Its stamp is also what ends
        // the sweep and lookup below with at least one participant.
        views[&root].seen = now;
        auto join = [&](const std::shared_ptr<LayoutItem>& item) -> bool {
            if (!item) return false;
            View* owner = item->layoutOwnerView();
            if (!owner) return false;
            // Most views are met many times; only the first meeting in an
            // update checks that the view is in the tree and marks the way
            // up to the root. (An entry made for a view outside the tree is
            // swept below with the others not met.)
            EngineViewEntry& ownerEntry = views[owner];
            // A view stamped in this update was already found in the tree and has its ancestors
            // stamped, so neither has to be done again. The guide bookkeeping still runs for it,
            // because one view can be met first by itself and later through its guide.
            const bool met = ownerEntry.seen == now;
            if (!met && !owner->isDescendant(root)) return false;
            // An item that is not its own owner view is a layout guide.
            if (item.get() != static_cast<const LayoutItem*>(owner)) {
                const auto* guide = static_cast<const LayoutGuide*>(item.get());
                // The first guide met in an update clears the pointers of an earlier one, so a
                // guide no longer referred to does not linger.
                if (ownerEntry.guidesSeen != now) {
                    ownerEntry.guidesSeen = now;
                    ownerEntry.safeAreaGuide = nullptr;
                    ownerEntry.marginsGuide = nullptr;
                }
                if (guide->kind() == LayoutGuide::Kind::safeArea) ownerEntry.safeAreaGuide = guide;
                if (guide->kind() == LayoutGuide::Kind::layoutMargins) ownerEntry.marginsGuide = guide;
            }
            if (met) return true;
            ownerEntry.seen = now;
            for (View* v = owner; v != &root;) {
                v = v->superview().get();
                EngineViewEntry& entry = views[v];
                // A stamped ancestor has had its own ancestors stamped too, so the climb can stop
                // here. `ownerEntry` stays valid while entries are inserted on the way, since
                // std::unordered_map keeps references to its elements when it grows.
                if (entry.seen == now) break;
                entry.seen = now;
            }
            return true;
        };
        for (View* v : order) {
            for (const auto& c : v->constraints()) {
                if (!c->isActive()) continue;
                auto first = c->firstItem();
                auto second = c->secondItem();
                bool ok = join(first);
                // Without a second anchor, as in a plain width constraint, only the first item has
                // to be in the tree. With one, both do; otherwise the constraint is left out of
                // this update and its old entry is swept.
                if (ok && c->secondAnchor()) ok = join(second);
                if (ok) {
                    active.push_back(c);
                    user[c.get()].seen = now;
                }
            }
        }

        // Take out what went away first, so that nothing new meets a stale
        // constraint it would contradict.
        bool removedSome = false;
        for (auto it = user.begin(); it != user.end();) {
            const bool gone = it->second.seen != now;
            // `gone` is tested first so that the revision is read only for constraints met in this
            // update. A changed revision means the solver's copy was built from old settings; it
            // is removed here and built again by addUser() below.
            bool stale = gone || it->second.revision != it->first->revision();
            if (stale && it->second.constraint && solver.hasConstraint(*it->second.constraint)) {
                solver.removeConstraint(*it->second.constraint);
                it->second.constraint.reset();
                removedSome = true;
            }
            if (gone) {
                it = user.erase(it);
            } else {
                ++it;
            }
        }
        participants.clear();
        for (View* v : order) {
            // Uses find() and not operator[], which would create an entry for each view that takes
            // no part.
            auto it = views.find(v);
            if (it != views.end() && it->second.seen == now) participants.push_back(v);
        }
        for (auto it = views.begin(); it != views.end();) {
            if (it->second.seen != now) {
                // The key may point to a view that no longer exists, so only the entry is touched
                // here and the view itself is left alone.
                for (auto& s : it->second.slots) dropSlot(s);
                it = views.erase(it);
            } else {
                ++it;
            }
        }

        // The engine's own constraints, parents first.
        for (View* v : participants) updateViewSlots(*v);

        // The active constraints, in tree order.
        for (const auto& c : active) {
            EngineUserEntry& e = user[c.get()];
            // A new entry has revision 0, which could equal the constraint's own, so the missing
            // source is what marks it as new. The source is set before addUser() because
            // describe() reads it for every entry that holds a constraint.
            if (!e.source || e.revision != c->revision()) {
                e.source = c;
                addUser(*c, e);
                continue;
            }
            if (!e.constraint && removedSome) {
                addUser(*c, e);  // what it contradicted may be gone
                continue;
            }
            if (e.constant == c->constant()) continue;
            if (!e.constraint) {
                addUser(*c, e);  // a broken one may fit with its new constant
                continue;
            }
            try {
                solver.setConstant(*e.constraint, c->constant());
            } catch (const layout::UnsatisfiableConstraint& ex) {
                logUnsatisfiable(c->description(), ex);
            }
            e.constant = c->constant();
        }
        active.clear();  // holds the constraints; let them go with their views
        solver.updateVariables();
        return brokenThisUpdate;
    }

    // Revision and constant are recorded before the attempt, so a refused constraint is not
    // retried at each update, but only once one of them changes or another active constraint was
    // removed.
    void addUser(const LayoutConstraint& c, EngineUserEntry& e) {
        e.revision = c.revision();
        e.constant = c.constant();
        e.constraint.reset();
        try {
            layout::Constraint sc = c.solverConstraint();
            solver.addConstraint(sc);
            e.constraint = sc;
        } catch (const layout::UnsatisfiableConstraint& ex) {
            logUnsatisfiable(c.description(), ex);
        } catch (const LayoutError&) {
            // An item went away; the constraint is left out.
        }
    }

    // Works out the wanted state of every slot from the view's current properties and leaves it to
    // setSlot() to touch the solver only where something differs. Relies on update() having
    // stamped the guides in use for the current generation.
    void updateViewSlots(View& v) {
        EngineViewEntry& entry = views[&v];
        auto& sl = entry.slots;
        const LayoutItem::Variables& vv = v.layoutVariables();
        const auto eq = layout::Relation::equal;
        const auto le = layout::Relation::lessOrEqual;
        const auto ge = layout::Relation::greaterOrEqual;
        const double req = LayoutPriority::required;
        bool isRoot = &v == &root;
        // The root of a fitted subtree can have a real superview. It is ignored, so the root sits
        // at 0, 0 and no variable from outside the subtree enters the expressions.
        auto sv = isRoot ? nullptr : v.superview();
        const View* parentKey = sv.get();

        // Position and size.
        bool fixed = isRoot || v.translatesAutoresizingMaskIntoConstraints();
        gfx::Rect b = v.bounds();
        gfx::Point c = v.center();
        gfx::Point a = v.layer()->anchorPoint();
        // The center marks the anchor point, so the left edge is found by going back from it:
        // center 50, anchor 0.5 and width 40 give x = 30. applyFrames() does the reverse.
        double x = c.x - a.x * b.size.width, y = c.y - a.y * b.size.height;
        if (isRoot) {
            x = 0;
            y = 0;
        }
        auto relativeTo = [&](layout::Variable LayoutItem::Variables::*m) {
            // `m` is captured by value because it is a parameter of the outer lambda and is gone
            // by the time setSlot() calls the returned one. The rest refers to locals of this
            // method, which are still alive then.
            return [&, m] { return sv ? vv.*m - sv->layoutVariables().*m : layout::Expression(vv.*m); };
        };
        auto own = [&](const layout::Variable& var) { return [&var] { return layout::Expression(var); }; };
        setSlot(v, slotFrameX, sl[slotFrameX], fixed, parentKey, relativeTo(&LayoutItem::Variables::minX), eq, x, req);
        setSlot(v, slotFrameY, sl[slotFrameY], fixed, parentKey, relativeTo(&LayoutItem::Variables::minY), eq, y, req);
        // In fitting mode the root keeps its fixed position but gives up its fixed size, which the
        // two fitting slots replace at their own priorities.
        bool fixedSize = fixed && !(isRoot && fitting);
        setSlot(v, slotFrameW, sl[slotFrameW], fixedSize, nullptr, own(vv.width), eq, b.size.width, req);
        setSlot(v, slotFrameH, sl[slotFrameH], fixedSize, nullptr, own(vv.height), eq, b.size.height, req);
        bool fit = isRoot && fitting;
        setSlot(v, slotFitW, sl[slotFitW], fit, nullptr, own(vv.width), eq, fitTarget.width, fitPriority[0]);
        setSlot(v, slotFitH, sl[slotFitH], fit, nullptr, own(vv.height), eq, fitTarget.height, fitPriority[1]);

        // Intrinsic size of constrained views.
        bool constrained = !v.translatesAutoresizingMaskIntoConstraints() || fit;
        // The measured size is kept in the entry and asked for again when the view flags it dirty.
        // A missing hugging constraint also triggers it, which covers a view that has just joined,
        // and makes a view without an intrinsic width be measured at every update.
        if (constrained && (v.intrinsicSizeIsDirty() || !entry.slots[slotHugW].constraint)) {
            entry.intrinsic = v.intrinsicContentSize();
            v.clearIntrinsicSizeDirty();
        }
        gfx::Size is = entry.intrinsic;
        // The axes are independent: a view can have an intrinsic height and no width, and then
        // gets only the height pair.
        bool hasW = constrained && is.width != noIntrinsicMetric && is.width >= 0;
        bool hasH = constrained && is.height != noIntrinsicMetric && is.height >= 0;
        setSlot(v, slotHugW, sl[slotHugW], hasW, nullptr, own(vv.width), le, is.width,
                v.contentHuggingPriority(LayoutAxis::horizontal));
        setSlot(v, slotCompW, sl[slotCompW], hasW, nullptr, own(vv.width), ge, is.width,
                v.contentCompressionResistancePriority(LayoutAxis::horizontal));
        setSlot(v, slotHugH, sl[slotHugH], hasH, nullptr, own(vv.height), le, is.height,
                v.contentHuggingPriority(LayoutAxis::vertical));
        setSlot(v, slotCompH, sl[slotCompH], hasH, nullptr, own(vv.height), ge, is.height,
                v.contentCompressionResistancePriority(LayoutAxis::vertical));

        // System guides in use.
        const bool guidesInUse = entry.guidesSeen == generation;
        const LayoutGuide* safe = guidesInUse ? entry.safeAreaGuide : nullptr;
        const LayoutGuide* margins = guidesInUse ? entry.marginsGuide : nullptr;
        // Fills four consecutive slots starting at `first`, each tying a guide variable to the
        // same variable of the view. With left 10 and right 6, minX is the view's plus 10 and the
        // width is the view's minus 16, so 100 becomes 84. A null guide drops all four, and the
        // expressions that dereference it are then never built.
        auto guideSlots = [&](const LayoutGuide* g, int first, const gfx::EdgeInsets& in) {
            bool on = g != nullptr;
            auto expr = [&](layout::Variable LayoutItem::Variables::*m) {
                return [&, m] { return layout::Expression(g->layoutVariables().*m) - layout::Expression(vv.*m); };
            };
            setSlot(v, first, sl[static_cast<std::size_t>(first)], on, g, expr(&LayoutItem::Variables::minX), eq,
                    in.left, req);
            setSlot(v, first + 1, sl[static_cast<std::size_t>(first + 1)], on, g, expr(&LayoutItem::Variables::minY),
                    eq, in.top, req);
            setSlot(v, first + 2, sl[static_cast<std::size_t>(first + 2)], on, g, expr(&LayoutItem::Variables::width),
                    eq, -in.horizontal(), req);
            setSlot(v, first + 3, sl[static_cast<std::size_t>(first + 3)], on, g, expr(&LayoutItem::Variables::height),
                    eq, -in.vertical(), req);
        };
        gfx::EdgeInsets safeIn = v.safeAreaInsets();
        guideSlots(safe, slotSafeX, safeIn);
        gfx::EdgeInsets m = v.layoutMargins();
        if (v.insetsLayoutMarginsFromSafeArea()) {
            // Margins are added to the safe area: a top margin of 8 under a safe-area inset of 44
            // puts the guide 52 below the view's top.
            m = {m.top + safeIn.top, m.left + safeIn.left, m.bottom + safeIn.bottom, m.right + safeIn.right};
        }
        guideSlots(margins, slotMarginX, m);
    }

    // Safe areas top-down: each view's insets are what its parent's safe
    // rectangle leaves uncovered of it, plus its own additional insets.
    bool computeSafeAreas() {
        bool changed = false;
        gfx::Rect safe = root.bounds();
        gfx::EdgeInsets rootInsets;
        // Only a window brings screen insets; with another view as root the walk starts from its
        // additional insets alone.
        if (auto* w = dynamic_cast<Window*>(&root)) rootInsets = w->screenSafeAreaInsets();
        gfx::EdgeInsets add = root.additionalSafeAreaInsets();
        rootInsets = {rootInsets.top + add.top, rootInsets.left + add.left, rootInsets.bottom + add.bottom,
                      rootInsets.right + add.right};
        if (root.safeAreaInsets() != rootInsets) changed = true;
        root.setSafeAreaInsetsFromLayout(rootInsets);
        safe = safe.inset(rootInsets);
        // The |= operator does not short-circuit, so every subview is still walked and updated
        // after a change has been found.
        for (const auto& s : root.subviews()) changed |= safeAreaWalk(*s, gfx::AffineTransform{}, safe);
        return changed;
    }

    // Compares rectangles in the root's coordinates, since a parent and child may differ by more
    // than an offset. The view's transform is combined with its parent's on the way down. Returns
    // whether the insets of this view or of one below it changed.
    bool safeAreaWalk(View& v, const gfx::AffineTransform& parentToRoot, const gfx::Rect& parentSafe) {
        gfx::AffineTransform toRoot = v.layer()->transformToSuperlayer().concatenating(parentToRoot);
        gfx::Rect r = v.bounds().applying(toRoot);
        // An inset is neither negative nor larger than the view. With the parent's safe area
        // starting at y = 44, a view at y = 60 gets top 0, one from 0 to 100 gets 44, and one from
        // 0 to 20 gets 20.
        auto clampTo = [](double value, double limit) { return std::max(0.0, std::min(value, limit)); };
        gfx::EdgeInsets in;
        if (!parentSafe.isNull()) {
            in.top = clampTo(parentSafe.minY() - r.minY(), r.height());
            in.left = clampTo(parentSafe.minX() - r.minX(), r.width());
            in.bottom = clampTo(r.maxY() - parentSafe.maxY(), r.height());
            in.right = clampTo(r.maxX() - parentSafe.maxX(), r.width());
        }
        // Added after clamping, so additional insets apply even where the parent's safe area
        // covers the view fully. Snapping the sums keeps rounding noise near whole numbers from
        // counting as a change below.
        gfx::EdgeInsets add = v.additionalSafeAreaInsets();
        in = {engineSnap(in.top + add.top), engineSnap(in.left + add.left), engineSnap(in.bottom + add.bottom),
              engineSnap(in.right + add.right)};
        bool changed = v.safeAreaInsets() != in;
        v.setSafeAreaInsetsFromLayout(in);
        // Subviews are measured against what is left after this view's insets, so its additional
        // insets reach them too.
        gfx::Rect safe = r.inset(in);
        for (const auto& s : v.subviews()) changed |= safeAreaWalk(*s, toRoot, safe);
        return changed;
    }

    bool applyFrames() {
        for (View* v : participants) {
            // The root's size and the frames of translating views are inputs to the solver, so
            // only the remaining views are written.
            if (v == &root || v->translatesAutoresizingMaskIntoConstraints()) continue;
            auto sv = v->superview();
            if (!sv) continue;
            const LayoutItem::Variables& vv = v->layoutVariables();
            const LayoutItem::Variables& pv = sv->layoutVariables();
            // Both variables are in the root's coordinates, so their difference is the position
            // within the superview: 130 in a superview at 100 gives 30.
            double x = engineSnap(vv.minX.value() - pv.minX.value());
            double y = engineSnap(vv.minY.value() - pv.minY.value());
            double w = std::max(0.0, engineSnap(vv.width.value()));
            double h = std::max(0.0, engineSnap(vv.height.value()));
            gfx::Point a = v->layer()->anchorPoint();
            gfx::Rect b = v->bounds();
            // Keeps the bounds origin, so a scrolled view stays scrolled. The center is then
            // derived from the same snapped and non-negative size, so the edges match the solved
            // position.
            v->setBounds({b.origin, {w, h}});
            v->setCenter({x + a.x * w, y + a.y * h});
        }
        // Comes after the loop because the walk reads the bounds and layer transforms that were
        // just written.
        return computeSafeAreas();
    }
};

LayoutEngine::LayoutEngine(View& root) : impl_(std::make_unique<Impl>(root)) {}

// Defined here because std::unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
LayoutEngine::~LayoutEngine() = default;

std::size_t LayoutEngine::update() {
    // Cleared before the work, so a setDirty() called while the update runs is not lost.
    dirty_ = false;
    return impl_->update();
}

bool LayoutEngine::applyFrames() {
    return impl_->applyFrames();
}

gfx::Size LayoutEngine::fittingSize(gfx::Size target, double horizontalPriority, double verticalPriority) {
    // The variables are shared with the window's engine: keep their values.
    std::vector<View*> order;
    Impl::collect(impl_->root, order);
    std::vector<std::pair<layout::Variable, double>> saved;
    for (View* v : order) {
        for (const layout::Variable* var : {&v->layoutVariables().minX, &v->layoutVariables().minY,
                                            &v->layoutVariables().width, &v->layoutVariables().height}) {
            saved.emplace_back(*var, var->value());
        }
        for (const auto& g : v->layoutGuides()) {
            const auto& gv = g->layoutVariables();
            for (const layout::Variable* var : {&gv.minX, &gv.minY, &gv.width, &gv.height}) {
                saved.emplace_back(*var, var->value());
            }
        }
    }
    // Stays set after the call, so later updates of this engine also treat the root's size as a
    // request.
    impl_->fitting = true;
    impl_->fitTarget = target;
    // Priorities outside the range are pulled to its ends: 0 becomes 1 and 1200 becomes 1000.
    impl_->fitPriority[0] = std::clamp(horizontalPriority, 1.0, 1000.0);
    impl_->fitPriority[1] = std::clamp(verticalPriority, 1.0, 1000.0);
    impl_->update();
    const auto& rv = impl_->root.layoutVariables();
    // Must be read before the restore below, which also overwrites the root's width and height.
    gfx::Size result{std::max(0.0, engineSnap(rv.width.value())), std::max(0.0, engineSnap(rv.height.value()))};
    for (auto& [var, value] : saved) var.setValue(value);
    return result;
}

// Counts the constraints recorded as accepted; refused ones hold none and are left out.
std::size_t LayoutEngine::constraintCount() const {
    std::size_t n = 0;
    for (const auto& [p, e] : impl_->user) n += e.constraint ? 1 : 0;
    for (const auto& [v, e] : impl_->views) {
        for (const auto& s : e.slots) n += s.constraint ? 1 : 0;
    }
    return n;
}

std::vector<layout::Constraint> LayoutEngine::constraints() const {
    std::vector<layout::Constraint> out;
    for (View* v : impl_->participants) {
        auto it = impl_->views.find(v);
        if (it == impl_->views.end()) continue;
        for (const auto& s : it->second.slots) {
            if (s.constraint) out.push_back(*s.constraint);
        }
    }
    for (View* v : impl_->participants) {
        for (const auto& c : v->constraints()) {
            // Constraints that are inactive have no entry and refused ones hold no solver
            // constraint, so both are skipped.
            auto it = impl_->user.find(c.get());
            if (it != impl_->user.end() && it->second.constraint) out.push_back(*it->second.constraint);
        }
    }
    return out;
}

}  // namespace ui
