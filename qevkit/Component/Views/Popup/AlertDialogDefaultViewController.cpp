/*
 * Passes the popup's texts, fonts, colours and picture through to the labels and image view of its
 * root view. Text and style setters change the label first and then call relayout(), so the card
 * takes its new size at once. The picture works differently: setImage() fixes its width and a
 * provisional height, and viewDidLayoutSubviews() corrects the height once the real width is
 * known. Every accessor goes through standardView().
 */
#include "Component/Views/Popup/AlertDialogDefaultViewController.h"

#include "Component/Views/Popup/UIView+Popup.h"
#include "ui/ConstraintMaker.h"

namespace qev {

// The cast is unchecked: it relies on loadView() having installed an AlertDialogDefaultView, so a
// root view of another type must not be set.
std::shared_ptr<AlertDialogDefaultView> AlertDialogDefaultViewController::standardView() {
    return std::static_pointer_cast<AlertDialogDefaultView>(view());
}

// The base version runs first, so the view set here is the one that stays.
void AlertDialogDefaultViewController::loadView() {
    ui::ViewController::loadView();
    setView(AlertDialogDefaultView::make());
}

// Runs after the layout pass because the height is derived from the width that pass gave the
// picture. Without an image the constant becomes 0 and the picture takes no height.
void AlertDialogDefaultViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    auto content = standardView();
    if (const auto& height = content->imageHeightConstraint()) {
        height->setConstant(UIImageView::popup_heightForImageView(*content->imageView()));
    }
}

// Shared last step of the text and style setters. It must come after the change, or the animated
// layout would still use the old label contents.
void AlertDialogDefaultViewController::relayout() {
    UIView::popup_layoutIfNeededAnimated(view());
}

std::optional<std::string> AlertDialogDefaultViewController::titleText() {
    return standardView()->titleLabel()->text();
}

// An empty optional is handed on to the label as it is.
void AlertDialogDefaultViewController::setTitleText(std::optional<std::string> text) {
    standardView()->titleLabel()->setText(std::move(text));
    relayout();
}

std::optional<std::string> AlertDialogDefaultViewController::messageText() {
    return standardView()->messageLabel()->text();
}

void AlertDialogDefaultViewController::setMessageText(std::optional<std::string> text) {
    standardView()->messageLabel()->setText(std::move(text));
    relayout();
}

std::optional<gfx::Image> AlertDialogDefaultViewController::image() {
    return standardView()->imageView()->image();
}

// Does not call relayout(). The height computed here uses the width from before the change. For a
// first 200 x 100 image in a picture still 0 wide, the height is 0 and the width constraint 280;
// once laid out at 280, viewDidLayoutSubviews() sets the height to 140.
void AlertDialogDefaultViewController::setImage(std::optional<gfx::Image> image) {
    auto content = standardView();
    const auto& imageView = content->imageView();
    imageView->setImage(std::move(image));
    if (const auto& height = content->imageHeightConstraint()) {
        height->setConstant(UIImageView::popup_heightForImageView(*imageView));
    }
    // Depends on the image alone, not on the current bounds, so it is right before any layout. It
    // is 0 when the image is removed.
    const double width = UIImageView::popup_widthForImageView(*imageView);
    // Remaking rather than adding keeps the width of an earlier image from competing with the new
    // one.
    imageView->remakeConstraints([width](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        make.width.equalTo(width);
    });
}

gfx::Font AlertDialogDefaultViewController::titleFont() {
    return standardView()->titleFont();
}

// A new font can change the label's height and so move what lies below it, hence the relayout.
void AlertDialogDefaultViewController::setTitleFont(const gfx::Font& font) {
    standardView()->setTitleFont(font);
    relayout();
}

gfx::Color AlertDialogDefaultViewController::titleColor() {
    return standardView()->titleLabel()->textColor();
}

void AlertDialogDefaultViewController::setTitleColor(const gfx::Color& color) {
    standardView()->setTitleColor(color);
    relayout();
}

gfx::TextAlignment AlertDialogDefaultViewController::titleTextAlignment() {
    return standardView()->titleTextAlignment();
}

void AlertDialogDefaultViewController::setTitleTextAlignment(gfx::TextAlignment alignment) {
    standardView()->setTitleTextAlignment(alignment);
    relayout();
}

gfx::Font AlertDialogDefaultViewController::messageFont() {
    return standardView()->messageFont();
}

void AlertDialogDefaultViewController::setMessageFont(const gfx::Font& font) {
    standardView()->setMessageFont(font);
    relayout();
}

gfx::Color AlertDialogDefaultViewController::messageColor() {
    return standardView()->messageColor();
}

// A colour leaves the sizes alone, yet this setter ends in relayout() like its neighbours.
void AlertDialogDefaultViewController::setMessageColor(const gfx::Color& color) {
    standardView()->setMessageColor(color);
    relayout();
}

gfx::TextAlignment AlertDialogDefaultViewController::messageTextAlignment() {
    return standardView()->messageTextAlignment();
}

void AlertDialogDefaultViewController::setMessageTextAlignment(gfx::TextAlignment alignment) {
    standardView()->setMessageTextAlignment(alignment);
    relayout();
}

}  // namespace qev
