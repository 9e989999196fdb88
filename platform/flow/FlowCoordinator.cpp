#include "flow/FlowCoordinator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "rx/Disposable.h"

namespace flow {

namespace detail {

namespace {

// A reference, not typeid(*ptr): clang warns that the call to operator* is evaluated.
std::string flowTypeName(const Flow& flow) {
    return unqualifiedTypeName(typeid(flow));
}

// ---- the one queue of flow work, on the main thread
//
// Every adapt / navigate / readiness call of every coordinator goes through
// it, so no navigate ever runs inside another and the order is the order
// of arrival.

struct FlowWorkQueue {
    std::deque<std::function<void()>> items;
    bool running = false;
};

FlowWorkQueue& flowWorkQueue() {
    static FlowWorkQueue queue;
    return queue;
}

void runFlowWork();

// Main thread only. The items go in together, so nothing they start runs
// between them.
void postFlowWork(std::initializer_list<std::function<void()>> items) {
    auto& queue = flowWorkQueue();
    for (const auto& item : items) queue.items.push_back(item);
    if (!queue.running) runFlowWork();
}

void postFlowWork(std::function<void()> item) {
    postFlowWork({std::move(item)});
}

void runFlowWork() {
    auto& queue = flowWorkQueue();
    queue.running = true;
    // When an item throws, the exception goes to whoever made us run; the
    // items behind it run on a later main-queue turn.
    struct Resume {
        ~Resume() {
            auto& q = flowWorkQueue();
            q.running = false;
            if (q.items.empty()) return;
            dispatch::MainQueue::shared().async([] {
                if (!flowWorkQueue().running && !flowWorkQueue().items.empty()) runFlowWork();
            });
        }
    } resume;
    while (!queue.items.empty()) {
        auto item = std::move(queue.items.front());
        queue.items.pop_front();
        item();
    }
}

// Work handed to the main queue by the flow layer and not yet run (or
// dropped by a reset of the queue).
std::atomic<int> flowHopsInFlight{0};

struct FlowHopToken {
    FlowHopToken() { flowHopsInFlight.fetch_add(1); }
    ~FlowHopToken() { flowHopsInFlight.fetch_sub(1); }
    FlowHopToken(const FlowHopToken&) = delete;
    FlowHopToken& operator=(const FlowHopToken&) = delete;
};

// Runs `work` on the main thread: at once when called there and nothing
// handed over earlier is still waiting, else on the main queue behind it.
void onMainInOrder(std::function<void()> work) {
    auto& main = dispatch::MainQueue::shared();
    if (main.isMainThread() && flowHopsInFlight.load() == 0) {
        work();
        return;
    }
    auto token = std::make_shared<FlowHopToken>();
    main.async([token, work = std::move(work)]() mutable {
        token.reset();
        work();
    });
}

// What identifies a presentable when a contribution repeats one: the
// toolkit object it stands for (adapters are made per call), else itself.
const void* presentableKey(const std::shared_ptr<Presentable>& presentable) {
    if (!presentable) return nullptr;
    if (auto object = presentable->object()) return object.get();
    return presentable.get();
}

}  // namespace

struct CoordinatorState {
    std::vector<std::shared_ptr<Coordination>> coordinations;
};

// The coordination of one flow: what the documents call a flow's own
// coordinator. Lives on the main thread. Owned by the FlowCoordinator (a
// top-level flow) or by the parent flow's coordination (a child flow).
class Coordination : public std::enable_shared_from_this<Coordination> {
public:
    using Relays = FlowCoordinator::Reactive;

    Coordination(std::shared_ptr<Flow> flow, bool allowStepWhenDismissed, std::weak_ptr<Coordination> parent,
                 std::shared_ptr<Relays> relays, std::function<void(const Coordination*)> onEnded)
        : flow_(std::move(flow)),
          allowStepWhenDismissed_(allowStepWhenDismissed),
          parent_(std::move(parent)),
          relays_(std::move(relays)),
          onEnded_(std::move(onEnded)) {}

    ~Coordination() { teardown(); }

    Coordination(const Coordination&) = delete;
    Coordination& operator=(const Coordination&) = delete;

    bool isEnded() const { return ended_; }
    const std::shared_ptr<Flow>& flow() const { return flow_; }

