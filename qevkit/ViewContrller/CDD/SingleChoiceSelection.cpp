/*
 * Turns a row of independent boolean relays into one choice. bind() puts the relays and callbacks
 * into a shared State, subscribes to each relay and returns a handle that keeps the State alive.
 * Every later flag change goes through flagChanged(), which clears the other flags, reports the
 * choice and schedules the delayed step, or schedules the settle when nothing is on. The settle
 * and the step each have a serial slot, so putting a new one in cancels the one before.
 */
#include "ViewContrller/CDD/SingleChoiceSelection.h"

#include <algorithm>
#include <utility>

#include "rx/CompositeDisposable.h"
#include "rx/Scheduler.h"
#include "rx/SerialDisposable.h"
#include "rx/Skip.h"

namespace qev {

struct SingleChoiceSelection::State : std::enable_shared_from_this<SingleChoiceSelection::State> {
    std::vector<::rx::BehaviorRelay<bool>> flags;
    std::optional<std::size_t> choice;
    ChoiceChanged choiceChanged;
    std::function<void()> step;
    ::rx::SerialDisposable settle;
    ::rx::SerialDisposable pendingStep;
    bool ended = false;

    bool anyOn() const {
        return std::any_of(flags.begin(), flags.end(), [](const auto& f) { return f.value(); });
    }

    void changeChoice(std::optional<std::size_t> next) {
        // A row turned off and on again within 10 ms is still the recorded choice, so nothing is
        // reported, though its step starts a fresh one-second wait.
        if (choice == next) return;
        choice = next;
        if (choiceChanged) choiceChanged(next);
    }

    void flagChanged(std::size_t row, bool on) {
        if (ended) return;
        if (on) {
            settle.setDisposable(::rx::Disposable::empty());
            for (std::size_t other = 0; other < flags.size(); ++other) {
                // Each false written here comes back as a change of its own; anyOn() then finds
                // the new row on, so that change leaves the choice alone.
                if (other != row && flags[other].value()) flags[other].accept(false);
            }
            changeChoice(row);
            std::weak_ptr<State> weak = weak_from_this();
            pendingStep.setDisposable(::rx::MainScheduler::asyncInstance()->scheduleAfter(stepDelay, [weak] {
                auto self = weak.lock();
                if (self && !self->ended && self->step) self->step();
            }));
            return;
        }
        if (anyOn()) return;
        pendingStep.setDisposable(::rx::Disposable::empty());
        std::weak_ptr<State> weak = weak_from_this();
        settle.setDisposable(::rx::MainScheduler::asyncInstance()->scheduleAfter(settleDelay, [weak] {
            auto self = weak.lock();
            if (!self || self->ended || self->anyOn()) return;
            self->changeChoice(std::nullopt);
        }));
    }

    void end() {
        ended = true;
        settle.dispose();
        pendingStep.dispose();
        choiceChanged = nullptr;
        step = nullptr;
    }
};

::rx::Disposable SingleChoiceSelection::bind(std::vector<::rx::BehaviorRelay<bool>> flags,
                                             std::optional<std::size_t> initialChoice, ChoiceChanged choiceChanged,
                                             std::function<void()> step) {
    auto state = std::make_shared<State>();
    state->flags = std::move(flags);
    // An initial index past the last row is ignored. The flag is set before the callbacks and
    // subscriptions exist, so showing it reports nothing.
    if (initialChoice && *initialChoice < state->flags.size()) {
        state->choice = initialChoice;
        state->flags[*initialChoice].accept(true);
    }
    state->choiceChanged = std::move(choiceChanged);
    state->step = std::move(step);

    ::rx::CompositeDisposable subscriptions;
    for (std::size_t row = 0; row < state->flags.size(); ++row) {
        std::weak_ptr<State> weak = state;
        // A behavior relay replays its current value on subscribing; skipping that one leaves only
        // real changes.
        subscriptions.insert((state->flags[row].asObservable() | ::rx::skip(1)).subscribe([weak, row](const bool& on) {
            if (auto self = weak.lock()) self->flagChanged(row, on);
        }));
    }
    // The subscriptions hold the state weakly; this handle keeps it.
    return ::rx::Disposable::create([state, subscriptions] {
        subscriptions.dispose();
        state->end();
    });
}

}  // namespace qev
