#include "ViewContrller/CDD/CddAddrStep1ViewController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "Component/ViewController/Protocol/RoomForText.h"
#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/AddrSearchRstCell.h"
#include "Component/Views/ListAboveKeyboard.h"
#include "Define/DynamicThemeColor.h"
#include "Define/NamedImageLookup.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ViewContrller/CDD/CddAddressTip.h"
#include "ui/ButtonRx.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"
#include "ui/Screen.h"
#include "ui/TableViewRx.h"

namespace qev {

namespace {

std::shared_ptr<ui::Label> tipLabel(const std::string& text, const gfx::Font& font, bool wraps = false,
                                    std::optional<gfx::Color> color = std::nullopt) {
    auto label = ui::Label::make();
    label->setFont(font);
    label->setTextAlignment(gfx::TextAlignment::left);
    if (wraps) {
        label->setNumberOfLines(0);
        label->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    }
    if (color) label->setTextColor(*color);
    label->setText(text);
    return label;
}

// Room between the search field and its button.
constexpr double searchGap = 8;

// A result row's height when its lines leave room to spare, and the room
// the table's own line takes under a row sized to its content (a point at
// most).
constexpr double resultRowHeight = 80;
constexpr double tableSeparatorRoom = 1;

// The sample address is wider than the field's text area in its font: it
// shrinks to fit, never below 0.8 of the font's size.
void fitPlaceholder(BorderTextField& field, double width) {
    const gfx::Font font = field.font();
    auto probe = ui::Label::make();
    probe->setText(field.placeholder().value_or(""));
    probe->setFont(font);
    const double least = 0.8 * font.pointSize();
    for (double size = font.pointSize(); size > least && probe->sizeThatFits({0, 0}).width > width;) {
        size = std::max(least, size - 0.5);
        probe->setFont(font.withSize(size));
    }
    field.setPlaceholderFont(probe->font());
}

}  // namespace

CddAddrStep1ViewController::CddAddrStep1ViewController()
    : _textField(BorderTextField::make()),
      searchBtn_(std::make_shared<ui::Button>()),
      searchField_(std::make_shared<ui::View>()),
      tipAnchor_(std::make_shared<ui::View>()),
      _container1View(std::make_shared<ui::View>()),
      addrSearchTips_{
          tipLabel("주소 검색 Tip", UIFont::B2_20()),
          tipLabel("아래와 같은 조합으로 검색하면\n더욱 정확하게 검색돼요", UIFont::R2_15(), true),
          tipLabel("*도로명 + ", UIFont::R2_15()),
          tipLabel("건물번호", UIFont::R2_15(), false, UIColor::themed::green1()),
          tipLabel("(예 : 세종대로 110)", UIFont::R2_15()),
          tipLabel("*동/읍/면/리 + ", UIFont::R2_15()),
          tipLabel("번지", UIFont::R2_15(), false, UIColor::themed::green1()),
          tipLabel("(예 : 태평로1가 31)", UIFont::R2_15()),
          tipLabel("*건물명, 아파트명\n(예 : 서울특별시청)", UIFont::R2_15(), true),
      },
      _container2View(std::make_shared<ui::View>()),
      searchRstTableView_(std::make_shared<ui::TableView>(gfx::Rect{}, ui::TableViewStyle::plain)) {
    _textField->setType(BorderTextFieldType::none);
    _textField->layer()->setCornerRadius(16);
    _textField->setInsetX(37);
    _textField->setInsetY(2);
    _textField->setFrame(gfx::Rect{0, 0, 252, 52});
    _textField->setPlaceholder("예) 세종대로 110, 시청앞 아파트");
    _textField->setAccessibilityIdentifier("qev.addr.query");

    if (auto image = UIImage::named("addr_search_btn")) searchBtn_->setImage(*image, ui::ControlState::normal);
    searchBtn_->setFrame(gfx::Rect{0, 0, 52, 52});
    searchBtn_->setBackgroundColor(gfx::Color::systemGreen());
    searchBtn_->setAccessibilityIdentifier("qev.addr.search");
    tipAnchor_->setUserInteractionEnabled(false);

    _container2View->setHidden(true);
    searchRstTableView_->setBackgroundColor(gfx::Color::clear());
    searchRstTableView_->setRowHeight(resultRowHeight);
    registerCell<AddrSearchRstCell>(*searchRstTableView_);
}

CddAddrStep1ViewController::~CddAddrStep1ViewController() = default;

const std::shared_ptr<kits::TooltipView>& CddAddrStep1ViewController::tipView() {
    if (!tipView_) tipView_ = makeAddressTip(tipText);
    return tipView_;
}

void CddAddrStep1ViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    view()->addSubview(searchField_);
    view()->addSubview(_container1View);
    view()->addSubview(_container2View);
    searchField_->addSubview(_textField);
    searchField_->addSubview(searchBtn_);
    searchField_->addSubview(tipAnchor_);
    for (const auto& tip : addrSearchTips_) _container1View->addSubview(tip);
    _container2View->addSubview(searchRstTableView_);
}

