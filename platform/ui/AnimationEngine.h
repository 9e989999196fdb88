#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dispatch/Cancellable.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/MediaTimingFunction.h"

namespace ui {

class View;

// How a view animation block animates the changes made inside it (filled
// in by ui/ViewAnimation.cpp from the View::animate arguments).
struct ViewAnimationBlock {
    enum class Kind { basic, spring, keyframes };
    Kind kind = Kind::basic;
    double duration = 0;
    double delay = 0;
    std::shared_ptr<MediaTimingFunction> curve;  // basic blocks
    double dampingRatio = 1;                     // spring blocks
    double initialVelocity = 0;
    KeyframeCalculationMode calculationMode = KeyframeCalculationMode::linear;  // keyframe blocks
    bool beginFromCurrentState = false;
    bool repeat = false;
    bool autoreverse = false;
    bool allowUserInteraction = false;
    bool layoutSubviews = false;
};

// Runs layer animations on the main queue's clock. One per process, made on
// first use (creating any Animation, a transaction or a view animation makes
// it) and installed as the layers' LayerAnimationEngine whenever `shared()`
// finds no engine installed; never destroyed.
//
// What it keeps:
//  - for every animation on a layer, a frozen copy with its begin and end on
//    the main queue's clock and a timer for its end. At the end an animation
//    that is removed on completion leaves its layer; the delegate and
//    completion hear `true` at exactly that moment. One removed earlier
//    (removed, replaced under its key, its layer gone) hears `false` on the
//    next main-queue turn, never inside the call that removed it;
//  - a stack of open scopes: transactions (ui/Transaction.h), view animation
//    blocks (ui/ViewAnimation.h) and "without animation" sections. Property
//    changes reported by layers are collected by the innermost scope that
//    animates them and become animations when it closes:
//      * in a view animation block, changes of any layer, with the block's
//        duration, delay, curve and options;
//      * in an explicit transaction (begin/commit), changes of layers that
//        belong to no view (implicit actions), with the transaction's
//        duration and timing function (the default curve when none is set);
//      * nothing animates inside a "without animation" section, under a
//        transaction that disables actions, or outside these scopes.
//    Several changes of one property in one scope make one animation from
//    the first old value to the final model value; a change back to where it
//    started makes none.
//
// Main thread only, like layers.
class AnimationEngine final : public LayerAnimationEngine {
public:
    static AnimationEngine& shared();

    AnimationEngine(const AnimationEngine&) = delete;
    AnimationEngine& operator=(const AnimationEngine&) = delete;

    // ---- LayerAnimationEngine
    bool observesPropertyChanges() const override;
    void layerPropertyChanged(Layer& layer, std::string_view key, const AnimValue& from, const AnimValue& to) override;
    void animationAdded(Layer& layer, const std::string& key, const std::shared_ptr<Animation>& animation) override;
    void animationRemoved(Layer& layer, const std::string& key, const std::shared_ptr<Animation>& animation,
                          bool finished) override;
    void applyPresentation(const Layer& model, Layer& presentation, double time) override;

    // ---- transactions (see ui/Transaction.h for the semantics)
    void beginTransaction();
    void commitTransaction();
    std::size_t transactionDepth() const;
    double transactionDuration() const;
    void setTransactionDuration(double seconds);
    std::shared_ptr<MediaTimingFunction> transactionTimingFunction() const;
    void setTransactionTimingFunction(std::shared_ptr<MediaTimingFunction> function);
    bool transactionDisablesActions() const;
    void setTransactionDisablesActions(bool disable);
    void setTransactionCompletion(std::function<void()> completion);

