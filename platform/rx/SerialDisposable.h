#pragma once

#include <memory>

#include "rx/Disposable.h"

namespace rx {

// Holds one disposable at a time: setting a new one disposes the previous.
// Once disposed, anything set later is disposed at once. Copies share state.
class SerialDisposable {
public:
    SerialDisposable();

    void setDisposable(Disposable disposable) const;
    Disposable disposable() const;

    void dispose() const;
    bool isDisposed() const;

    Disposable asDisposable() const;
    operator Disposable() const { return asDisposable(); }

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace rx
