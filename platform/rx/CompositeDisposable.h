#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "rx/Disposable.h"

namespace rx {

// A group of disposables ended together. Copies share the group. Once the
// group is disposed, anything inserted later is disposed at once.
class CompositeDisposable {
public:
    using Key = std::uint64_t;

    CompositeDisposable();

    // Returns a key for `remove`; 0 when the group was already disposed (the
    // item has then been disposed).
    Key insert(Disposable disposable) const;

    // Disposes and forgets the item inserted under `key`. Unknown keys are
    // ignored.
    void remove(Key key) const;

    std::size_t count() const;
    void dispose() const;
    bool isDisposed() const;

    // A handle that disposes the whole group.
    Disposable asDisposable() const;
    operator Disposable() const { return asDisposable(); }

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace rx
