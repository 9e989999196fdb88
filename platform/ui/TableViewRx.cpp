/*
 * Turns the table's selection callback into streams of index paths. Each subscription registers
 * its own observer with the table and removes it again when disposed.
 */
#include "ui/TableViewRx.h"

#include "dispatch/MainQueue.h"
#include "rx/Create.h"

namespace ui {

TableViewRx TableView::rx() {
    return TableViewRx(std::static_pointer_cast<TableView>(shared_from_this()));
}

rx::Observable<IndexPath> TableViewRx::itemSelected() const {
    return selectionEvents(true);
}

rx::Observable<IndexPath> TableViewRx::itemDeselected() const {
    return selectionEvents(false);
}

rx::Observable<IndexPath> TableViewRx::selectionEvents(bool selected) const {
    // Held weakly so that a stored observable or subscription does not keep the table alive.
    std::weak_ptr<TableView> weak = table_;
    return rx::create<IndexPath>([weak, selected](rx::Observer<IndexPath> observer) {
        auto table = weak.lock();
        if (!table) return rx::Disposable::empty();
        auto id = table->addSelectionObserver([observer, selected](const IndexPath& indexPath, bool on) {
            // The table reports both directions through one callback; each stream passes on only
            // its own.
            if (on == selected) observer.onNext(indexPath);
        });
        return sectioned_detail::bindingDisposable(rx::Disposable::empty(), [weak, id] {
            if (auto t = weak.lock()) t->removeSelectionObserver(id);
        });
    });
}

}  // namespace ui