void CddAddrStep1ViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    if (!_titleLabel) return;
    const auto screen = view();
    const auto& tips = addrSearchTips_;
    searchField_->makeConstraints([&](ui::ConstraintMaker& make) {
        // Under a title on more lines than the Korean one, by as much lower.
        part::placeBelow(make, _titleLabel->top(), 101, _titleLabel, 29);
        make.left.right.equalTo(screen).inset(24);
        make.height.equalTo(52);
    });
    // The field and the button fill the search row's height; the field
    // reaches to the button, so that the sample address shows whole.
    _textField->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right.equalTo(searchBtn_->left()).offset(-searchGap);
        make.left.equalTo(searchField_->left());
        make.top.bottom.equalTo(searchField_);
    });
    const double row = ui::Screen::main().bounds().size.width - 2 * 24;
    fitPlaceholder(*_textField, row - 52 - searchGap - 2 * 37);
    searchBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width.equalTo(52);
        make.right.equalTo(searchField_->right());
        make.top.bottom.equalTo(searchField_);
    });
    const auto below = [&screen](const std::shared_ptr<ui::View>& v, const ui::LayoutYAxisAnchor& top, double offset,
                                 bool bothSides) {
        v->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top.equalTo(top).offset(offset);
            if (bothSides) {
                make.left.right.equalTo(screen).inset(24);
            } else {
                make.left.equalTo(screen).inset(24);
            }
        });
    };
    const auto beside = [](const std::shared_ptr<ui::View>& v, const std::shared_ptr<ui::View>& lead,
                           const ui::LayoutYAxisAnchor& top, double offset) {
        v->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top.equalTo(top).offset(offset);
            make.left.equalTo(lead->right()).offset(2);
        });
    };
    // The heading is as wide as its text, so the tooltip can point past it.
    below(tips[0], searchField_->bottom(), 26, false);
    tipAnchor_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.equalTo(tips[0]->right()).offset(8);
        make.right.top.bottom.equalTo(_textField);
    });
    below(tips[1], tips[0]->bottom(), 8, true);
    below(tips[2], tips[1]->bottom(), 18, false);
    beside(tips[3], tips[2], tips[1]->bottom(), 18);
    below(tips[4], tips[2]->bottom(), 1, true);
    below(tips[5], tips[4]->bottom(), 18, false);
    beside(tips[6], tips[5], tips[4]->bottom(), 18);
    below(tips[7], tips[5]->bottom(), 1, true);
    below(tips[8], tips[7]->bottom(), 8, true);
    _container2View->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(searchField_->bottom()).offset(16);
        make.left.right.equalTo(screen).inset(24);
        if (_bottomView) make.bottom.equalTo(_bottomView->top()).offset(26);
    });
    searchRstTableView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(2);
        make.left.right.equalTo(screen).inset(24);
        make.height.greaterThanOrEqualTo(480);
    });
}

