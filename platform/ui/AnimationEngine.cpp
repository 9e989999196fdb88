/*
 * Runs layer animations on the main queue's clock and turns property changes made inside
 * transactions and view blocks into animations. Open transactions, blocks and suppressions share
 * one stack of scopes, and a reported change goes to a scope found from the innermost outward.
 * When that scope closes, the old values it captured and the layers' current values become
 * animations given to Layer::add. animationAdded keeps a record for each, with a frozen copy, a
 * timer for a finite end and the completion groups that wait for it. The end timer or a removal
 * then reports the stop, once per record.
 */
#include "ui/AnimationEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "ui/AnimationInterpolation.h"
#include "ui/SpringAnimation.h"
#include "ui/View.h"

namespace ui {

// Callbacks waiting for a set of animations (a transaction's, a view
// block's) to stop.
struct AnimationEngine::CompletionGroup {
    // Records that still have to report to this group. animationAdded counts up, groupStopped
    // counts down.
    std::size_t pending = 0;
    bool allFinished = true;
    // False while the owning scope is open: the count may drop to zero then and rise again, so
    // `done` must wait for the commit.
    bool committed = false;
    bool fired = false;
    std::function<void(bool)> done;
};

// One animation on one layer.
struct AnimationEngine::Running {
    std::weak_ptr<Layer> layer;
    // The key into running_, usable after the layer has died. A new layer can get the same
    // address, so lookups also check that `layer` has not expired.
    const Layer* raw = nullptr;
    std::string key;
    std::shared_ptr<Animation> original;  // what the layer holds
    std::shared_ptr<Animation> frozen;    // the copy that runs
    double begin = 0;
    // On the same clock as `begin`. Infinity when the animation repeats forever or its speed is 0;
    // such a record gets no timer.
    double end = 0;
    // Set before any callback runs, so that a record reports only once. A stopped record can stay
    // in running_ while its layer keeps the animation for its fill mode.
    bool stopped = false;
    bool blocksInteraction = false;
    dispatch::Cancellable timer;
    std::vector<std::shared_ptr<CompletionGroup>> groups;
};

namespace {

// Applies only while no transaction is open; otherwise the innermost transaction's duration is
// used.
constexpr double engineDefaultDuration = 0.25;

double engineNow() {
    return dispatch::MainQueue::shared().now();
}

// Marks the engine busy writing presentation copies, so that the copies'
// setters are not taken for model changes.
class EngineApplyingGuard {
public:
    // A count instead of a flag, so that guards may nest and the engine counts as busy until the
    // outermost one ends.
    explicit EngineApplyingGuard(int& counter) : counter_(counter) { ++counter_; }
    ~EngineApplyingGuard() { --counter_; }
    EngineApplyingGuard(const EngineApplyingGuard&) = delete;
    EngineApplyingGuard& operator=(const EngineApplyingGuard&) = delete;

private:
    int& counter_;
};

}  // namespace

AnimationEngine& AnimationEngine::shared() {
    // Never destroyed: layers and queued completions may outlive static
    // destruction order.
    static AnimationEngine* engine = new AnimationEngine();
    // Also after someone uninstalled it (a test's stand-in engine).
    if (Layer::animationEngine() == nullptr) Layer::setAnimationEngine(engine);
    return *engine;
}

AnimationEngine::AnimationEngine() = default;

// ---- records

std::shared_ptr<AnimationEngine::Running> AnimationEngine::find(const Layer& layer, std::string_view key,
                                                                const Animation* original) const {
    auto [first, last] = running_.equal_range(&layer);
    for (auto it = first; it != last; ++it) {
        const auto& r = it->second;
        // The key alone is not enough: another animation may have taken it over, and the address
        // may belong to a layer that has since died.
        if (r->key == key && r->original.get() == original && !r->layer.expired()) return r;
    }
    return nullptr;
}

// Finds the record by its raw address, so it also works for a dead layer. Callers must pass a
// shared_ptr of their own, because the map's is destroyed here.
void AnimationEngine::erase(const std::shared_ptr<Running>& record) {
    auto [first, last] = running_.equal_range(record->raw);
    for (auto it = first; it != last; ++it) {
        if (it->second == record) {
            running_.erase(it);
            return;
        }
    }
}

// Order: delegate, the animation's completion, then the groups. The delegate gets the object that
// was added, not the frozen copy, so it can recognise it. The completion is copied first, so a
// callback that replaces it does not destroy the function being run.
void AnimationEngine::notifyStop(const std::shared_ptr<Running>& record, bool finished) {
    if (auto delegate = record->original->delegate()) delegate->animationDidStop(*record->original, finished);
    if (auto completion = record->original->completion()) completion(finished);
    for (const auto& group : record->groups) groupStopped(group, finished);
}

// Timer work for a record's end. A record erased in the meantime no longer locks and nothing
// happens; otherwise the local strong reference keeps it alive through the erase and the
// callbacks.
void AnimationEngine::onEnd(const std::weak_ptr<Running>& weak) {
    auto record = weak.lock();
    if (!record || record->stopped) return;
    auto layer = record->layer.lock();
    if (!layer) {
        erase(record);
        record->stopped = true;
        notifyStop(record, false);
        return;
    }
    if (record->frozen->isRemovedOnCompletion()) {
        // Finish only if the key still holds this animation, or another one added under the same
        // key would be ended instead.
        if (layer->animation(record->key) == record->original) {
            // Reported back through animationRemoved(finished = true).
            layer->finishAnimation(record->key);
        }
        // Still not stopped means the layer no longer held the animation, so no removal was
        // reported back and the record is closed here.
        if (!record->stopped) {
            erase(record);
            record->stopped = true;
            notifyStop(record, true);
        }
        return;
    }
    // Kept on the layer: its fill mode decides what shows from now on.
    record->stopped = true;
    // The record stays in running_, so applyPresentation still finds it. When the layer later
    // drops the animation, animationRemoved erases the record without a second report.
    notifyStop(record, true);
}

void AnimationEngine::sweepDeadLayers() {
    // A finite animation of a dead layer is reported by its own timer (with
    // false, at its end). What is swept here never ends, or lost its timer
    // to a queue reset; it is dropped without a word, since its callbacks
    // may refer to what died with the layer.
    const double now = engineNow();
    for (auto it = running_.begin(); it != running_.end();) {
        const auto& record = it->second;
        // True only if the timer can still report this record: a finite end that is not past, and
        // no report made yet.
        const bool timerPending = std::isfinite(record->end) && record->end >= now && !record->stopped;
        if (record->layer.expired() && !timerPending) {
            // Cancel before erasing: `record` refers to the map's own entry and is invalid
            // afterwards.
            record->timer.cancel();
            it = running_.erase(it);
        } else {
            ++it;
        }
    }
    // Grows with what is left, so that sweeping stays rare: with 20 records left the next sweep
    // comes at 64, with 100 left at 200.
    sweepThreshold_ = std::max<std::size_t>(64, running_.size() * 2);
}

// ---- completion groups

std::shared_ptr<AnimationEngine::CompletionGroup> AnimationEngine::makeGroup(std::function<void(bool)> done) {
    auto group = std::make_shared<CompletionGroup>();
    group->done = std::move(done);
    return group;
}

// One unfinished animation makes the whole result false. With two pending, stops of true and then
// false call `done(false)` on the second one, provided the group is committed.
void AnimationEngine::groupStopped(const std::shared_ptr<CompletionGroup>& group, bool finished) {
    // The count is unsigned; going below zero would wrap to a huge number and the group would
    // never fire.
    if (group->pending > 0) --group->pending;
    group->allFinished = group->allFinished && finished;
    if (group->committed && group->pending == 0 && !group->fired) {
        group->fired = true;
        if (group->done) group->done(group->allFinished);
    }
}

void AnimationEngine::commitGroup(const std::shared_ptr<CompletionGroup>& group) {
    group->committed = true;
    // The last groupStopped will fire the group. A count of zero means that no animation joined or
    // that all have already reported.
    if (group->pending > 0) return;
    // Nothing to wait for: report on the next turn, never inside the call.
    dispatch::MainQueue::shared().async([group] {
        if (group->fired) return;
        group->fired = true;
        if (group->done) group->done(group->allFinished);
    });
}

// ---- LayerAnimationEngine

bool AnimationEngine::observesPropertyChanges() const {
    // Only transaction and block scopes capture changes, so without one there is nothing to
    // observe. Writes to presentation copies do not count as changes.
    return applying_ == 0 && capturingScopes_ > 0;
}

// Starts a record for an animation the layer has just taken: freezes a copy, works out begin and
// end, joins the waiting groups and sets the end timer.
void AnimationEngine::animationAdded(Layer& layer, const std::string& key,
                                     const std::shared_ptr<Animation>& animation) {
    if (!animation) return;
    std::weak_ptr<Layer> weak = layer.weak_from_this();
    if (weak.expired()) {
        foundation::Logger::shared().warning("animation '" + key +
                                             "' added to a layer not held by a shared_ptr: it will not run");
        return;
    }
    if (running_.size() >= sweepThreshold_) sweepDeadLayers();

    auto record = std::make_shared<Running>();
    record->layer = weak;
    record->raw = &layer;
    record->key = key;
    record->original = animation;
    record->frozen = animation->copy();
    // Blocks are not looked at here; their animations already carry the block's duration.
    const Scope* tx = innermostTransaction();
    record->frozen->resolveDefaults(tx ? tx->duration : engineDefaultDuration, tx ? tx->timing : nullptr);

    std::vector<std::string> problems;
    // Problems are only logged. The animation still gets its record and its end, so completions
    // waiting for it are called.
    record->frozen->collectProblems(layer, problems);
    for (const auto& problem : problems) {
        foundation::Logger::shared().warning("animation '" + key + "' on " + layer.description() + ": " + problem);
    }

    const double now = engineNow();
    // A positive begin time is already a moment on the clock, not a delay.
    record->begin = record->frozen->beginTime() > 0 ? record->frozen->beginTime() : now;
    const double total = record->frozen->activeDuration();
    const double speed = record->frozen->speed();
    // Example: 0.3 s, autoreversing, 3 times is 1.8 s of local time; at speed 2 it ends 0.9 s
    // after begin. Speed 0 must not reach the division.
    record->end =
        speed > 0 && std::isfinite(total) ? record->begin + total / speed : std::numeric_limits<double>::infinity();
    record->blocksInteraction = pendingGroup_ != nullptr && pendingBlocksInteraction_;

    // Joins every open transaction, not just the innermost, so an outer completion also waits for
    // animations added in nested ones. An open block is not joined: an animation added by hand
    // inside it does not delay the block's completion.
    for (const auto& scope : scopes_) {
        if (scope->kind == Scope::Kind::transaction || scope->kind == Scope::Kind::implicitTransaction) {
            ++scope->group->pending;
            record->groups.push_back(scope->group);
        }
    }
    // Set by addBlockAnimations and runTransition around their Layer::add calls. A block's scope
    // is already off the stack by then, so its group has to come this way.
    if (pendingGroup_) {
        ++pendingGroup_->pending;
        record->groups.push_back(pendingGroup_);
    }

    running_.emplace(&layer, record);
    if (std::isfinite(record->end)) {
        // Weak, so that the queued work does not keep a removed record alive.
        std::weak_ptr<Running> weakRecord = record;
        // A begin time in the past can put the end before now; the delay is then 0.
        record->timer = dispatch::MainQueue::shared().asyncAfter(std::max(0.0, record->end - now),
                                                                 [this, weakRecord] { onEnd(weakRecord); });
    }
}

void AnimationEngine::animationRemoved(Layer& layer, const std::string& key,
                                       const std::shared_ptr<Animation>& animation, bool finished) {
    auto record = find(layer, key, animation.get());
    if (!record) return;
    erase(record);
    record->timer.cancel();
    // It already reported at its end and was only kept for its fill mode.
    if (record->stopped) return;
    // Marked now although the report below comes a turn later. The queued work holds the record,
    // which has already left the map.
    record->stopped = true;
    if (finished) {
        notifyStop(record, true);
        return;
    }
    // Later, so that a completion that adds animations never runs inside the
    // Layer::add that replaced this one.
    dispatch::MainQueue::shared().async([this, record] { notifyStop(record, false); });
}

// Writes the values of the model layer's animations at `time` into the copy, in the order of the
// layer's keys, so a later animation can build on what an earlier one wrote.
void AnimationEngine::applyPresentation(const Layer& model, Layer& presentation, double time) {
    EngineApplyingGuard guard(applying_);
    for (const auto& key : model.animationKeys()) {
        auto original = model.animation(key);
        auto record = find(model, key, original.get());
        // No record exists for an animation that was refused when added, such as one on a layer
        // not held by a shared_ptr.
        if (!record) continue;
        // Example: begun at 10, asked for 10.5 at speed 2, gives 1.0. Before a delayed begin the
        // result is negative, and the fill mode decides what shows.
        const double local = (time - record->begin) * record->frozen->speed();
        record->frozen->applyAt(presentation, local);
    }
}

// ---- capturing changes

void AnimationEngine::layerPropertyChanged(Layer& layer, std::string_view key, const AnimValue& from,
                                           const AnimValue&) {
    if (applying_ > 0) return;
    // Nested transactions start with their parent's setting, so the
    // innermost one speaks for all.
    if (const Scope* tx = innermostTransaction(); tx && tx->disableActions) return;
    const bool viewBacked = layer.view() != nullptr;
    // Innermost first; the first scope that wants the change takes it alone. Example: in a
    // transaction opened inside a block, a view's layer passes the transaction and is captured by
    // the block, while a layer without a view is captured by the transaction.
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
        Scope& scope = **it;
        switch (scope.kind) {
            case Scope::Kind::suppress:
                // Ends the search, so blocks and transactions outside the suppression do not see
                // the change either.
                return;
            case Scope::Kind::implicitTransaction:
                // Implicit transactions only carry settings for the rest of the turn; they capture
                // nothing.
                break;
            case Scope::Kind::transaction:
                // Views decide for their own layers: only their blocks
                // animate them.
                if (!viewBacked) return capture(scope, layer, key, from, true);
                break;
            case Scope::Kind::block:
                return capture(scope, layer, key, from, scope.block.beginFromCurrentState);
        }
    }
}