    // Watches the flow's dismissal. Called once, right after creation.
    void start() {
        if (allowStepWhenDismissed_ || ended_) return;
        std::weak_ptr<Coordination> weak = weak_from_this();
        auto subscription = flow_->rxDismissed().subscribe([weak](const std::monostate&) {
            if (auto self = weak.lock()) self->end();
        });
        if (ended_) {
            subscription.dispose();
        } else {
            flowDismissal_ = subscription;
        }
    }

    // Listens to `stepper` for this flow. `presentable` is null for the
    // flow's own stepper (never gated).
    void listen(const std::shared_ptr<Presentable>& presentable, const std::shared_ptr<Stepper>& stepper,
                bool gateVisible, bool gateDismissed) {
        if (ended_) return;
        const void* key = presentableKey(presentable);
        for (const auto& source : sources_) {
            if (source->stepper == stepper && source->key == key) {
                startSource(source->id);
                return;
            }
        }

        auto source = std::make_unique<Source>();
        const std::uint64_t id = ++lastSourceId_;
        source->id = id;
        source->key = key;
        source->presentable = presentable;
        source->stepper = stepper;
        source->gateVisible = presentable && gateVisible;
        sources_.push_back(std::move(source));

        std::weak_ptr<Coordination> weak = weak_from_this();
        // Subscriptions may call back at once (a presentable that is
        // already gone), so the source is looked up again after each.
        auto steps = stepper->steps().asObservable().subscribe([weak, id](const Step& step) {
            onMainInOrder([weak, id, step] {
                if (auto self = weak.lock()) self->accept(id, step);
            });
        });
        keepSubscription(id, steps, &Source::steps);
        if (presentable && gateVisible) {
            auto visibility = presentable->rxVisible().subscribe([weak, id](bool visible) {
                if (auto self = weak.lock()) self->setVisible(id, visible);
            });
            keepSubscription(id, visibility, &Source::visibility);
        }
        if (presentable && gateDismissed) {
            auto dismissal = presentable->rxDismissed().subscribe([weak, id](const std::monostate&) {
                if (auto self = weak.lock()) self->removeSource(id);
            });
            keepSubscription(id, dismissal, &Source::dismissal);
        }
        startSource(id);
    }

    // A child flow contributed by this flow.
    void startChild(const std::shared_ptr<Flow>& childFlow, const std::shared_ptr<Stepper>& stepper,
                    bool allowStepWhenDismissed) {
        if (ended_) return;
        for (const auto& child : children_) {
            if (!child->isEnded() && child->flow() == childFlow) {
                child->listen(nullptr, stepper, false, false);
                return;
            }
        }
        auto child =
            std::make_shared<Coordination>(childFlow, allowStepWhenDismissed, weak_from_this(), relays_, nullptr);
        children_.push_back(child);
        child->start();
        child->listen(nullptr, stepper, false, false);
    }

    // Queues `step` for this flow. Main thread.
    void enqueue(const Step& step) {
        if (ended_ || step.isNone()) return;
        std::weak_ptr<Coordination> weak = weak_from_this();
        postFlowWork([weak, step] {
            if (auto self = weak.lock()) self->handle(step);
        });
    }

    // Stops listening to everything, ends the child flows and lets the flow
    // go; the owner then drops this coordination.
    void end() {
        if (ended_) return;
        auto keep = shared_from_this();
        teardown();
        if (auto parent = parent_.lock()) {
            parent->removeChild(this);
        } else if (onEnded_) {
            auto onEnded = std::move(onEnded_);
            onEnded(this);
        }
    }

private:
    struct Source {
        std::uint64_t id = 0;
        const void* key = nullptr;
        std::shared_ptr<Presentable> presentable;
        std::shared_ptr<Stepper> stepper;
        bool gateVisible = false;
        bool visible = false;
        rx::Disposable steps;
        rx::Disposable visibility;
        rx::Disposable dismissal;

        void dispose() const {
            steps.dispose();
            visibility.dispose();
            dismissal.dispose();
        }
    };

    Source* findSource(std::uint64_t id) {
        for (const auto& source : sources_) {
            if (source->id == id) return source.get();
        }
        return nullptr;
    }

