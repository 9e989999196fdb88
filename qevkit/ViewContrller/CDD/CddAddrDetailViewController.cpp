#include "ViewContrller/CDD/CddAddrDetailViewController.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Component/ViewController/Protocol/RoomForText.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ViewContrller/CDD/CddAddressTip.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

std::shared_ptr<ui::Label> oneLine(const gfx::Font& font, std::optional<gfx::Color> background = std::nullopt,
                                   std::optional<std::string> text = std::nullopt) {
    auto label = ui::Label::make();
    label->setFont(font);
    label->setNumberOfLines(1);
    if (background) label->setBackgroundColor(*background);
    if (text) label->setText(*text);
    return label;
}

// An address text on its one line: a second line (a building number or
// name) follows after a blank.
std::string singleLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

CddAddrDetailViewController::CddAddrDetailViewController()
    : containerBox1_(std::make_shared<ui::View>()),
      containerBox2_(std::make_shared<ui::View>()),
      roadAddrDoc_(oneLine(UIFont::R2_15())),
      grndAddrDoc_(oneLine(UIFont::R2_15())),
      roadAddrBtn_(oneLine(UIFont::B5_11(), UIColor::sub::six(), "도로명")),
      grndAddrBtn_(oneLine(UIFont::B5_11(), UIColor::primary::main_light::green2(), "지번")),
      addrDetailField_(LineInputTextField::make()) {
    // The badges stay pale in the dark style: their captions keep the
    // light style's black (white read on them at 1.1 to 1.8:1).
    for (const auto& badge : {roadAddrBtn_, grndAddrBtn_}) badge->setTextColor(gfx::Color::black());
    roadAddrDoc_->setLineBreakMode(gfx::LineBreakMode::byTruncatingTail);
    grndAddrDoc_->setLineBreakMode(gfx::LineBreakMode::byTruncatingTail);
    addrDetailField_->setType(LineTextFieldType::clear);
    addrDetailField_->setPlaceholder("예) 102동 1101호, 11층");
    addrDetailField_->textField()->setAccessibilityIdentifier("qev.addr.detail");
}

CddAddrDetailViewController::~CddAddrDetailViewController() = default;

const std::shared_ptr<kits::TooltipView>& CddAddrDetailViewController::tipView() {
    if (!tipView_) tipView_ = makeAddressTip(tipText);
    return tipView_;
}

void CddAddrDetailViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    const auto& address = requireViewModel().address();
    roadAddrDoc_->setText(singleLine(address.roadNm));
    grndAddrDoc_->setText(singleLine(address.grndNm));
    // The rows and the field scroll with the title, behind Done: while the
    // keyboard is up, the keyboard manager scrolls the field above Done,
    // which rides the keyboard. Laid on the screen view instead, they moved
    // up with the whole screen, Done too, so a title on more lines than the
    // Korean one left Done lying over the field and the address rows above
    // it (and drawn under them).
    const std::shared_ptr<ui::View> holder =
        _backgroundScrollView ? std::static_pointer_cast<ui::View>(_backgroundScrollView) : view();
    holder->addSubview(containerBox1_);
    holder->addSubview(containerBox2_);
    holder->addSubview(addrDetailField_);
    containerBox1_->addSubview(roadAddrBtn_);
    containerBox1_->addSubview(roadAddrDoc_);
    containerBox2_->addSubview(grndAddrBtn_);
    containerBox2_->addSubview(grndAddrDoc_);
}

void CddAddrDetailViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    if (!_titleLabel) return;
    const auto screen = view();
    containerBox1_->remakeConstraints([&](ui::ConstraintMaker& make) {
        // Under a title on more lines than the Korean one, by as much lower.
        part::placeBelow(make, _titleLabel->top(), 131, _titleLabel, 59);
        make.left.right.equalTo(screen).inset(24);
    });
    containerBox2_->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(containerBox1_->top()).offset(20);
        make.left.right.equalTo(screen).inset(24);
    });
    const auto row = [](const std::shared_ptr<ui::View>& box, const std::shared_ptr<ui::Label>& badge,
                        const std::shared_ptr<ui::Label>& text) {
        badge->remakeConstraints([&](ui::ConstraintMaker& make) {
            make.top.equalTo(box->top()).offset(18);
            make.left.equalTo(box->left()).offset(24);
        });
        text->remakeConstraints([&](ui::ConstraintMaker& make) {
            make.top.equalTo(box->top()).offset(18);
            make.right.equalTo(box->right()).offset(-24);
            make.left.greaterThanOrEqualTo(badge->right()).offset(8);
        });
    };
    row(containerBox1_, roadAddrBtn_, roadAddrDoc_);
    row(containerBox2_, grndAddrBtn_, grndAddrDoc_);
    addrDetailField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(containerBox2_->bottom()).offset(40);
        make.left.right.equalTo(screen).inset(24);
    });
}

void CddAddrDetailViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    bindOneTimeTip(*this, tipView(), addrDetailField_);
}

FlowScreen CddAddrDetailViewController::makeScreen(std::optional<CddAddress> address, CDDServices services) {
    return flowScreen(instantiate(std::make_shared<CddAddrDetailViewModel>(std::move(address)), std::move(services)));
}

}  // namespace qev