void AnimationEngine::capture(Scope& scope, Layer& layer, std::string_view key, const AnimValue& from,
                              bool fromPresentation) {
    // Only the first change of a property is stored. Opacity going 1, 0.5, 0 in one scope keeps 1
    // as its start, and the end is read from the layer when the scope closes.
    for (auto& change : scope.changes) {
        if (change.raw == &layer && change.key == key && !change.layer.expired()) {
            if (scope.keyframe) change.touchedInKeyframe = true;
            return;
        }
    }
    std::weak_ptr<Layer> weak = layer.weak_from_this();
    if (weak.expired()) return;  // a layer nobody shares cannot be animated later
    Change change;
    change.layer = std::move(weak);
    change.raw = &layer;
    change.key = std::string(key);
    // Starting from the value on screen lets a new animation take over from a running one without
    // a jump.
    change.from = fromPresentation ? presentationValue(layer, key, from) : from;
    change.touchedInKeyframe = scope.keyframe.has_value();
    scope.changes.push_back(std::move(change));
}

// What the layer shows now for `key`, found by applying its running animations to a clone. `model`
// is the value from before the change; it is written to the clone first, so animations that start
// from the value underneath build on it.
AnimValue AnimationEngine::presentationValue(const Layer& layer, std::string_view key, const AnimValue& model) {
    if (!layer.hasAnimations()) return model;
    auto copy = layer.clone();
    {
        EngineApplyingGuard guard(applying_);
        try {
            copy->setValueForKey(key, model);
        } catch (const std::invalid_argument&) {
            // A key that cannot be written this way falls back to the plain model value.
            return model;
        }
    }
    applyPresentation(layer, *copy, engineNow());
    return copy->valueForKey(key).value_or(model);
}

