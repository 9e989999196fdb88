/*
 * Builds, nests and lays out the groups of views shown on the document check screens. A make
 * function fills a struct of shared pointers, addTo puts the views into the tree, and constrain
 * then pins the group under an anchor from the caller and places its children. That order matters,
 * since many constraints refer to the superview. Copying a group copies pointers, so both copies
 * drive the same views. Where a derived group has its own addTo or constrain, it hides the base's
 * without overriding it, so call it on the concrete type.
 */
#include "ViewContrller/OCR/Check/OcrCheckGroups.h"

#include "Component/Views/Image/ThemedIcon.h"
#include "Define/K.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Define/DynamicThemeColor.h"
#include "gfx/Color.h"
#include "ui/ConstraintMaker.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"

namespace qev::ocrcheck {

namespace {

constexpr double sideInset = 24;
constexpr double captionHeight = 22;
constexpr double underCaption = 10;
constexpr double rowSpacing = 16;
constexpr double halfGap = 12;
// The caption's 22 and the gap of 10 leave 30 of these 62 points for the field.
constexpr double entryGroupHeight = 62;

gfx::Color opaque(const char* hex) {
    return gfx::Color::fromHex(hex).value_or(gfx::Color());
}

std::shared_ptr<RoundButton> checkButton(const std::string& title, const char* background) {
    auto button = RoundButton::make();
    button->setTitle(title, ui::ControlState::normal);
    button->titleLabel()->setFont(UIFont::B3_17());
    button->setTitleColor(opaque("#FFFFFF"), ui::ControlState::normal);
    button->setBackgroundColor(opaque(background));
    button->setFrame({0, 0, 150, 52});
    return button;
}

// Left and right `sideInset` inside the screen's view.
void spanScreen(ui::ConstraintMaker& make, ui::View& screen) {
    make.left.equalTo(screen.left()).offset(sideInset);
    // Negative because x grows to the right: in a view 375 wide starting at 0, a group runs from
    // 24 to 351 and is 327 wide.
    make.right.equalTo(screen.right()).offset(-sideInset);
}

void addAll(ui::View& parent, const std::vector<std::shared_ptr<ui::View>>& children) {
    for (const auto& child : children) parent.addSubview(child);
}

}  // namespace

std::shared_ptr<LineInputTextField> displayField(LineTextFieldType type, const std::string& placeholder,
                                                 std::optional<gfx::Size> frameSize) {
    auto field = LineInputTextField::make();
    field->setType(type);
    field->setPlaceholder(placeholder);
    field->setIsEnabled(false);
    if (frameSize) field->setFrame({0, 0, frameSize->width, frameSize->height});
    return field;
}

std::shared_ptr<ui::Label> groupLabel(const std::string& text) {
    auto label = ui::Label::make();
    label->setText(text);
    label->setFont(UIFont::R2_15());
    return label;
}

// ---- CaptionedGroup

CaptionedGroup CaptionedGroup::make(const std::string& text, std::string_view transitionIdentifier) {
    CaptionedGroup group{std::make_shared<ui::View>(), groupLabel(text)};
    if (!transitionIdentifier.empty()) group.field->setTransitionIdentifier(std::string(transitionIdentifier));
    return group;
}

void CaptionedGroup::addTo(ui::View& parent) const {
    parent.addSubview(field);
    field->addSubview(title);
}

void CaptionedGroup::constrain(ui::View& screen, const ui::LayoutYAxisAnchor& top, double offset, double height,
                               bool titleFullWidth) const {
    field->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(top).offset(offset);
        make.height.equalTo(height);
        spanScreen(make, screen);
    });
    title->makeConstraints([&](ui::ConstraintMaker& make) {
        if (titleFullWidth) {
            make.left.top.right.equalToSuperview();
        } else {
            make.left.top.equalToSuperview();
        }
        make.height.equalTo(captionHeight);
    });
}

// ---- NameGroup

NameGroup NameGroup::make() {
    NameGroup group;
    // Assigns only the base part; the group's own field stays null until the next line fills it.
    static_cast<CaptionedGroup&>(group) = CaptionedGroup::make("이름", K::HeroID::nameField);
    group.textField = displayField(LineTextFieldType::clear, "이름입력");
    return group;
}

