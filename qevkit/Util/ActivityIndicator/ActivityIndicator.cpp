/*
 * Keeps a running count in a relay and publishes whether it is above zero.
 */
#include "Util/ActivityIndicator/ActivityIndicator.h"

#include "rx/DistinctUntilChanged.h"
#include "rx/Map.h"

namespace qev {

ActivityIndicator::ActivityIndicator()
    : _loading(_relay.asObservable() | ::rx::asDriver() | ::rx::map([](int count) { return count > 0; }) |
               ::rx::distinctUntilChanged()) {}

void ActivityIndicator::increment() {
    // The lock joins the read and the accept, so two parallel starts at 0 give 2, not 1.
    std::lock_guard lock(_lock);
    _relay.accept(_relay.value() + 1);
}

void ActivityIndicator::decrement() {
    std::lock_guard lock(_lock);
    _relay.accept(_relay.value() - 1);
}

}  // namespace qev
