#pragma once

#include <mutex>
#include <vector>

#include "rx/Disposable.h"

namespace rx {

// Owns subscriptions and ends them when it is destroyed. Every screen, cell
// and manager keeps one; a cell renews it on reuse by assigning a fresh bag,
// which disposes everything the old one held (pending delays and debounces
// included).
//
// Not copyable. Inserting is thread-safe.
class DisposeBag {
public:
    DisposeBag() = default;
    ~DisposeBag();

    DisposeBag(const DisposeBag&) = delete;
    DisposeBag& operator=(const DisposeBag&) = delete;

    // Takes over `other`'s subscriptions.
    DisposeBag(DisposeBag&& other) noexcept;
    // Disposes what this bag held, then takes over `other`'s subscriptions.
    DisposeBag& operator=(DisposeBag&& other) noexcept;

    void insert(Disposable disposable);
    std::size_t count() const;

private:
    std::vector<Disposable> take();

    mutable std::mutex mutex_;
    std::vector<Disposable> items_;
};

}  // namespace rx
