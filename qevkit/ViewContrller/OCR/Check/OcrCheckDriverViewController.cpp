#include "ViewContrller/OCR/Check/OcrCheckDriverViewController.h"

#include "ViewContrller/OCR/Check/OcrCheckLayout.h"

namespace qev {

OcrCheckDriverViewController::OcrCheckDriverViewController()
    : nameField_(ocrcheck::NameGroup::make()),
      RRNField_(ocrcheck::MaskedRRNGroup::make()),
      lisField_(ocrcheck::NumberGroup::make("면허번호", {"00", "00", "000000", "00"})),
      calField_(ocrcheck::DateGroup::make("발급일자")),
      btnField_(ocrcheck::ButtonGroup::make()) {}

OcrCheckDriverViewController::~OcrCheckDriverViewController() = default;

void OcrCheckDriverViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    auto& screen = ocrcheck::screenView(*this);
    nameField_.addTo(screen);
    RRNField_.addTo(screen);
    lisField_.addTo(screen);
    calField_.addTo(screen);
    btnField_.addTo(screen);
}

void OcrCheckDriverViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    if (!_backgroundScrollView || !_titleLabel) return;
    auto& screen = ocrcheck::screenView(*this);
    nameField_.constrain(screen, _titleLabel->bottom(), 18);
    RRNField_.constrain(screen, nameField_.field->bottom(), 36);
    lisField_.constrain(screen, RRNField_.field->bottom(), 36, 22);
    ocrcheck::constrainRow(lisField_.row(), *lisField_.field, *lisField_.title, 22);
    // The licence group is only its caption's height; its row of fields
    // hangs 10 under it, so the issue date keeps its 36 points under that
    // row, as every group does under the one above, instead of lying on it.
    calField_.constrain(screen, lisField_.parts[0]->bottom(), 36, 22, ocrcheck::DateGroup::Order::yearMonthDay, 22);
    btnField_.constrain(screen, ocrcheck::bottomStrip(_bottomView), *RRNField_.field);
}

}  // namespace qev
