#pragma once

#include <cstddef>
#include <functional>

#include "rx/Observable.h"

namespace rx {

// do_(onNext, onError, onCompleted, onSubscribe, onDispose): side effects,
// the stream passes unchanged. Each callback runs before the event goes
// on; pass nullptr (or nothing) to skip one. `onDispose` runs once the
// subscription ends for any reason. An exception from a callback ends the
// stream with that error.
template <class OnNext = std::nullptr_t>
auto do_(OnNext onNext = nullptr, std::function<void(Error)> onError = {}, std::function<void()> onCompleted = {},
         std::function<void()> onSubscribe = {}, std::function<void()> onDispose = {}) {
    return [=]<class T>(const Observable<T>& source) {
        return Observable<T>([=](const Subscriber<T>& down) {
            if (onSubscribe) onSubscribe();
            if (onDispose) down.add(Disposable::create(onDispose));
            source.subscribe(detail::makeThrough<T>(
                down,
                [onNext](const Subscriber<T>& d, const T& value) {
                    if constexpr (!std::is_same_v<OnNext, std::nullptr_t>) {
                        try {
                            onNext(value);
                        } catch (...) {
                            d.onError(std::current_exception());
                            return;
                        }
                    }
                    d.onNext(value);
                },
                [onError](const Subscriber<T>& d, Error e) {
                    if (onError) {
                        try {
                            onError(e);
                        } catch (...) {
                            e = std::current_exception();
                        }
                    }
                    d.onError(std::move(e));
                },
                [onCompleted](const Subscriber<T>& d) {
                    if (onCompleted) {
                        try {
                            onCompleted();
                        } catch (...) {
                            d.onError(std::current_exception());
                            return;
                        }
                    }
                    d.onCompleted();
                }));
        });
    };
}

}  // namespace rx
