#include "Component/Views/Button/CustomerServiceCenterButton.h"

#include <algorithm>
#include <string>
#include <variant>

#include "Component/Views/Button/CustomerServiceCenterButtonRx.h"
#include "Component/ViewController/Protocol/RoomForText.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Util/Localize.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

constexpr char customerServiceCaptionKey[] = "고객센터";
// The pill's size in the Part, and the caption's room on its right.
constexpr double partWidth = 93;
constexpr double captionRightInset = 9;
// A caption longer than "고객센터" widens the pill as far as it would if it
// started here, just inside the icon's clear margin...
constexpr double growthLeftInset = 27;
// ...but is drawn from here: the icon's glyph (its right earpiece) ends at
// 28.4, and a caption starting nearer touches it. "고객센터" starts at 32.
constexpr double captionLeftInset = 31;
// The least a caption shrinks to, of its font's size.
constexpr double leastScale = 0.8;

// The caption's font: the screens' 15 points, shrunk just enough for a
// caption longer than "고객센터" to start clear of the icon without widening
// the pill (and narrowing the title beside it) any further.
gfx::Font captionFont(const std::string& caption) {
    const gfx::Font full = UIFont::R2_15();
    auto probe = ui::Label::make();
    probe->setFont(full);
    probe->setText(caption);
    const double width = probe->intrinsicContentSize().width;
    const double pill = std::max(partWidth, growthLeftInset + width + captionRightInset);
    const double room = pill - captionLeftInset - captionRightInset;
    if (width <= room) return full;
    const double least = leastScale * full.pointSize();
    double size = std::max(least, full.pointSize() * room / width);
    probe->setFont(full.withSize(size));
    while (size > least && probe->intrinsicContentSize().width > room) {
        size = std::max(least, size - 0.1);
        probe->setFont(full.withSize(size));
    }
    return probe->font();
}

}  // namespace

CustomerServiceCenterButton::CustomerServiceCenterButton(Key)
    : ui::View(gfx::Rect{}), _iconImageView(ui::ImageView::make()), _label(ui::Label::make()) {
    _iconImageView->setImage(
        UIImage::image("Group 25457").withRenderingMode(gfx::Image::RenderingMode::alwaysTemplate));
    _iconImageView->setTintColor(UIColor::themed::onPaleGreen());
    _label->setFont(UIFont::R2_15());
    _label->setTextColor(UIColor::themed::onPaleGreen());
    // The whole caption shows: the pill grows for it, and the title beside
    // it gives way (it wraps).
    _label->setContentCompressionResistancePriority(part::customerServiceCaptionPriority, ui::LayoutAxis::horizontal);

    setBackgroundColor(UIColor::primary::main_light::green2());
    layer()->setCornerRadius(16);
}

CustomerServiceCenterButton::~CustomerServiceCenterButton() = default;

std::shared_ptr<CustomerServiceCenterButton> CustomerServiceCenterButton::make() {
    auto button = std::make_shared<CustomerServiceCenterButton>(Key{});
    button->setUp();
    return button;
}

void CustomerServiceCenterButton::setUp() {
    addSubviews();
    makeConstraints();
    bindCaption();
}

void CustomerServiceCenterButton::addSubviews() {
    addSubview(_iconImageView);
    addSubview(_label);
}

void CustomerServiceCenterButton::makeConstraints() {
    _iconImageView->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        make.left.equalToSuperview().offset(3);
        make.width.height.equalTo(28);
    });
    _label->makeConstraints([](ui::ConstraintMaker& make) {
        make.right.equalToSuperview().offset(-captionRightInset);
        make.top.equalToSuperview().offset(5);
        make.height.equalTo(18);
        // A caption longer than "고객센터" keeps clear of the icon: the pill
        // grows to the left instead of the text running over it.
        make.left.greaterThanOrEqualToSuperview().offset(captionLeftInset);
    });
}

void CustomerServiceCenterButton::bindCaption() {
    auto self = std::static_pointer_cast<CustomerServiceCenterButton>(shared_from_this());
    auto languageChanges =
        _changedLanguage.asObservable() | ::rx::map([](const std::optional<std::string>&) { return std::monostate{}; });
    auto captions = ::rx::merge(::rx::just(std::monostate{}), languageChanges) |
                    ::rx::map([](const std::monostate&) { return String::localized(customerServiceCaptionKey); });
    disposeBag_.insert(captions.subscribe(self, [](CustomerServiceCenterButton& button, const std::string& caption) {
        button._label->setFont(captionFont(caption));
        button._label->setText(caption);
    }));
}

}  // namespace qev