    // ---- view animation blocks (see ui/ViewAnimation.h)
    // Runs `animations` collecting its changes, then adds their animations.
    // `completion` runs once when all of them have stopped (true when every
    // one finished), or on the next main-queue turn when there were none.
    void runBlock(const ViewAnimationBlock& block, const std::function<void()>& animations,
                  std::function<void(bool)> completion);
    // Inside a keyframe block: the changes made by `animations` happen
    // between the two fractions of the block's duration. Inside a
    // section without animation it just runs `animations`. Elsewhere it
    // throws std::logic_error.
    void runKeyframe(double relativeStart, double relativeDuration, const std::function<void()>& animations);
    // Runs `actions` with nothing animating (their changes are final and
    // shown at once).
    void runWithoutAnimation(const std::function<void()>& actions);
    // Runs `animations` without animating them, then transitions the whole
    // look of `view` over `duration`.
    void runTransition(View& view, double duration, TransitionType type, std::shared_ptr<MediaTimingFunction> curve,
                       const std::function<void()>& animations, std::function<void(bool)> completion);
    // Off globally (setViewAnimationsEnabled) or inside runWithoutAnimation.
    bool viewAnimationsEnabled() const;
    void setViewAnimationsEnabled(bool enabled) { viewAnimationsEnabled_ = enabled; }

    // ---- queries
    // True while a view animation block's animation that did not allow user
    // interaction is running on `layer`.
    bool blocksInteraction(const Layer& layer) const;
    // True while an animation that has an end (not one repeating forever)
    // is waiting for its delay or running on `layer`: what it shows is not
    // settled yet.
    bool runsAnimationThatEnds(const Layer& layer) const;
    // Animations known to the engine (running or kept after their end), for
    // tests and benchmarks.
    std::size_t animationCount() const { return running_.size(); }

private:
    struct CompletionGroup;
    struct Running;
    struct KeyframePoint {
        double start;
        double duration;
        AnimValue value;
    };
    struct Change {
        std::weak_ptr<Layer> layer;
        const Layer* raw;
        std::string key;
        AnimValue from;
        std::vector<KeyframePoint> keyframes;
        bool touchedInKeyframe = false;
    };
    struct Scope {
        enum class Kind { transaction, implicitTransaction, block, suppress };
        Kind kind;
        // transactions
        double duration = 0.25;
        std::shared_ptr<MediaTimingFunction> timing;
        bool disableActions = false;
        // transactions and blocks
        std::shared_ptr<CompletionGroup> group;
        std::vector<Change> changes;
        // blocks
        ViewAnimationBlock block;
        std::optional<std::pair<double, double>> keyframe;  // relative start and duration
    };

    AnimationEngine();

    std::shared_ptr<Running> find(const Layer& layer, std::string_view key, const Animation* original) const;
    void erase(const std::shared_ptr<Running>& record);
    void onEnd(const std::weak_ptr<Running>& weak);
    void notifyStop(const std::shared_ptr<Running>& record, bool finished);
    void sweepDeadLayers();

    std::shared_ptr<CompletionGroup> makeGroup(std::function<void(bool)> done);
    void groupStopped(const std::shared_ptr<CompletionGroup>& group, bool finished);
    void commitGroup(const std::shared_ptr<CompletionGroup>& group);

    void capture(Scope& scope, Layer& layer, std::string_view key, const AnimValue& from, bool fromPresentation);
    // The value of `key` on screen if the model still held `model`.
    AnimValue presentationValue(const Layer& layer, std::string_view key, const AnimValue& model);
    void addBlockAnimations(const Scope& scope);
    void addImplicitAnimations(const Scope& scope);
    std::shared_ptr<Animation> makeBlockAnimation(const ViewAnimationBlock& block, const Change& change,
                                                  const AnimValue& to) const;

    Scope* innermostTransaction() const;
    Scope& transactionForWriting();
    void push(std::unique_ptr<Scope> scope);
    std::unique_ptr<Scope> pop(const Scope* scope);

    std::unordered_multimap<const Layer*, std::shared_ptr<Running>> running_;
    std::size_t sweepThreshold_ = 64;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::size_t capturingScopes_ = 0;
    int applying_ = 0;
    bool viewAnimationsEnabled_ = true;
    // Set while a closing scope adds its animations.
    std::shared_ptr<CompletionGroup> pendingGroup_;
    bool pendingBlocksInteraction_ = false;
};

}  // namespace ui
