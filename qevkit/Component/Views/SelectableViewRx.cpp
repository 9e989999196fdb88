/*
 * Hands out the wrapper that shares the tile's selection relay.
 */
#include "Component/Views/SelectableViewRx.h"

namespace qev {

SelectableViewReactive SelectableView::rx() {
    return SelectableViewReactive(std::static_pointer_cast<SelectableView>(shared_from_this()));
}

}  // namespace qev