// Builds the animation for one captured change. Returns null when nothing would visibly change,
// and the caller then adds none.
std::shared_ptr<Animation> AnimationEngine::makeBlockAnimation(const ViewAnimationBlock& block, const Change& change,
                                                               const AnimValue& to) const {
    std::shared_ptr<Animation> animation;
    if (block.kind == ViewAnimationBlock::Kind::keyframes) {
        // Hold each value until its keyframe starts, reach the next one when
        // the keyframe ends.
        std::vector<KeyframePoint> frames = change.keyframes;
        // Stable, so keyframes with the same start keep the order in which they were added.
        std::stable_sort(frames.begin(), frames.end(),
                         [](const KeyframePoint& a, const KeyframePoint& b) { return a.start < b.start; });
        std::vector<AnimValue> values{change.from};
        std::vector<double> times{0.0};
        AnimValue last = change.from;
        double lastTime = 0;
        for (const auto& frame : frames) {
            // A keyframe cannot start before the previous one ended, which keeps the times
            // non-decreasing. Example: 0 to 0.5 and 0.25 to 0.75 give times 0, 0.5, 0.75 and a
            // closing 1.
            const double start = std::max(frame.start, lastTime);
            const double end = std::clamp(frame.start + frame.duration, start, 1.0);
            // A gap repeats the last value at the new start. Example: a single keyframe from 0.5
            // to 0.75 gives times 0, 0.5, 0.75, 1 with the values old, old, new, new.
            if (start > lastTime) {
                values.push_back(last);
                times.push_back(start);
            }
            values.push_back(frame.value);
            times.push_back(end);
            last = frame.value;
            lastTime = end;
        }
        if (frames.empty() || !animValuesEqual(last, to)) {
            // Changed outside any keyframe: over the whole duration.
            values.push_back(to);
            times.push_back(1.0);
        } else if (lastTime < 1) {
            values.push_back(last);
            times.push_back(1.0);
        }
        // Looks at all values, not just the ends: a property that moves away and comes back still
        // needs its animation.
        const bool changes = std::any_of(values.begin(), values.end(),
                                         [&](const AnimValue& v) { return !animValuesEqual(v, change.from); });
        if (!changes) return nullptr;
        auto keyframes = KeyframeAnimation::make(change.key);
        keyframes->setValues(std::move(values));
        keyframes->setKeyTimes(std::move(times));
        keyframes->setCalculationMode(block.calculationMode);
        animation = keyframes;
    } else {
        if (animValuesEqual(change.from, to)) return nullptr;
        std::shared_ptr<BasicAnimation> basic;
        if (block.kind == ViewAnimationBlock::Kind::spring) {
            auto spring = SpringAnimation::make(change.key);
            spring->setDampingRatio(std::clamp(block.dampingRatio, 0.0, 1.0));
            spring->setInitialVelocity(block.initialVelocity);
            basic = spring;
        } else {
            basic = BasicAnimation::make(change.key);
            basic->setTimingFunction(block.curve);
        }
        basic->setFromValue(change.from);
        basic->setToValue(to);
        animation = basic;
    }
    animation->setDuration(block.duration);
    if (block.delay > 0) {
        // animationAdded takes a positive begin time as a clock moment, so the delay is added to
        // now.
        animation->setBeginTime(engineNow() + block.delay);
        // The old value stays on screen while the delay runs.
        animation->setFillMode(FillMode::backwards);
    }
    if (block.repeat) animation->setRepeatCount(std::numeric_limits<double>::infinity());
    animation->setAutoreverses(block.autoreverse);
    return animation;
}

