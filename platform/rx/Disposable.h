#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace rx {

class DisposeBag;

// Something that can be ended: a subscription, scheduled work, a resource.
// `dispose` is idempotent and thread-safe in every implementation.
class DisposableBase {
public:
    virtual ~DisposableBase() = default;
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;
};

// A shared handle to a DisposableBase. Copies refer to the same thing; an
// empty handle disposes nothing and counts as disposed.
//
// Ownership: holding a handle does not keep a subscription running or stop
// it; only `dispose` (or the end of the stream) ends it. Put handles in a
// DisposeBag so that they end with their owner.
class Disposable {
public:
    Disposable() = default;
    explicit Disposable(std::shared_ptr<DisposableBase> impl) : impl_(std::move(impl)) {}

    void dispose() const {
        if (impl_) impl_->dispose();
    }
    bool isDisposed() const { return !impl_ || impl_->isDisposed(); }

    // Hands the handle to `bag`, which disposes it when the bag is destroyed
    // or replaced.
    void disposed(DisposeBag& bag) const;

    // Runs `action` exactly once, on the first `dispose`, whichever thread
    // calls it. The action is released right after it ran.
    static Disposable create(std::function<void()> action);

    // A handle that has nothing to end.
    static Disposable empty() { return Disposable(); }

    const std::shared_ptr<DisposableBase>& impl() const { return impl_; }

private:
    std::shared_ptr<DisposableBase> impl_;
};

}  // namespace rx
