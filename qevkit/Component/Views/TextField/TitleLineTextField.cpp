/*
 * Builds a row with a title above an underlined field, a message label below it and an arrow icon
 * for selection. The message label is moved by changing its left constraint and laying out inside
 * an animation. Assist and error texts share that label, so the later one replaces the earlier.
 * The type decides whether the row takes typed input or shows the arrow with its inner field
 * disabled.
 */
#include "Component/Views/TextField/TitleLineTextField.h"

#include "Component/Views/TextField/TitleLineTextFieldRx.h"
#include "Component/Views/TextField/UIView+Shake.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "ui/ConstraintMaker.h"
#include "ui/ViewAnimation.h"

namespace qev {

namespace {

// Where the message line's left edge sits, from the field's left edge.
constexpr double titleLineHiddenOffset = -500;
constexpr double titleLineAssistOffset = 5;
// Differs from the assist offset, so an error that replaces a visible assist text also moves the
// label 5 points left.
constexpr double titleLineErrorOffset = 0;

}  // namespace

TitleLineTextField::TitleLineTextField(Key)
    : ui::View(gfx::Rect{}),
      _titleLabel(ui::Label::make()),
      _errorLabel(ui::Label::make()),
      _rightIcon(ui::ImageView::make()) {
    _titleLabel->setFont(UIFont::R2_15());
    _titleLabel->setTextAlignment(gfx::TextAlignment::left);
    _errorLabel->setFont(UIFont::M3_12());
    _errorLabel->setTextColor(UIColor::states::wrong());
    _errorLabel->setNumberOfLines(0);
    // Template mode draws the arrow in the view's tint colour instead of the image's own colours.
    _rightIcon->setImage(UIImage::image("arrow2_down").withRenderingMode(gfx::Image::RenderingMode::alwaysTemplate));
    _rightIcon->setHidden(true);
}

TitleLineTextField::~TitleLineTextField() = default;

std::shared_ptr<TitleLineTextField> TitleLineTextField::make() {
    auto row = std::make_shared<TitleLineTextField>(Key{});
    // Set-up runs on the finished object, so the virtual calls inside it are not made from the
    // constructor.
    row->setUp();
    return row;
}

void TitleLineTextField::setUp() {
    // Created before the calls below, which add the field and tie the message label to it.
    textField_ = LineTextField::make();
    addSubviews();
    makeConstraints();
}

void TitleLineTextField::addSubviews() {
    addSubview(_titleLabel);
    addSubview(textField_);
    addSubview(_errorLabel);
    addSubview(_rightIcon);
}

void TitleLineTextField::makeConstraints() {
    const auto field = textField_;
    // Of the 62 points the field takes the lower 40, which leaves 22 for the title. The message
    // starts at 62 + 5 = 67, below the row's bounds, and does not add to its height.
    ui::View::makeConstraints([](ui::ConstraintMaker& make) { make.height.equalTo(62); });
    _titleLabel->makeConstraints([](ui::ConstraintMaker& make) { make.left.top.right.equalToSuperview(); });
    field->makeConstraints([](ui::ConstraintMaker& make) {
        make.left.bottom.right.equalToSuperview();
        make.height.equalTo(40);
    });
    _errorLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(field->bottom()).offset(5);
        make.left.equalTo(field->left()).offset(titleLineHiddenOffset);
        make.right.equalTo(field->right());
    });
    _rightIcon->makeConstraints([](ui::ConstraintMaker& make) {
        make.right.equalToSuperview().offset(-12);
        // Places the arrow from 32 to 56 in the row, while the field spans 22 to 62.
        make.bottom.equalToSuperview().offset(-6);
        make.width.height.equalTo(24);
    });
}

// Restates all three label constraints with only the left offset changed; the move becomes visible
// at the next layout pass, which the callers run.
void TitleLineTextField::placeMessageLine(double offset) {
    const auto field = textField_;
    _errorLabel->updateConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(field->bottom()).offset(5);
        make.left.equalTo(field->left()).offset(offset);
        make.right.equalTo(field->right());
    });
}

void TitleLineTextField::emphasizeDescritpion() {
    placeMessageLine(titleLineHiddenOffset);
    // Applies the hidden position before the animation, so each new assist text springs in from
    // -500 even when the label was already showing.
    layoutIfNeeded();
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::View::animate(0.5, 0, 0.2, 0.1, ui::AnimationOptions::none, [weak] {
        auto strong = std::static_pointer_cast<TitleLineTextField>(weak.lock());
        if (!strong) return;
        strong->placeMessageLine(titleLineAssistOffset);
        strong->layoutIfNeeded();
    });
}

void TitleLineTextField::showError() {
    // Set outside the block; the layout inside it animates the label from its present place to 0,
    // without first hiding it.
    placeMessageLine(titleLineErrorOffset);
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::View::animate(0.5, 0, 0.2, 0.1, ui::AnimationOptions::none, [weak] {
        if (auto strong = weak.lock()) strong->layoutIfNeeded();
    });
}

void TitleLineTextField::hideError() {
    placeMessageLine(titleLineHiddenOffset);
    std::weak_ptr<ui::View> weak = weak_from_this();
    // Uses the overload without the two spring values, so the label leaves without a bounce. The
    // weak pointer lets the row be released meanwhile.
    ui::View::animate(0.5, 0, ui::AnimationOptions::none, [weak] {
        if (auto strong = weak.lock()) strong->layoutIfNeeded();
    });
}

void TitleLineTextField::setAsistDescription(std::optional<std::string> description) {
    if (description == asistDescription_) return;
    _errorLabel->setText(description);
    if (description) emphasizeDescritpion();
    // Moved only after the label and the test above have used it.
    asistDescription_ = std::move(description);
}

void TitleLineTextField::setErrorMessage(std::optional<std::string> message) {
    _errorMessage = std::move(message);
    // None clears the stored message but leaves the label's text, which may be an assist text.
    if (_errorMessage) _errorLabel->setText(_errorMessage);
}

void TitleLineTextField::setIsWrong(bool wrong) {
    // Without this guard, setting true again would shake the row a second time.
    if (wrong == _isWrong) return;
    if (wrong) {
        UIView::shake(*this, UIView::ShakeDirection::horizontal, 0.5, UIView::ShakeAnimationType::easeOut);
        showError();
    } else {
        hideError();
    }
    _isWrong = wrong;
}

void TitleLineTextField::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    _titleLabel->setText(title_);
}

std::optional<std::string> TitleLineTextField::text() const {
    return textField_->text();
}

void TitleLineTextField::setType(InputType type) {
    type_ = type;
    // Both settings derive from this one flag, so leaving selection hides the arrow and enables
    // the field again.
    const bool selection = type_ == InputType::selection;
    _rightIcon->setHidden(!selection);
    textField_->setEnabled(!selection);
}

}  // namespace qev