void AnimationEngine::addBlockAnimations(const Scope& scope) {
    struct Pending {
        std::shared_ptr<Layer> layer;
        std::string key;
        std::shared_ptr<Animation> animation;
    };
    // Collected first, so that all end values are read before the first add. The strong layer
    // pointers keep the layers alive until then.
    std::vector<Pending> pending;
    for (const auto& change : scope.changes) {
        auto layer = change.layer.lock();
        if (!layer) continue;
        auto to = layer->valueForKey(change.key);
        if (!to) continue;
        if (auto animation = makeBlockAnimation(scope.block, change, *to)) {
            pending.push_back({layer, change.key, std::move(animation)});
        }
    }
    // Saved and put back, so that an outer use of these two fields carries on unchanged.
    auto savedGroup = pendingGroup_;
    const bool savedBlocks = pendingBlocksInteraction_;
    pendingGroup_ = scope.group;
    pendingBlocksInteraction_ = !scope.block.allowUserInteraction;
    // Stored under the property's own key, so a newer block replaces the animation still running
    // on that property.
    for (auto& p : pending) p.layer->add(p.animation, p.key);
    pendingGroup_ = savedGroup;
    pendingBlocksInteraction_ = savedBlocks;
}

void AnimationEngine::addImplicitAnimations(const Scope& scope) {
    auto timing = scope.timing ? scope.timing : MediaTimingFunction::named(MediaTimingFunctionName::default_);
    for (const auto& change : scope.changes) {
        auto layer = change.layer.lock();
        if (!layer) continue;
        auto to = layer->valueForKey(change.key);
        // A property that was changed and set back within the transaction gets no animation.
        if (!to || animValuesEqual(change.from, *to)) continue;
        auto animation = BasicAnimation::make(change.key);
        animation->setFromValue(change.from);
        animation->setToValue(*to);
        animation->setDuration(scope.duration);
        animation->setTimingFunction(timing);
        layer->add(animation, change.key);
    }
}