void NameGroup::addTo(ui::View& parent) const {
    CaptionedGroup::addTo(parent);
    field->addSubview(textField);
}

void NameGroup::constrain(ui::View& screen, const ui::LayoutYAxisAnchor& top, double offset) const {
    CaptionedGroup::constrain(screen, top, offset, entryGroupHeight);
    textField->makeConstraints([&](ui::ConstraintMaker& make) {
        // Puts the field 32 below the group's top (22 for the caption, 10 for the gap). No height
        // is set here, so it has to come from the field itself.
        make.top.equalTo(title->bottom()).offset(underCaption);
        make.left.right.equalToSuperview();
    });
}

// ---- SplitGroup

SplitGroup SplitGroup::make(const std::string& caption, std::string_view transitionIdentifier,
                            const std::string& leftPlaceholder, const std::string& rightPlaceholder) {
    SplitGroup group;
    static_cast<CaptionedGroup&>(group) = CaptionedGroup::make(caption, transitionIdentifier);
    group.leftField = displayField(LineTextFieldType::none, leftPlaceholder);
    group.rightField = displayField(LineTextFieldType::none, rightPlaceholder);
    return group;
}

void SplitGroup::addTo(ui::View& parent) const {
    CaptionedGroup::addTo(parent);
    addAll(*field, {leftField, rightField});
}

void SplitGroup::constrain(ui::View& screen, const ui::LayoutYAxisAnchor& top, double offset) const {
    CaptionedGroup::constrain(screen, top, offset, entryGroupHeight);
    // In a group running from 24 to 351 the centre is 187.5, so the left field ends at 175.5 and
    // the right one starts at 199.5: each is 151.5 wide, with 24 points between them.
    const auto centre = field->centerX();
    leftField->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(title->bottom()).offset(underCaption);
        make.left.equalToSuperview();
        make.right.equalTo(centre).offset(-halfGap);
    });
    rightField->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(title->bottom()).offset(underCaption);
        make.left.equalTo(centre).offset(halfGap);
        make.right.equalToSuperview();
    });
}

// ---- MaskedRRNGroup

MaskedRRNGroup MaskedRRNGroup::make() {
    MaskedRRNGroup group;
    static_cast<SplitGroup&>(group) = SplitGroup::make("주민등록번호", K::HeroID::RRNField, "000000", "0");
    const auto& digit = group.rightField;
    digit->addPaddingLeft(10);
    // Drawn in the light style's ink: a silhouette in the theme's text
    // colour in the dark style, where the dark dots vanished.
    auto masking = ThemedIconView::make(UIImage::image("masking"));
    // The mask becomes a child of the right field already here, so the inherited addTo and
    // constrain carry it along unchanged.
    digit->addSubview(masking);
    masking->makeConstraints([](ui::ConstraintMaker& make) {
        // The mask ends 133 points into the field (31 + 102). On a screen 375 wide the field has
        // 151.5, which leaves 18.5 to the right of the mask.
        make.left.equalToSuperview().offset(31);
        make.bottom.equalToSuperview().offset(-13);
        make.width.equalTo(102);
        make.height.equalTo(12);
    });
    return group;
}

// ---- rows

void constrainRow(const std::vector<std::shared_ptr<ui::View>>& row, const ui::View& group, const ui::View& caption,
                  double labelHeight) {
    // Chains the elements from left to right, so the vector's order is the order on screen. No
    // widths are set: if the first element is 40 wide at x 24, the second starts at 80 (24 + 40 +
    // 16).
    const ui::View* previous = nullptr;
    for (const auto& element : row) {
        const bool isLabel = dynamic_cast<const ui::Label*>(element.get()) != nullptr;
        element->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top.equalTo(caption.bottom()).offset(underCaption);
            if (previous) {
                make.left.equalTo(previous->right()).offset(rowSpacing);
            } else {
                make.left.equalTo(group.left());
            }
            if (isLabel) make.height.equalTo(labelHeight);
        });
        // Moves on only after the element is pinned, since the closure reads `previous` by
        // reference; done earlier, the element would hang from its own right edge. The raw pointer
        // stays valid because `row` holds the elements.
        previous = element.get();
    }
}

