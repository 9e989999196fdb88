/*
 * Wraps a callback as a disposable that runs it at most once, and lets a handle put itself in a
 * bag.
 */
#include "rx/Disposable.h"

#include "rx/DisposeBag.h"

namespace rx {

namespace {

class OnceActionDisposable final : public DisposableBase {
public:
    explicit OnceActionDisposable(std::function<void()> action) : action_(std::move(action)) {}

    void dispose() override {
        // A later caller returns at once, even while the first is still running the action.
        if (done_.exchange(true)) return;
        // Only the thread that flipped the flag touches the action.
        auto action = std::move(action_);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly.
        action_ = nullptr;
        if (action) action();
    }
    bool isDisposed() const override { return done_.load(); }

private:
    std::atomic<bool> done_{false};
    std::function<void()> action_;
};

}  // namespace

Disposable Disposable::create(std::function<void()> action) {
    return Disposable(std::make_shared<OnceActionDisposable>(std::move(action)));
}

void Disposable::disposed(DisposeBag& bag) const {
    bag.insert(*this);
}

}  // namespace rx
