/*
 * Collects disposables and ends them together, in the order they were inserted. Destruction and
 * both moves empty a bag through take, which swaps the list out under the mutex.
 */
#include "rx/DisposeBag.h"

namespace rx {

namespace {
void disposeAllInBag(std::vector<Disposable>& items) {
    for (auto& item : items) item.dispose();
}
}  // namespace

DisposeBag::~DisposeBag() {
    auto items = take();
    disposeAllInBag(items);
}

DisposeBag::DisposeBag(DisposeBag&& other) noexcept : items_(other.take()) {}

DisposeBag& DisposeBag::operator=(DisposeBag&& other) noexcept {
    if (this == &other) return *this;
    // Taken before this bag's own mutex is locked, so the two are never held together and bags
    // assigned to each other on two threads cannot deadlock.
    auto incoming = other.take();
    std::vector<Disposable> old;
    {
        std::lock_guard lock(mutex_);
        old.swap(items_);
        items_ = std::move(incoming);
    }
    // Outside the lock: a disposal may insert into this bag again.
    disposeAllInBag(old);
    return *this;
}

void DisposeBag::insert(Disposable disposable) {
    std::lock_guard lock(mutex_);
    // An item stays listed, and counted, after it has ended by itself.
    items_.push_back(std::move(disposable));
}

std::size_t DisposeBag::count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

std::vector<Disposable> DisposeBag::take() {
    std::lock_guard lock(mutex_);
    std::vector<Disposable> out;
    out.swap(items_);
    return out;
}

}  // namespace rx