// ---- scopes

void AnimationEngine::push(std::unique_ptr<Scope> scope) {
    // Must match the count in pop(), or observesPropertyChanges would answer wrongly from then on.
    if (scope->kind == Scope::Kind::transaction || scope->kind == Scope::Kind::block) ++capturingScopes_;
    scopes_.push_back(std::move(scope));
}

// Searches for the scope instead of taking the top one: an implicit transaction opened inside a
// block stays above it when the block closes. Null when the scope is no longer on the stack.
std::unique_ptr<AnimationEngine::Scope> AnimationEngine::pop(const Scope* scope) {
    for (auto it = scopes_.end(); it != scopes_.begin();) {
        --it;
        if (it->get() == scope) {
            std::unique_ptr<Scope> out = std::move(*it);
            scopes_.erase(it);
            if (out->kind == Scope::Kind::transaction || out->kind == Scope::Kind::block) --capturingScopes_;
            return out;
        }
    }
    return nullptr;
}

AnimationEngine::Scope* AnimationEngine::innermostTransaction() const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
        if ((*it)->kind == Scope::Kind::transaction || (*it)->kind == Scope::Kind::implicitTransaction) {
            return it->get();
        }
    }
    return nullptr;
}

AnimationEngine::Scope& AnimationEngine::transactionForWriting() {
    if (Scope* tx = innermostTransaction()) return *tx;
    // Settings made outside begin/commit go to a transaction of their own
    // that closes at the end of this main-queue turn.
    auto scope = std::make_unique<Scope>();
    scope->kind = Scope::Kind::implicitTransaction;
    scope->group = makeGroup(nullptr);
    Scope* raw = scope.get();
    push(std::move(scope));
    // Closes the transaction when the turn ends, or, should the queue drop
    // the work unrun (MainQueue::reset), when the work is destroyed: a
    // leftover setting must never outlive its turn.
    struct Closer {
        AnimationEngine* engine = nullptr;
        Scope* scope = nullptr;
        bool ran = false;
        ~Closer() {
            // Only drops the settings. The group is never committed on this path, so its
            // completion does not run.
            if (!ran && engine) engine->pop(scope);
        }
    };
    auto closer = std::make_shared<Closer>();
    closer->engine = this;
    closer->scope = raw;
    dispatch::MainQueue::shared().async([closer] {
        // Set first, so that the destructor does not pop a second time.
        closer->ran = true;
        if (auto closed = closer->engine->pop(closer->scope)) closer->engine->commitGroup(closed->group);
    });
    return *raw;
}

