#pragma once

#include <memory>
#include <type_traits>

#include "rx/Observable.h"

namespace rx {

// using_(resourceFactory, observableFactory): each subscription creates a
// resource, subscribes to the stream built from it, and disposes the
// resource (calls its `dispose()`) when the subscription ends. Exceptions
// from either factory become the subscription's error.
template <class RF, class OF>
auto using_(RF resourceFactory, OF observableFactory) {
    using R = std::decay_t<decltype(resourceFactory())>;
    using O = std::decay_t<decltype(rx::asObservable(observableFactory(std::declval<R&>())))>;
    using T = typename O::element_type;
    return Observable<T>([resourceFactory = std::move(resourceFactory),
                          observableFactory = std::move(observableFactory)](const Subscriber<T>& s) {
        std::shared_ptr<R> resource;
        O source;
        try {
            resource = std::make_shared<R>(resourceFactory());
            s.add(Disposable::create([resource] { resource->dispose(); }));
            source = rx::asObservable(observableFactory(*resource));
        } catch (...) {
            s.onError(std::current_exception());
            return;
        }
        source.subscribe(s);
    });
}

}  // namespace rx