    void keepSubscription(std::uint64_t id, const rx::Disposable& subscription, rx::Disposable Source::*slot) {
        if (auto* source = findSource(id)) {
            source->*slot = subscription;
        } else {
            subscription.dispose();
        }
    }

    // One coordination of a stepper: its initial step (read once, now),
    // then its readiness hook, both through the queue.
    void startSource(std::uint64_t id) {
        auto* source = findSource(id);
        if (!source) return;
        auto stepper = source->stepper;
        const Step initial = stepper->initialStep();
        std::weak_ptr<Coordination> weak = weak_from_this();
        auto handleInitial = [weak, initial] {
            auto self = weak.lock();
            if (self && !initial.isNone()) self->handle(initial);
        };
        auto ready = [weak, id] {
            auto self = weak.lock();
            if (!self || self->ended_) return;
            if (auto* s = self->findSource(id)) {
                auto stepper = s->stepper;  // the hook may end the source
                stepper->readyToEmitSteps();
            }
        };
        postFlowWork({handleInitial, ready});
    }

    // A stepper emitted `step` (now on the main thread).
    void accept(std::uint64_t id, const Step& step) {
        if (ended_ || step.isNone()) return;
        auto* source = findSource(id);
        if (!source) return;
        if (source->gateVisible && !source->visible) return;
        enqueue(step);
    }

    void setVisible(std::uint64_t id, bool visible) {
        if (auto* source = findSource(id)) source->visible = visible;
    }

    void removeSource(std::uint64_t id) {
        auto it = std::find_if(sources_.begin(), sources_.end(), [id](const auto& s) { return s->id == id; });
        if (it == sources_.end()) return;
        auto source = std::move(*it);
        sources_.erase(it);
        source->dispose();
    }

    void removeChild(const Coordination* child) {
        auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
        if (it == children_.end()) return;
        auto released = std::move(*it);
        children_.erase(it);
    }

    std::shared_ptr<Coordination> parent() const { return parent_.lock(); }

    // Adapts `step`, then navigates to each value adapt gives at once;
    // values it gives later are queued as they come.
    void handle(const Step& step) {
        if (ended_) return;
        auto keep = shared_from_this();
        auto flow = flow_;
        auto adapted = flow->adapt(step);

        struct Collected {
            std::mutex mutex;
            bool open = true;
            std::vector<Step> steps;
        };
        auto collected = std::make_shared<Collected>();
        std::weak_ptr<Coordination> weak = weak_from_this();
        auto subscription = adapted.subscribe(
            [collected, weak](const Step& value) {
                {
                    std::lock_guard lock(collected->mutex);
                    if (collected->open) {
                        collected->steps.push_back(value);
                        return;
                    }
                }
                onMainInOrder([weak, value] {
                    auto self = weak.lock();
                    if (!self) return;
                    postFlowWork([weak, value] {
                        if (auto s = weak.lock()) s->navigate(value);
                    });
                });
            },
            [flowName = flowTypeName(*flow), description = step.description()](rx::Error e) {
                foundation::Logger::shared().warning("flow: " + flowName + " could not adapt " + description + ": " +
                                                     rx::errorMessage(e));
            });
        std::vector<Step> now;
        {
            std::lock_guard lock(collected->mutex);
            collected->open = false;
            now.swap(collected->steps);
        }
        if (!subscription.isDisposed()) {
            // An adapt still under way; drop the ones that have finished.
            std::erase_if(pendingAdapts_, [](const rx::Disposable& d) { return d.isDisposed(); });
            pendingAdapts_.push_back(subscription);
        }
        for (const auto& value : now) {
            if (ended_) break;
            navigate(value);
        }
    }

    void navigate(const Step& step) {
        if (ended_ || step.isNone()) return;
        auto keep = shared_from_this();
        auto flow = flow_;
        auto relays = relays_;
        relays->will_.accept(FlowStep{flow, step});
        flow->navigationWillBegin();
        try {
            auto contributors = flow->navigate(step);
            relays->did_.accept(FlowStep{flow, step});
            apply(contributors);
        } catch (...) {
            flow->navigationDidEnd(false);
            throw;
        }
        flow->navigationDidEnd(true);
    }

