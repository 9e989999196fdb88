/*
 * Collects disposables so they can be ended together. Every handle method works on one
 * mutex-guarded State, whose `disposed` flag never goes back to false; after that, insert()
 * disposes what it is given instead of storing it. Disposing happens outside the lock, so an item
 * may call back into the same collection.
 */
#include "rx/CompositeDisposable.h"

#include <algorithm>

namespace rx {

struct CompositeDisposable::State final : DisposableBase {
    mutable std::mutex mutex;
    std::vector<std::pair<Key, Disposable>> items;
    // Starts at 1 because insert() returns 0 when nothing was stored; remove(0) then finds no
    // match and does nothing.
    Key nextKey = 1;
    bool disposed = false;

    void dispose() override {
        std::vector<std::pair<Key, Disposable>> taken;
        {
            std::lock_guard lock(mutex);
            if (disposed) return;
            disposed = true;
            // Emptying `items` under the lock means a concurrent remove() finds nothing, so an
            // item is not disposed from both places.
            taken.swap(items);
        }
        for (auto& item : taken) item.second.dispose();
    }
    bool isDisposed() const override {
        std::lock_guard lock(mutex);
        return disposed;
    }
};

CompositeDisposable::CompositeDisposable() : state_(std::make_shared<State>()) {}

CompositeDisposable::Key CompositeDisposable::insert(Disposable disposable) const {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->disposed) {
            const Key key = state_->nextKey++;
            state_->items.emplace_back(key, std::move(disposable));
            return key;
        }
    }
    disposable.dispose();
    return 0;
}

void CompositeDisposable::remove(Key key) const {
    Disposable removed;
    {
        std::lock_guard lock(state_->mutex);
        auto& items = state_->items;
        auto it = std::find_if(items.begin(), items.end(), [key](const auto& item) { return item.first == key; });
        if (it == items.end()) return;
        removed = std::move(it->second);
        items.erase(it);
    }
    removed.dispose();
}

std::size_t CompositeDisposable::count() const {
    std::lock_guard lock(state_->mutex);
    return state_->items.size();
}

void CompositeDisposable::dispose() const {
    state_->dispose();
}
bool CompositeDisposable::isDisposed() const {
    return state_->isDisposed();
}
Disposable CompositeDisposable::asDisposable() const {
    return Disposable(state_);
}

}  // namespace rx
