#include "ViewContrller/OCR/Check/OcrPassportKoViewController.h"

#include "Define/K.h"
#include "ViewContrller/OCR/Check/OcrCheckLayout.h"
#include "ui/ConstraintMaker.h"

namespace qev {

OcrPassportKoViewController::OcrPassportKoViewController()
    : nameField_(ocrcheck::NameGroup::make()),
      RRNField_(ocrcheck::MaskedRRNGroup::make()),
      PassField_(ocrcheck::SplitGroup::make("여권번호", K::HeroID::RRNField, "000000", "000000")),
      calField_(ocrcheck::DateGroup::make("발급일")),
      endField_(ocrcheck::DateGroup::make("기간만료일")) {}

OcrPassportKoViewController::~OcrPassportKoViewController() = default;

void OcrPassportKoViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    if (!_backgroundScrollView) return;
    auto& screen = ocrcheck::screenView(*this);
    // The scroll view comes to the front, over the progress strip, so the
    // form scrolls over it; the logo strip and the Next button go back in
    // front of the scroll view, or it would take every tap meant for Next.
    screen.addSubview(_backgroundScrollView);
    if (_bottomView) screen.addSubview(_bottomView);
    if (_nextButton) screen.addSubview(_nextButton);

    auto& content = *_backgroundScrollView;
    nameField_.addTo(content);
    RRNField_.addTo(content);
    calField_.addTo(content);
    PassField_.addTo(content);
    endField_.addTo(content);
}

void OcrPassportKoViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    if (!_backgroundScrollView || !_titleLabel) return;
    auto& screen = ocrcheck::screenView(*this);
    _backgroundScrollView->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(screen.safeAreaLayoutGuide()->top()).offset(6);
        make.left.bottom.right.equalTo(screen.shared_from_this());
    });
    using Order = ocrcheck::DateGroup::Order;
    nameField_.constrain(screen, _titleLabel->bottom(), 18);
    RRNField_.constrain(screen, nameField_.field->bottom(), 36);
    PassField_.constrain(screen, RRNField_.field->bottom(), 36);
    calField_.constrain(screen, PassField_.field->bottom(), 36, 44, Order::yearMonthDay, 44);
    endField_.constrain(screen, calField_.field->bottom(), 66, 44, Order::yearMonthDay, 44);
}

}  // namespace qev
