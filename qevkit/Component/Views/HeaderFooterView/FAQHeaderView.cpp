/*
 * Builds a section header from a gradient backdrop, a title and a fold arrow. Assigning an item
 * writes the title and then wires the arrow to the expanded relay through FoldArrow::bind; an
 * empty optional leaves the old text in place and binds nothing. rx() calls shared_from_this, so
 * the header must be owned by a shared_ptr.
 */
#include "Component/Views/HeaderFooterView/FAQHeaderView.h"

#include "Component/Views/HeaderFooterView/FAQHeaderViewRx.h"
#include "Component/Views/HeaderFooterView/FoldArrow.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

std::shared_ptr<kits::AnimatedGradientView> faqHeaderGradient() {
    auto gradient = kits::AnimatedGradientView::make();
    gradient->setStartPoint(gfx::Point{0.5, 0.0});
    gradient->setEndPoint(gfx::Point{0.5, 1.0});
    gradient->setColors({UIColor::primary::main_light::green2(), gfx::Color::white()});
    gradient->setAnimationDuration(100);
    gradient->startAnimating();
    return gradient;
}

std::shared_ptr<ui::Label> faqHeaderLabel() {
    auto label = ui::Label::make();
    label->setFont(UIFont::R1_17());
    label->setTextColor(UIColor::sub::one::light());
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

FAQHeaderView::FAQHeaderView(std::optional<std::string> reuseIdentifier)
    : RxTableViewHeaderFooterView(std::move(reuseIdentifier)),
      _gradientView(faqHeaderGradient()),
      _label(faqHeaderLabel()),
      _foldArrowImageView(FoldArrow::make()) {}

FAQHeaderView::~FAQHeaderView() = default;

FAQHeaderViewReactive FAQHeaderView::rx() {
    return FAQHeaderViewReactive(std::static_pointer_cast<FAQHeaderView>(shared_from_this()));
}

void FAQHeaderView::setItem(std::optional<std::string> item) {
    item_ = std::move(item);
    bindData();
    bindAction();
}

void FAQHeaderView::addSubViews() {
    RxTableViewHeaderFooterView::addSubViews();
    // The gradient goes in first because later subviews are drawn over earlier ones; added last,
    // it would hide the title and the arrow.
    addSubview(_gradientView);
    addSubview(_label);
    addSubview(_foldArrowImageView);
}

void FAQHeaderView::makeConstraints() {
    RxTableViewHeaderFooterView::makeConstraints();
    _gradientView->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    _label->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(20);
        make.left.equalToSuperview().offset(24);
        // The arrow takes up the last 24 + 16 = 40 points, so 80 leaves a gap of 40 between title
        // and arrow.
        make.right.equalToSuperview().offset(-80);
    });
    _foldArrowImageView->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerY.equalToSuperview();
        make.right.equalToSuperview().offset(-24);
        make.width.height.equalTo(16);
    });
}

void FAQHeaderView::bindData() {
    if (!item_) return;
    _label->setText(*item_);
}

void FAQHeaderView::bindAction() {
    if (!item_) return;
    // The new subscriptions join those already in the bag, so a second assignment before the bag
    // is emptied binds the arrow twice.
    FoldArrow::bind(shared_from_this(), _foldArrowImageView, _isExpanded, disposeBag());
}

}  // namespace qev
