/*
 * Implements a slot for one disposable, kept in a state shared by copies of the handle and the
 * result of asDisposable(), so disposing through one closes it for all. Setting and disposing both
 * swap under the mutex and dispose what they took out after unlocking.
 */
#include "rx/SerialDisposable.h"

#include <mutex>

namespace rx {

struct SerialDisposable::State final : DisposableBase {
    mutable std::mutex mutex;
    Disposable current;
    bool disposed = false;

    void dispose() override {
        Disposable taken;
        {
            std::lock_guard lock(mutex);
            if (disposed) return;
            disposed = true;
            taken = std::move(current);
            current = Disposable();
        }
        // Runs unlocked, because disposal can call code that comes back to this object and the
        // mutex is not recursive.
        taken.dispose();
    }
    bool isDisposed() const override {
        std::lock_guard lock(mutex);
        return disposed;
    }
};

SerialDisposable::SerialDisposable() : state_(std::make_shared<State>()) {}

void SerialDisposable::setDisposable(Disposable disposable) const {
    // Receives whichever must go: the replaced disposable, or the new one if the slot is already
    // closed.
    Disposable previous;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->disposed) {
            previous = std::move(state_->current);
            state_->current = std::move(disposable);
        } else {
            previous = std::move(disposable);
        }
    }
    previous.dispose();
}

Disposable SerialDisposable::disposable() const {
    std::lock_guard lock(state_->mutex);
    return state_->current;
}

void SerialDisposable::dispose() const {
    state_->dispose();
}
bool SerialDisposable::isDisposed() const {
    return state_->isDisposed();
}
Disposable SerialDisposable::asDisposable() const {
    return Disposable(state_);
}

}  // namespace rx