    void apply(const FlowContributors& contributors) {
        if (ended_) return;
        switch (contributors.kind()) {
            case FlowContributors::Kind::none:
                break;
            case FlowContributors::Kind::one:
            case FlowContributors::Kind::multiple:
                for (const auto& contributor : contributors.contributors()) {
                    if (ended_) break;
                    apply(contributor);
                }
                break;
            case FlowContributors::Kind::end:
                if (auto p = parent()) p->enqueue(contributors.step());
                end();
                break;
            case FlowContributors::Kind::triggerParentFlow:
                if (auto p = parent()) p->enqueue(contributors.step());
                break;
        }
    }

    void apply(const FlowContributor& contributor) {
        switch (contributor.kind()) {
            case FlowContributor::Kind::contribute:
                if (auto child = std::dynamic_pointer_cast<Flow>(contributor.nextPresentable())) {
                    startChild(child, contributor.nextStepper(), contributor.allowStepWhenDismissed());
                } else {
                    listen(contributor.nextPresentable(), contributor.nextStepper(),
                           !contributor.allowStepWhenNotPresented(), !contributor.allowStepWhenDismissed());
                }
                break;
            case FlowContributor::Kind::forwardToCurrentFlow:
                enqueue(contributor.step());
                break;
            case FlowContributor::Kind::forwardToParentFlow:
                if (auto p = parent()) p->enqueue(contributor.step());
                break;
        }
    }

    // Children first, then the steppers, then the flow: a child's release
    // line comes before its parent's.
    void teardown() {
        if (ended_) return;
        ended_ = true;
        flowDismissal_.dispose();
        auto adapts = std::move(pendingAdapts_);
        pendingAdapts_.clear();
        for (const auto& adapt : adapts) adapt.dispose();
        auto children = std::move(children_);
        children_.clear();
        for (const auto& child : children) child->teardown();
        children.clear();
        auto sources = std::move(sources_);
        sources_.clear();
        for (const auto& source : sources) source->dispose();
        sources.clear();
        flow_.reset();
    }

    std::shared_ptr<Flow> flow_;
    bool allowStepWhenDismissed_;
    std::weak_ptr<Coordination> parent_;
    std::shared_ptr<Relays> relays_;
    std::function<void(const Coordination*)> onEnded_;

    bool ended_ = false;
    rx::Disposable flowDismissal_;
    std::vector<rx::Disposable> pendingAdapts_;
    std::vector<std::unique_ptr<Source>> sources_;
    std::uint64_t lastSourceId_ = 0;
    std::vector<std::shared_ptr<Coordination>> children_;
};

}  // namespace detail

FlowCoordinator::FlowCoordinator()
    : rx_(std::make_shared<Reactive>()), state_(std::make_shared<detail::CoordinatorState>()) {}

FlowCoordinator::~FlowCoordinator() {
    auto coordinations = std::move(state_->coordinations);
    state_->coordinations.clear();
    for (const auto& coordination : coordinations) coordination->end();
}

void FlowCoordinator::coordinate(const std::shared_ptr<Flow>& flow, const std::shared_ptr<Stepper>& withStepper,
                                 bool allowStepWhenDismissed) {
    if (!flow) throw std::invalid_argument("FlowCoordinator::coordinate: the flow is null");
    if (!withStepper) throw std::invalid_argument("FlowCoordinator::coordinate: the stepper is null");
    std::weak_ptr<detail::CoordinatorState> weakState = state_;
    std::weak_ptr<Reactive> weakRelays = rx_;
    detail::onMainInOrder([weakState, weakRelays, flow, withStepper, allowStepWhenDismissed] {
        auto state = weakState.lock();
        auto relays = weakRelays.lock();
        if (!state || !relays) return;  // the coordinator is gone
        for (const auto& coordination : state->coordinations) {
            if (!coordination->isEnded() && coordination->flow() == flow) {
                coordination->listen(nullptr, withStepper, false, false);
                return;
            }
        }
        auto coordination = std::make_shared<detail::Coordination>(
            flow, allowStepWhenDismissed, std::weak_ptr<detail::Coordination>(), relays,
            [weakState](const detail::Coordination* ended) {
                auto s = weakState.lock();
                if (!s) return;
                std::erase_if(s->coordinations, [ended](const auto& c) { return c.get() == ended; });
            });
        state->coordinations.push_back(coordination);
        coordination->start();
        coordination->listen(nullptr, withStepper, false, false);
    });
}

}  // namespace flow
