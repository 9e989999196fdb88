/*
 * Builds a fixed-height input with a message label below it, and moves that label by changing its
 * left constraint. Most setters store their value and pass it to the inner field, while the
 * assist, error and wrong setters act on the label. Assist and error text share that label, so the
 * last text written is the one shown. The stored flags serve as guards: an unchanged assist text
 * or wrong state starts no animation.
 */
#include "Component/Views/TextField/LineInputTextField.h"

#include "Component/Views/TextField/LineInputTextFieldRx.h"
#include "Component/Views/TextField/UIView+Shake.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ui/ConstraintMaker.h"
#include "ui/ViewAnimation.h"

namespace qev {

namespace {

// Where the message line's left edge sits, from the field's left edge.
constexpr double lineInputHiddenOffset = -500;
constexpr double lineInputShownOffset = 5;

}  // namespace

LineInputTextField::LineInputTextField(Key) : ui::View(gfx::Rect{}), _errorLabel(ui::Label::make()) {
    _errorLabel->setFont(UIFont::M3_12());
    _errorLabel->setTextColor(UIColor::states::wrong());
    _errorLabel->setNumberOfLines(0);
}

LineInputTextField::~LineInputTextField() = default;

std::shared_ptr<LineInputTextField> LineInputTextField::make() {
    auto view = std::make_shared<LineInputTextField>(Key{});
    // Set-up waits until the object is complete, because addSubviews and makeConstraints are
    // virtual and a call from the constructor would not reach an override.
    view->setUp();
    return view;
}

void LineInputTextField::setUp() {
    // The inner field must exist before the next two calls, which add it as a subview and tie the
    // label's constraints to it.
    textField_ = LineTextField::make();
    addSubviews();
    makeConstraints();
}

void LineInputTextField::addSubviews() {
    addSubview(textField_);
    addSubview(_errorLabel);
}

void LineInputTextField::makeConstraints() {
    const auto field = textField_;
    // The height follows the field's 40 points alone. The label starts at 40 + 5 = 45, so a
    // message of several lines never makes the view taller.
    ui::View::makeConstraints([&](ui::ConstraintMaker& make) { make.height.equalTo(field); });
    field->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        make.height.equalTo(40);
        make.left.right.equalToSuperview();
    });
    _errorLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(field->bottom()).offset(5);
        make.left.equalTo(field->left()).offset(lineInputHiddenOffset);
        make.right.equalTo(field->right());
    });
}

// Restates the label's three constraints from makeConstraints with a new left offset. It animates
// nothing itself; the caller decides whether the following layout pass runs inside an animation.
void LineInputTextField::placeMessageLine(double offset) {
    const auto field = textField_;
    _errorLabel->updateConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(field->bottom()).offset(5);
        make.left.equalTo(field->left()).offset(offset);
        make.right.equalTo(field->right());
    });
}

void LineInputTextField::emphasizeDescritpion() {
    placeMessageLine(lineInputHiddenOffset);
    // Laying out now puts the label at -500 before the animation starts. Without this pass the
    // spring would start from wherever the label was last laid out.
    layoutIfNeeded();
    std::weak_ptr<ui::View> weak = weak_from_this();
    // The block holds the view weakly, so a pending animation does not keep it alive.
    ui::View::animate(0.5, 0, 0.2, 0.1, ui::AnimationOptions::none, [weak] {
        auto strong = std::static_pointer_cast<LineInputTextField>(weak.lock());
        if (!strong) return;
        strong->placeMessageLine(lineInputShownOffset);
        strong->layoutIfNeeded();
    });
}

// Starts from the label's current place, unlike emphasizeDescritpion. The constraint changes first
// and the layout runs inside the block, which is what animates the move; a label already at 5
// stays put.
void LineInputTextField::showError() {
    placeMessageLine(lineInputShownOffset);
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::View::animate(
        0.5, 0, 0.2, 0.1, ui::AnimationOptions::none,
        [weak] {
            if (auto strong = weak.lock()) strong->layoutIfNeeded();
        },
        [](bool) {});
}

void LineInputTextField::hideError() {
    // Only the position changes, so the label and the stored messages keep their texts.
    placeMessageLine(lineInputHiddenOffset);
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::View::animate(
        0.5, 0, ui::AnimationOptions::none,
        [weak] {
            if (auto strong = weak.lock()) strong->layoutIfNeeded();
        },
        [](bool) {});
}

void LineInputTextField::setKeyboardType(ui::KeyboardType type) {
    keyboardType_ = type;
    textField_->setKeyboardType(type);
}

void LineInputTextField::setIsEnabled(bool enabled) {
    isEnabled_ = enabled;
    textField_->setEnabled(enabled);
}

void LineInputTextField::setPlaceholder(std::optional<std::string> placeholder) {
    placeholder_ = std::move(placeholder);
    if (placeholder_) textField_->setPlaceholder(placeholder_);
}

void LineInputTextField::setAsistDescription(std::optional<std::string> description) {
    if (description == asistDescription_) return;
    _errorLabel->setText(description);
    if (description) emphasizeDescritpion();
    // Stored last, since moving the description earlier would leave nothing valid to hand to the
    // label or to test above.
    asistDescription_ = std::move(description);
}

void LineInputTextField::setErrorMessage(std::optional<std::string> message) {
    errorMessage_ = std::move(message);
    // After none is set, errorMessage() is empty while the label still holds its earlier text.
    if (errorMessage_) _errorLabel->setText(errorMessage_);
}

void LineInputTextField::setType(LineTextFieldType type) {
    type_ = type;
    textField_->setType(type);
}

void LineInputTextField::setIsWrong(bool wrong) {
    if (wrong == isWrong_) return;
    if (wrong) {
        UIView::shake(*this, UIView::ShakeDirection::horizontal, 0.5, UIView::ShakeAnimationType::easeOut);
        showError();
    } else {
        hideError();
    }
    isWrong_ = wrong;
}

std::optional<std::string> LineInputTextField::text() const {
    return textField_->text();
}

void LineInputTextField::addPaddingLeft(double padding) {
    textField_->setInsetX(padding);
}

bool LineInputTextField::becomeFirstResponder() {
    return textField_->becomeFirstResponder();
}

}  // namespace qev
