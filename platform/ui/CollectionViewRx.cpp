/*
 * Turns a collection view's selection callbacks into observables. Each subscription registers its
 * own observer and removes it again on disposal, and one flag separates selections from
 * deselections.
 */
#include "ui/CollectionViewRx.h"

#include "rx/Create.h"

namespace ui {

CollectionViewRx CollectionView::rx() {
    return CollectionViewRx(std::static_pointer_cast<CollectionView>(shared_from_this()));
}

rx::Observable<IndexPath> CollectionViewRx::itemSelected() const {
    return selectionEvents(true);
}

rx::Observable<IndexPath> CollectionViewRx::itemDeselected() const {
    return selectionEvents(false);
}

rx::Observable<IndexPath> CollectionViewRx::selectionEvents(bool selected) const {
    std::weak_ptr<CollectionView> weak = collection_;
    return rx::create<IndexPath>([weak, selected](rx::Observer<IndexPath> observer) {
        // The collection is looked up at subscription, not when the observable is made; if it is
        // gone by then, nothing is registered and the observer is sent nothing, not even a
        // completion.
        auto collection = weak.lock();
        if (!collection) return rx::Disposable::empty();
        auto id = collection->addSelectionObserver([observer, selected](const IndexPath& indexPath, bool on) {
            if (on == selected) observer.onNext(indexPath);
        });
        return sectioned_detail::bindingDisposable(rx::Disposable::empty(), [weak, id] {
            if (auto c = weak.lock()) c->removeSelectionObserver(id);
        });
    });
}

}  // namespace ui