void AnimationEngine::beginTransaction() {
    auto scope = std::make_unique<Scope>();
    scope->kind = Scope::Kind::transaction;
    // Settings are copied, so changes made in the nested transaction end with it and the parent
    // keeps its own.
    if (const Scope* parent = innermostTransaction()) {
        scope->duration = parent->duration;
        scope->timing = parent->timing;
        scope->disableActions = parent->disableActions;
    }
    scope->group = makeGroup(nullptr);
    push(std::move(scope));
}

void AnimationEngine::commitTransaction() {
    Scope* open = nullptr;
    // An implicit transaction may lie on top and is skipped. A block or suppression there means
    // the matching begin is outside it, so this commit is refused.
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
        if ((*it)->kind == Scope::Kind::implicitTransaction) continue;
        open = it->get();
        break;
    }
    if (!open || open->kind != Scope::Kind::transaction) {
        foundation::Logger::shared().warning("Transaction::commit without a matching Transaction::begin; ignored");
        return;
    }
    // Added while the transaction is still open, so that they count for it.
    addImplicitAnimations(*open);
    auto closed = pop(open);
    commitGroup(closed->group);
}

std::size_t AnimationEngine::transactionDepth() const {
    return static_cast<std::size_t>(std::count_if(scopes_.begin(), scopes_.end(),
                                                  [](const auto& s) { return s->kind == Scope::Kind::transaction; }));
}

