/*
 * Keeps observers in the order they were added and calls them in that order, each under an id that
 * is not reused.
 */
#include "ui/SelectionObservers.h"

#include <utility>

namespace ui {

std::uint64_t SelectionObservers::add(Observer observer) {
    std::uint64_t id = nextId_++;
    entries_.push_back({id, std::move(observer)});
    return id;
}

void SelectionObservers::remove(std::uint64_t id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void SelectionObservers::notify(const IndexPath& indexPath, bool selected) const {
    // Iterates over a copy, since an observer may change entries_ during its call.
    auto entries = entries_;
    for (const auto& e : entries) e.fn(indexPath, selected);
}

}  // namespace ui
