/*
 * Builds the popup's standard content and computes the sizes its picture needs. make() constructs
 * the view and then runs setupViews(), which adds the three subviews and ties them together with
 * constraints. The picture's height hangs on one stored constraint whose constant can be changed
 * later. The two sizing functions at the end only compute numbers from an image view; they set
 * nothing themselves.
 */
#include "Component/Views/Popup/AlertDialogDefaultView.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Component/Views/Popup/UIView+Popup.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

// Turning off the autoresizing translation leaves the label's place to the constraints of
// setupViews() alone.
std::shared_ptr<ui::Label> makePopupLabel(const gfx::Font& font) {
    auto label = ui::Label::make();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setNumberOfLines(0);
    label->setTextAlignment(gfx::TextAlignment::center);
    label->setTextColor(UIColor::sub::one::light());
    label->setFont(font);
    return label;
}

}  // namespace

AlertDialogDefaultView::AlertDialogDefaultView(const gfx::Rect& frame)
    : ui::View(frame),
      imageView_(ui::ImageView::make()),
      titleLabel_(makePopupLabel(UIFont::B3_17())),
      messageLabel_(makePopupLabel(UIFont::R3_12())) {
    imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    imageView_->setContentMode(ui::ContentMode::scaleAspectFill);
    // Aspect fill can draw beyond the view's bounds, so the overflow is clipped.
    imageView_->setClipsToBounds(true);
}

AlertDialogDefaultView::~AlertDialogDefaultView() = default;

std::shared_ptr<AlertDialogDefaultView> AlertDialogDefaultView::make(const gfx::Rect& frame) {
    auto view = std::make_shared<AlertDialogDefaultView>(frame);
    view->setupViews();
    return view;
}

void AlertDialogDefaultView::setupViews() {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    // The subviews go in before any constraint is made, because the label constraints refer to
    // their superview.
    addSubview(imageView_);
    addSubview(titleLabel_);
    addSubview(messageLabel_);
    // The keys must match the bracketed names in the format string below.
    const std::map<std::string, std::shared_ptr<ui::View>> views{
        {"imageView", imageView_}, {"titleLabel", titleLabel_}, {"messageLabel", messageLabel_}};
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints;
    titleLabel_->makeConstraints([](ui::ConstraintMaker& make) { make.left.right.equalToSuperview().inset(30); });
    messageLabel_->makeConstraints([](ui::ConstraintMaker& make) { make.left.right.equalToSuperview().inset(30); });
    UIView::appendVisualFormat(
        constraints, "V:|-(==24@900)-[imageView]-(==12@900)-[titleLabel]-(==4@900)-[messageLabel]-(==24@900)-|", views);
    // Relates the height to itself with multiplier 0, so the constant alone decides it. Changing
    // the constant resizes the picture without replacing the constraint.
    imageHeightConstraint_ =
        ui::LayoutConstraint::make(imageView_, ui::LayoutAttribute::height, ui::LayoutRelation::equal, imageView_,
                                   ui::LayoutAttribute::height, 0, 0);
    constraints.push_back(imageHeightConstraint_);
    ui::LayoutConstraint::activate(constraints);
}

namespace UIImageView {

double popup_heightForImageView(const ui::ImageView& view) {
    const auto& image = view.image();
    if (!image) return 0;
    const gfx::Size size = image->size();
    if (!(size.height > 0) || !(size.width > 0)) return 0;
    // A 200 x 100 image in a view 280 wide gives 280 * 100 / 200 = 140.
    return view.bounds().size.width * size.height / size.width;
}

double popup_widthForImageView(const ui::ImageView& view) {
    const auto& image = view.image();
    if (!image) return 0;
    const gfx::Size size = image->size();
    if (!(size.height > 0)) return 0;
    // A 200 x 100 image gives 200 / 100 * 140 = 280. An image without width gives 0 by the
    // multiplication, so only the height needs a check.
    return size.width / size.height * 140;
}

}  // namespace UIImageView

}  // namespace qev