double AnimationEngine::transactionDuration() const {
    const Scope* tx = innermostTransaction();
    return tx ? tx->duration : engineDefaultDuration;
}

void AnimationEngine::setTransactionDuration(double seconds) {
    // Checked before transactionForWriting, so a rejected value does not open an implicit
    // transaction.
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::invalid_argument("Transaction: the animation duration must be a finite number of seconds >= 0");
    }
    transactionForWriting().duration = seconds;
}

std::shared_ptr<MediaTimingFunction> AnimationEngine::transactionTimingFunction() const {
    const Scope* tx = innermostTransaction();
    return tx ? tx->timing : nullptr;
}

void AnimationEngine::setTransactionTimingFunction(std::shared_ptr<MediaTimingFunction> function) {
    transactionForWriting().timing = std::move(function);
}

bool AnimationEngine::transactionDisablesActions() const {
    const Scope* tx = innermostTransaction();
    return tx ? tx->disableActions : false;
}

void AnimationEngine::setTransactionDisablesActions(bool disable) {
    transactionForWriting().disableActions = disable;
}

void AnimationEngine::setTransactionCompletion(std::function<void()> completion) {
    // Outside begin and commit this is the turn's implicit transaction, whose completion waits for
    // the animations added after this call in the same turn.
    Scope& tx = transactionForWriting();
    if (completion) {
        // A transaction's completion takes no flag: it runs whether or not the animations
        // finished.
        tx.group->done = [completion = std::move(completion)](bool) { completion(); };
    } else {
        tx.group->done = nullptr;
    }
}

// ---- view animation blocks

bool AnimationEngine::viewAnimationsEnabled() const {
    if (!viewAnimationsEnabled_) return false;
    return std::none_of(scopes_.begin(), scopes_.end(), [](const auto& s) { return s->kind == Scope::Kind::suppress; });
}

// Runs the changes inside a block scope, then animates what the scope captured. `completion` is
// called once all those animations stop, or on a later turn when there are none.
void AnimationEngine::runBlock(const ViewAnimationBlock& block, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    auto scope = std::make_unique<Scope>();
    scope->kind = Scope::Kind::block;
    scope->block = block;
    scope->group = makeGroup(std::move(completion));
    Scope* raw = scope.get();
    push(std::move(scope));
    try {
        if (animations) animations();
        if (block.layoutSubviews) {
            // Lay out now, inside the block, the views whose size it changed,
            // so that their subviews move along.
            std::vector<std::shared_ptr<Layer>> resized;
            // Gathered into a list first, because laying out can add to `changes` while it is
            // being walked.
            for (const auto& change : raw->changes) {
                if (change.key != "bounds") continue;
                if (auto layer = change.layer.lock(); layer && layer->view()) resized.push_back(layer);
            }
            for (const auto& layer : resized) {
                if (View* view = layer->view()) view->layoutIfNeeded();
            }
        }
    } catch (...) {
        // The captured changes are discarded: the model values set so far stay, nothing animates
        // and the completion is not called.
        pop(raw);
        throw;
    }
    // Popped first, so that adding the animations is not captured by this block. Committed last,
    // when all of them are counted.
    auto closed = pop(raw);
    addBlockAnimations(*closed);
    commitGroup(closed->group);
}

