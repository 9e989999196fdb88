/*
 * Ties a collection cell's subscriptions to one use of the cell: reuse swaps in an empty bag,
 * dropping the old one.
 */
#include "Component/Views/Base/RxCollectionViewCell.h"

namespace qev {

RxCollectionViewCell::RxCollectionViewCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {}

RxCollectionViewCell::~RxCollectionViewCell() = default;

void RxCollectionViewCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    disposeBag_ = rx::DisposeBag();
}

}  // namespace qev
