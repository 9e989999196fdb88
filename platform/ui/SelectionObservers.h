#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/IndexPath.h"

namespace ui {

// Who a list view tells about the selections and deselections that touches
// make (its reactive helpers). Main thread only.
class SelectionObservers {
public:
    using Observer = std::function<void(const IndexPath&, bool selected)>;

    // Returns the id that removes the observer.
    std::uint64_t add(Observer observer);
    void remove(std::uint64_t id);
    // Every observer there was when the notice began, also when one adds or
    // removes observers.
    void notify(const IndexPath& indexPath, bool selected) const;

private:
    struct Entry {
        std::uint64_t id;
        Observer fn;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
};

}  // namespace ui