void CddAddrStep1ViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    using DataSource = ui::TableViewSectionedReloadDataSource<SchAddrSectionData>;
    std::weak_ptr<CddAddrStep1ViewModel> weakModel = viewModel();
    auto dataSource = std::make_shared<DataSource>(
        [weakModel](DataSource&, ui::TableView& table, const ui::IndexPath& indexPath, const SchAddrData& row) {
            auto cell = dequeueReusableCell<AddrSearchRstCell>(table, indexPath);
            cell->setItem(std::make_shared<SchAddrData>(row));
            cell->selectBtn()->setAccessibilityIdentifier("qev.addr.select." + std::to_string(indexPath.row() + 1));
            const std::size_t index = indexPath.row();
            // The row's own recogniser (the deepest) takes a tap anywhere on
            // the row, its "선택" button included, before the screen's.
            cell->disposeBag().insert(ui::tapGesture(cell).subscribe([weakModel, index](const auto&) {
                if (auto vm = weakModel.lock()) vm->choose(index);
            }));
            return std::static_pointer_cast<ui::TableViewCell>(cell);
        });
    disposeBag().insert(searchRstTableView_->rx().items(dataSource, requireViewModel().sections().asObservable()));
    searchRstTableView_->setDelegate(std::static_pointer_cast<CddAddrStep1ViewController>(shared_from_this()));
}

// A result whose two addresses take two lines each needs more than 80
// points once chosen (bold 17-point lines): its row is as tall as its lines
// in that style, so that choosing it moves no row and its separator stays
// clear of the next row's lines.
std::optional<double> CddAddrStep1ViewController::heightForRowAt(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    const auto& sections = requireViewModel().sections().value();
    if (indexPath.section >= sections.size() || indexPath.row() >= sections[indexPath.section].items.size())
        return resultRowHeight;
    const SchAddrData& row = sections[indexPath.section].items[indexPath.row()];
    if (!sizingRow_) sizingRow_ = makeReusable<AddrSearchRstCell>();
    // A result of its own, not the row's: measuring chooses nothing.
    auto chosen = std::make_shared<SchAddrData>(row.roadNm(), row.grndNm());
    chosen->isSelected().accept(true);
    sizingRow_->prepareForReuse();
    sizingRow_->setItem(chosen);
    const double fitted = sizingRow_->contentView()
                              ->systemLayoutSizeFitting({tableView.bounds().size.width, 0},
                                                        ui::LayoutPriority::required,
                                                        ui::LayoutPriority::fittingSizeLevel)
                              .height;
    return std::max(resultRowHeight, std::ceil(fitted) + tableSeparatorRoom);
}

void CddAddrStep1ViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    std::weak_ptr<ui::View> tips = _container1View;
    std::weak_ptr<ui::View> results = _container2View;
    // The one-time tip asks for a query and then the search: once the
    // results show, it has said what it had to, and would lie over the first
    // of them (the button takes the tap the screen's own dismisses on).
    std::weak_ptr<kits::TooltipView> tip = tipView();
    disposeBag().insert(ui::ButtonReactive(searchBtn_).tap().subscribe([tips, results, tip](const auto&) {
        if (auto v = tips.lock()) v->setHidden(true);
        if (auto v = results.lock()) v->setHidden(false);
        if (auto t = tip.lock()) t->dismiss();
    }));
    bindOneTimeTip(*this, tipView(), tipAnchor_);
    // The search leaves the keyboard as it is.
    keepLastRowsAboveKeyboard(searchRstTableView_, disposeBag());
}

FlowScreen CddAddrStep1ViewController::makeScreen(CDDServices services) {
    return flowScreen(instantiate(std::make_shared<CddAddrStep1ViewModel>(), std::move(services)));
}

}  // namespace qev
