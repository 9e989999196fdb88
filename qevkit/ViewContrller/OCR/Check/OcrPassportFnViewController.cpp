/*
 * Lays out the foreign passport form as one column in the screen's view: nationality, passport
 * number, issue date. The constructor builds the three parts, addSubviews must insert them before
 * makeConstraints runs, and each part then starts at the bottom of the one before it, the first at
 * the title label.
 */
#include "ViewContrller/OCR/Check/OcrPassportFnViewController.h"

#include "Define/K.h"
#include "ViewContrller/OCR/Check/OcrCheckLayout.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

std::shared_ptr<TitleLineTextField> makeNationField() {
    auto field = TitleLineTextField::make();
    field->setTitle("국적");
    field->setType(TitleLineTextField::InputType::selection);
    // Its field shows no text until a country is chosen: the name a reader
    // and a script use.
    field->setAccessibilityIdentifier("qev.ocrPassportFn.nation");
    return field;
}

}  // namespace

OcrPassportFnViewController::OcrPassportFnViewController()
    : selectNationField_(makeNationField()),
      PassField_(ocrcheck::SplitGroup::make("여권번호", K::HeroID::RRNField, "000000", "000000")),
      calField_(ocrcheck::DateGroup::make("발급일자")) {}

OcrPassportFnViewController::~OcrPassportFnViewController() = default;

void OcrPassportFnViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    auto& screen = ocrcheck::screenView(*this);
    screen.addSubview(selectNationField_);
    PassField_.addTo(screen);
    calField_.addTo(screen);
}

void OcrPassportFnViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    // Only the title label is checked, because the column starts from it and no scroll view takes
    // part in the layout.
    if (!_titleLabel) return;
    auto& screen = ocrcheck::screenView(*this);
    // No height is set here, so the row's own height decides where its bottom lies, and with it
    // the start of the passport number and the date below.
    selectNationField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(_titleLabel->bottom()).offset(30);
        make.left.equalTo(screen.left()).offset(24);
        make.right.equalTo(screen.right()).offset(-24);
    });
    PassField_.constrain(screen, selectNationField_->bottom(), 36);
    calField_.constrain(screen, PassField_.field->bottom(), 76, 22, ocrcheck::DateGroup::Order::monthDayYear, 44);
}

}  // namespace qev