// ---- NumberGroup

NumberGroup NumberGroup::make(const std::string& caption, const std::array<std::string, 4>& placeholders) {
    NumberGroup group;
    static_cast<CaptionedGroup&>(group) = CaptionedGroup::make(caption);
    for (std::size_t i = 0; i < group.parts.size(); ++i) {
        group.parts[i] = displayField(LineTextFieldType::clear, placeholders[i], gfx::Size{180, 22});
    }
    for (auto& separator : group.separators) separator = groupLabel("-");
    return group;
}

std::vector<std::shared_ptr<ui::View>> NumberGroup::row() const {
    // constrainRow ties each element to the one before it, so this order is also the layout. The
    // inherited constrain places just the group and its caption; the caller has to pass this row
    // to constrainRow as well.
    return {parts[0], separators[0], parts[1], separators[1], parts[2], separators[2], parts[3]};
}

void NumberGroup::addTo(ui::View& parent) const {
    // Written out because CaptionedGroup::addTo would put the caption in before the parts.
    parent.addSubview(field);
    addAll(*field, row());
    field->addSubview(title);
}

// ---- DateGroup

DateGroup DateGroup::make(const std::string& caption) {
    DateGroup group;
    static_cast<CaptionedGroup&>(group) = CaptionedGroup::make(caption);
    const gfx::Size frame{180, 22};
    group.yearField = displayField(LineTextFieldType::clear, "2024", frame);
    group.yearTitle = groupLabel("년");
    group.monthField = displayField(LineTextFieldType::clear, "01", frame);
    group.monthTitle = groupLabel("월");
    group.dayField = displayField(LineTextFieldType::clear, "31", frame);
    group.dayTitle = groupLabel("일");
    return group;
}

std::vector<std::shared_ptr<ui::View>> DateGroup::row(Order order) const {
    // Both orders use the same six views and keep each unit right after its field: monthDayYear
    // reads 01 월 31 일 2024 년.
    if (order == Order::monthDayYear) return {monthField, monthTitle, dayField, dayTitle, yearField, yearTitle};
    return {yearField, yearTitle, monthField, monthTitle, dayField, dayTitle};
}

void DateGroup::addTo(ui::View& parent) const {
    CaptionedGroup::addTo(parent);
    addAll(*field, row(Order::yearMonthDay));
}

void DateGroup::constrain(ui::View& screen, const ui::LayoutYAxisAnchor& top, double offset, double height, Order order,
                          double unitHeight) const {
    // With a height of 22 the group covers just its caption, and the row starts 10 points below
    // the group's bottom. Anything placed under a date must allow for that.
    CaptionedGroup::constrain(screen, top, offset, height);
    constrainRow(row(order), *field, *title, unitHeight);
}

// ---- ButtonGroup

ButtonGroup ButtonGroup::make() {
    auto accept = checkButton("네 맞아요", "#3DB657");
    // Replaces the fixed green handed to checkButton, so the themed colour is the one that stays.
    accept->setBackgroundColor(UIColor::themed::filledGreen());
    return ButtonGroup{std::make_shared<ui::View>(), checkButton("다시 찍기", "#000000"), accept};
}

void ButtonGroup::addTo(ui::View& parent) const {
    parent.addSubview(field);
    addAll(*field, {reTakeBtn, acceptBtn});
}

void ButtonGroup::constrain(ui::View& screen, const ui::View& bottomStrip, const ui::View& splitter) const {
    field->makeConstraints([&](ui::ConstraintMaker& make) {
        // Plus, not minus: the group reaches into the logo strip.
        make.bottom.equalTo(bottomStrip.top()).offset(10);
        // Measured up from the bottom edge: with the strip's top at 700, the group runs from 650
        // to 710.
        make.height.equalTo(60);
        spanScreen(make, screen);
    });
    const auto centre = splitter.centerX();
    reTakeBtn->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.left.equalToSuperview();
        make.right.equalTo(centre).offset(-halfGap);
    });
    acceptBtn->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        make.left.equalTo(centre).offset(halfGap);
        make.right.equalToSuperview();
    });
}

}  // namespace qev::ocrcheck
