/*
 * Builds a section header whose title sits in a bordered box with the fold arrow as the box's own
 * subview. Assigning an item sets the box's text and then binds the arrow to the expanded relay;
 * an empty optional leaves the previous text and binds nothing. The box and the arrow are created
 * in the constructor, so they exist before any item is set or the view tree is built.
 */
#include "Component/Views/HeaderFooterView/TermDateHeaderView.h"

#include "Component/Views/HeaderFooterView/FoldArrow.h"
#include "Component/Views/HeaderFooterView/TermDateHeaderViewRx.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

std::shared_ptr<InsetLabel> termDateHeaderBox() {
    auto label = InsetLabel::make();
    // The order is top, left, bottom, right: only the text's left side is moved in, by 14 points.
    label->setInsets(gfx::EdgeInsets{0, 14, 0, 0});
    label->layer()->setCornerRadius(16);
    label->setFont(UIFont::R1_17());
    // The header box turns dark with the table: its text follows the style.
    label->setTextColor(dynamicThemeColor<UIColor::sub::one>());
    label->layer()->setBorderWidth(2);
    label->layer()->setBorderColor(UIColor::sub::four());
    // The arrow lies inside this label, and a parent that takes no touches would keep taps from
    // reaching it.
    label->setUserInteractionEnabled(true);
    return label;
}

}  // namespace

TermDateHeaderView::TermDateHeaderView(std::optional<std::string> reuseIdentifier)
    : RxTableViewHeaderFooterView(std::move(reuseIdentifier)),
      _borderLineLabel(termDateHeaderBox()),
      _foldArrowImageView(FoldArrow::make()) {
    // The arrow sits in the header box, which turns dark with the table: it
    // follows the style as the box's text does (the fixed ink vanished there).
    _foldArrowImageView->setTintColor(dynamicThemeColor<UIColor::sub::one>());
}

TermDateHeaderView::~TermDateHeaderView() = default;

TermDateHeaderViewReactive TermDateHeaderView::rx() {
    return TermDateHeaderViewReactive(std::static_pointer_cast<TermDateHeaderView>(shared_from_this()));
}

void TermDateHeaderView::setItem(std::optional<std::string> item) {
    item_ = std::move(item);
    bindData();
    bindAction();
}

void TermDateHeaderView::addSubViews() {
    RxTableViewHeaderFooterView::addSubViews();
    addSubview(_borderLineLabel);
    _borderLineLabel->addSubview(_foldArrowImageView);
}

void TermDateHeaderView::makeConstraints() {
    RxTableViewHeaderFooterView::makeConstraints();
    _borderLineLabel->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(27);
        // The box runs from 27 to 27 + 52 = 79 points below the header's top.
        make.height.equalTo(52);
        make.left.equalToSuperview().offset(24);
        make.right.equalToSuperview().offset(-24);
    });
    _foldArrowImageView->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerY.equalToSuperview();
        // The superview here is the box, so the arrow ends 24 + 12 = 36 points from the header's
        // right edge.
        make.right.equalToSuperview().offset(-12);
        make.width.height.equalTo(24);
    });
}

void TermDateHeaderView::bindData() {
    if (!item_) return;
    _borderLineLabel->setText(*item_);
}

void TermDateHeaderView::bindAction() {
    if (!item_) return;
    FoldArrow::bind(shared_from_this(), _foldArrowImageView, _isExpanded, disposeBag());
}

}  // namespace qev
