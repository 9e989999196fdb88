#include "Component/Views/Cell/AddrSearchRstCell.h"

#include <exception>

#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "foundation/Bundle.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

std::shared_ptr<ui::Label> addrSearchRstAddressLabel() {
    auto label = std::make_shared<ui::Label>(gfx::Rect{0, 0, 236, 0});
    label->setFont(UIFont::R2_15());
    label->setTextColor(dynamicThemeColor<UIColor::sub::one>());
    label->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    label->setNumberOfLines(0);
    return label;
}

// The host application's own image of that name, or none: unlike the
// module's catalogue, a missing or unreadable file is not an error here.
std::optional<gfx::Image> addrSearchRstHostImage(std::string_view name) {
    auto path = foundation::Bundle::main()->pathForResource(name, "png");
    if (!path) return std::nullopt;
    try {
        return gfx::Image::fromFile(path->string());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

AddrSearchRstCell::AddrSearchRstCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : RxTableViewCell(style, std::move(reuseIdentifier)),
      _backgroundView(ui::View::make()),
      _roadNmLabel(addrSearchRstAddressLabel()),
      _grndNmLabel(addrSearchRstAddressLabel()),
      _selectBtn(RoundButton::make()),
      _underLineImg(ui::ImageView::make(addrSearchRstHostImage("separater"))) {
    _backgroundView->setUserInteractionEnabled(false);
    _selectBtn->setTitle("선택", ui::ControlState::normal);
    _selectBtn->setTitleColor(gfx::Color::black(), ui::ControlState::normal);
    _selectBtn->setBackgroundColor(UIColor::primary::main_light::green2());
    _selectBtn->setFrame(gfx::Rect{0, 0, 52, 24});
    _underLineImg->setBackgroundColor(gfx::Color::fromHex("C0C6CB").value_or(gfx::Color::gray()));
    _underLineImg->setFrame(gfx::Rect{0, 0, 312, 1});
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    setBackgroundColor(gfx::Color::clear());
}

AddrSearchRstCell::~AddrSearchRstCell() = default;

void AddrSearchRstCell::setItem(std::shared_ptr<const AddrSearchResult> item) {
    item_ = std::move(item);
    bindData();
    bindAction();
}

void AddrSearchRstCell::addSubViews() {
    RxTableViewCell::addSubViews();
    contentView()->addSubview(_backgroundView);
    _backgroundView->addSubview(_roadNmLabel);
    _backgroundView->addSubview(_grndNmLabel);
    _backgroundView->addSubview(_selectBtn);
    _backgroundView->addSubview(_underLineImg);
}

void AddrSearchRstCell::makeConstraints() {
    RxTableViewCell::makeConstraints();
    _backgroundView->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // Long addresses wrap short of the button, and the separator runs
    // between the text's margins, rather than under the button and nowhere.
    _roadNmLabel->makeConstraints([this](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(4);
        make.left.equalToSuperview().offset(20);
        make.right.lessThanOrEqualTo(_selectBtn->left()).offset(-8);
    });
    _grndNmLabel->makeConstraints([this](ui::ConstraintMaker& make) {
        make.top.equalTo(_roadNmLabel->bottom()).offset(2);
        make.left.equalToSuperview().offset(20);
        make.right.lessThanOrEqualTo(_selectBtn->left()).offset(-8);
    });
    // The pill keeps at least its builder's 52 x 24: sized to its title
    // alone, its rounded ends cut into the word's first and last letters.
    _selectBtn->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(4);
        make.right.equalToSuperview().offset(-20);
        make.width.greaterThanOrEqualTo(52);
        make.height.greaterThanOrEqualTo(24);
    });
    // The separator stays inside the row, clear of the next row's lines:
    // a row sized from its content (TableView::automaticDimension, or a
    // size fitted to its content view) takes its lines whole, whatever
    // their number and font.
    _underLineImg->makeConstraints([this](ui::ConstraintMaker& make) {
        make.top.equalTo(_grndNmLabel->bottom()).offset(4);
        make.left.equalToSuperview().offset(20);
        make.right.equalToSuperview().offset(-20);
        make.height.equalTo(1);
        make.bottom.lessThanOrEqualToSuperview().offset(-separatorClearance);
    });
}

void AddrSearchRstCell::bindData() {
    if (!item_) return;
    _roadNmLabel->setText(item_->roadNm());
    _grndNmLabel->setText(item_->grndNm());
    if (textLabelInsetConstraint_) textLabelInsetConstraint_->setConstant(83);
}

void AddrSearchRstCell::bindAction() {
    if (!item_) return;
    auto self = std::static_pointer_cast<AddrSearchRstCell>(shared_from_this());
    (item_->isSelected().asObservable() | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe(self,
                   [](AddrSearchRstCell& cell, const bool& isSelected) {
                       const gfx::Color color =
                           isSelected ? UIColor::primary::main_dark::green1() : dynamicThemeColor<UIColor::sub::one>();
                       const gfx::Font font = isSelected ? UIFont::B3_17() : UIFont::R2_15();
                       for (const auto& label : {cell._roadNmLabel, cell._grndNmLabel}) {
                           label->setTextColor(color);
                           label->setFont(font);
                       }
                   })
        .disposed(disposeBag());
}

}  // namespace qev
