/*
 * Stacks the resident card's groups in the screen's view. The constructor builds them, addSubviews
 * nests them after the shared parts, and makeConstraints hangs name, number and date one under
 * another.
 */
#include "ViewContrller/OCR/Check/OcrCheckJuminViewController.h"

#include "ViewContrller/OCR/Check/OcrCheckLayout.h"

namespace qev {

OcrCheckJuminViewController::OcrCheckJuminViewController()
    : nameField_(ocrcheck::NameGroup::make()),
      RRNField_(ocrcheck::MaskedRRNGroup::make()),
      calField_(ocrcheck::DateGroup::make("발급일자")),
      btnField_(ocrcheck::ButtonGroup::make()) {}

OcrCheckJuminViewController::~OcrCheckJuminViewController() = default;

void OcrCheckJuminViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    auto& screen = ocrcheck::screenView(*this);
    nameField_.addTo(screen);
    RRNField_.addTo(screen);
    calField_.addTo(screen);
    btnField_.addTo(screen);
}

void OcrCheckJuminViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    // With either part missing, the groups are left unpinned.
    if (!_backgroundScrollView || !_titleLabel) return;
    auto& screen = ocrcheck::screenView(*this);
    nameField_.constrain(screen, _titleLabel->bottom(), 18);
    RRNField_.constrain(screen, nameField_.field->bottom(), 36);
    // With the title's bottom at 200, the name group runs from 218 to 280, the number from 316 to
    // 378 and the date's caption from 414 to 436.
    calField_.constrain(screen, RRNField_.field->bottom(), 36, 22, ocrcheck::DateGroup::Order::yearMonthDay, 22);
    btnField_.constrain(screen, ocrcheck::bottomStrip(_bottomView), *RRNField_.field);
}

}  // namespace qev