void AnimationEngine::runKeyframe(double relativeStart, double relativeDuration,
                                  const std::function<void()>& animations) {
    Scope* target = nullptr;
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
        const auto kind = (*it)->kind;
        // A transaction opened inside the keyframe block does not hide that block.
        if (kind == Scope::Kind::transaction || kind == Scope::Kind::implicitTransaction) continue;
        target = it->get();
        break;
    }
    if (target && target->kind == Scope::Kind::suppress) {
        if (animations) animations();
        return;
    }
    if (!target || target->kind != Scope::Kind::block || target->block.kind != ViewAnimationBlock::Kind::keyframes) {
        throw std::logic_error("View::addKeyframe may only be called inside View::animateKeyframes");
    }
    auto unitFraction = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    const double start = unitFraction(relativeStart);
    // Keeps the keyframe inside the block: start 0.75 with duration 0.5 is cut to 0.25. A NaN
    // counts as 0.
    const double duration = std::min(unitFraction(relativeDuration), 1.0 - start);

    const auto saved = target->keyframe;
    // Cleared so that the marks afterwards show only what this keyframe's closure changed.
    for (auto& change : target->changes) change.touchedInKeyframe = false;
    target->keyframe = std::make_pair(start, duration);
    try {
        if (animations) animations();
    } catch (...) {
        target->keyframe = saved;
        throw;
    }
    target->keyframe = saved;
    for (auto& change : target->changes) {
        if (!change.touchedInKeyframe) continue;
        change.touchedInKeyframe = false;
        auto layer = change.layer.lock();
        if (!layer) continue;
        // The model value after the closure is what this keyframe reaches. A property changed in
        // several keyframes collects one entry from each.
        if (auto value = layer->valueForKey(change.key)) change.keyframes.push_back({start, duration, *value});
    }
}

// Hides all outer blocks and transactions from changes made in `actions`. The scope is popped on a
// throw too, or later changes would stay suppressed.
void AnimationEngine::runWithoutAnimation(const std::function<void()>& actions) {
    auto scope = std::make_unique<Scope>();
    scope->kind = Scope::Kind::suppress;
    Scope* raw = scope.get();
    push(std::move(scope));
    try {
        if (actions) actions();
    } catch (...) {
        pop(raw);
        throw;
    }
    pop(raw);
}

void AnimationEngine::runTransition(View& view, double duration, TransitionType type,
                                    std::shared_ptr<MediaTimingFunction> curve, const std::function<void()>& animations,
                                    std::function<void(bool)> completion) {
    // Runs first and without animating, so the model is final before the transition is added.
    runWithoutAnimation(animations);
    auto group = makeGroup(std::move(completion));
    auto transition = TransitionAnimation::make(type);
    transition->setDuration(duration);
    transition->setTimingFunction(std::move(curve));
    auto savedGroup = pendingGroup_;
    const bool savedBlocks = pendingBlocksInteraction_;
    pendingGroup_ = group;
    // Touches stay allowed during a transition, unlike in a block without allowUserInteraction.
    pendingBlocksInteraction_ = false;
    // The fixed key means that a new transition replaces one still running on the same view.
    view.layer()->add(transition, "transition");
    pendingGroup_ = savedGroup;
    pendingBlocksInteraction_ = savedBlocks;
    commitGroup(group);
}

// ---- queries

bool AnimationEngine::blocksInteraction(const Layer& layer) const {
    const double now = engineNow();
    auto [first, last] = running_.equal_range(&layer);
    for (auto it = first; it != last; ++it) {
        const auto& r = it->second;
        // The begin is not checked, so a delay blocks interaction too. An endless repeat blocks
        // until it is removed.
        if (r->blocksInteraction && !r->stopped && now < r->end && !r->layer.expired()) return true;
    }
    return false;
}

bool AnimationEngine::runsAnimationThatEnds(const Layer& layer) const {
    auto [first, last] = running_.equal_range(&layer);
    for (auto it = first; it != last; ++it) {
        const auto& r = it->second;
        // Endless animations do not count, nor do those that ended and are only kept for their
        // fill mode.
        if (!r->stopped && std::isfinite(r->end) && !r->layer.expired()) return true;
    }
    return false;
}

}  // namespace ui
