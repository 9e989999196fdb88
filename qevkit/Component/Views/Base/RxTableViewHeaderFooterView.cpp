/*
 * Does for table section headers and footers what the cells do: the bag is replaced after the
 * platform's own preparation, so each use starts without earlier subscriptions.
 */
#include "Component/Views/Base/RxTableViewHeaderFooterView.h"

namespace qev {

RxTableViewHeaderFooterView::RxTableViewHeaderFooterView(std::optional<std::string> reuseIdentifier) : ui::TableViewHeaderFooterView(std::move(reuseIdentifier)) {}

RxTableViewHeaderFooterView::~RxTableViewHeaderFooterView() = default;

void RxTableViewHeaderFooterView::prepareForReuse() {
    ui::TableViewHeaderFooterView::prepareForReuse();
    disposeBag_ = rx::DisposeBag();
}

}  // namespace qev
