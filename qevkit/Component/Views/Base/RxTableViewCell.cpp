/*
 * Gives a table cell a subscription bag that is replaced on reuse, so the previous row's bindings
 * cannot write into the next row.
 */
#include "Component/Views/Base/RxTableViewCell.h"

namespace qev {

RxTableViewCell::RxTableViewCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier) : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

RxTableViewCell::~RxTableViewCell() = default;

void RxTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    disposeBag_ = rx::DisposeBag();
}

}  // namespace qev
