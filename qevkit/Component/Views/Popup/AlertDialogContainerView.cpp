/*
 * Builds the popup's card from nested views: an outer one that casts the shadow, inside it a white
 * one that clips its content to round corners, and in that a vertical stack holding the button
 * row. The constructor only styles these parts; setupViews(), called by make(), nests them and
 * ties them together with constraints. The card's height follows from its content, while its width
 * follows from this view's width less fixed insets. The accessors at the end keep no state of
 * their own and read or write the layers directly.
 */
#include "Component/Views/Popup/AlertDialogContainerView.h"

#include <map>
#include <string>
#include <vector>

#include "Component/Views/Popup/UIView+Popup.h"
#include "ui/ConstraintMaker.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace qev {

// The button row is passed to the outer stack in the initializer list. Members are initialized in
// declaration order, so buttonStackView_ must stay declared before stackView_.
AlertDialogContainerView::AlertDialogContainerView(const gfx::Rect& frame, double preferredWidth)
    : ui::View(frame),
      shadowContainer_(ui::View::make()),
      container_(ui::View::make()),
      buttonStackView_(ui::StackView::make(std::vector<std::shared_ptr<ui::View>>{})),
      stackView_(ui::StackView::make({buttonStackView_})),
      preferredWidth_(preferredWidth) {
    // The shadow needs a view of its own: it is drawn outside the bounds, and container_ clips to
    // its bounds, which would cut the shadow off.
    shadowContainer_->setTranslatesAutoresizingMaskIntoConstraints(false);
    shadowContainer_->setBackgroundColor(gfx::Color::clear());
    const auto& shadow = shadowContainer_->layer();
    shadow->setShadowColor(gfx::Color::black());
    shadow->setShadowRadius(5);
    shadow->setShadowOpacity(0.4);
    shadow->setShadowOffset({0, 0});
    shadow->setCornerRadius(4);

    container_->setTranslatesAutoresizingMaskIntoConstraints(false);
    container_->setBackgroundColor(gfx::Color::white());
    container_->setClipsToBounds(true);
    container_->layer()->setCornerRadius(16);

    buttonStackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Buttons share the row equally after the gaps: in a horizontal row 244 points wide, two
    // buttons get (244 - 6) / 2 = 119 each.
    buttonStackView_->setDistribution(ui::StackViewDistribution::fillEqually);
    buttonStackView_->setSpacing(6);

    stackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    stackView_->setAxis(ui::LayoutAxis::vertical);
    stackView_->setAlignment(ui::StackViewAlignment::center);
    stackView_->setSpacing(0);
}

AlertDialogContainerView::~AlertDialogContainerView() = default;

// A container constructed without make() has its subviews created but neither nested nor
// constrained.
std::shared_ptr<AlertDialogContainerView> AlertDialogContainerView::make(const gfx::Rect& frame,
                                                                         double preferredWidth) {
    auto view = std::make_shared<AlertDialogContainerView>(frame, preferredWidth);
    view->setupViews();
    return view;
}

void AlertDialogContainerView::setupViews() {
    // The row's width, fixed from the screen when the row is made.
    const double screenWidth = ui::Screen::main().bounds().size.width;
    // The 98 is the two 49-point insets of container_, and the 48 leaves 24 on each side of the
    // row. On a 390-point screen, with this view as wide as the screen, the card is 292 wide and
    // the row 244, centred by the stack's alignment.
    buttonStackView_->makeConstraints(
        [screenWidth](ui::ConstraintMaker& make) { make.width.equalTo(screenWidth - 48 - 98); });

    // Nesting comes before the constraints, because they relate each view to its parent and need
    // that parent in place when activated.
    addSubview(shadowContainer_);
    shadowContainer_->addSubview(container_);
    container_->addSubview(stackView_);

    const std::map<std::string, std::shared_ptr<ui::View>> views{
        {"shadowContainer", shadowContainer_}, {"container", container_}, {"stackView", stackView_}};
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints;
    UIView::appendVisualFormat(constraints, "H:|[shadowContainer(>=300)]|", views);
    constraints.push_back(
        ui::LayoutConstraint::make(shadowContainer_->centerX(), ui::LayoutRelation::equal, centerX(), 1, 0));
    // The one constraint kept in a member, so it can still be reached after setup. It alone places
    // the card vertically, as no top or bottom edge of shadowContainer_ is tied to this view.
    shadowContainerCenterYConstraint_ =
        ui::LayoutConstraint::make(shadowContainer_->centerY(), ui::LayoutRelation::equal, centerY(), 1, 0);
    constraints.push_back(shadowContainerCenterYConstraint_);
    // At priority 900 the insets are not required, so they give way when the content has a
    // required width too large for the space between them.
    UIView::appendVisualFormat(constraints, "H:|-(==49@900)-[container]-(==49@900)-|", views);
    UIView::appendVisualFormat(constraints, "V:|[container]|", views);
    UIView::appendVisualFormat(constraints, "H:|[stackView]|", views);
    UIView::appendVisualFormat(constraints, "V:|[stackView]-(>=24)-|", views);
    // The free space under the stack has no upper bound above; settle it
    // at its minimum rather than wherever the solver lands.
    UIView::appendVisualFormat(constraints, "V:[stackView]-(==24@250)-|", views);
    ui::LayoutConstraint::activate(constraints);
}

// Reads the shadow layer, whose radius starts at 4 while the white card starts at 16; after
// setCornerRadius() both hold the same value.
float AlertDialogContainerView::cornerRadius() const {
    return static_cast<float>(shadowContainer_->layer()->cornerRadius());
}

void AlertDialogContainerView::setCornerRadius(float radius) {
    shadowContainer_->layer()->setCornerRadius(radius);
    container_->layer()->setCornerRadius(radius);
}

// Derived from the radius alone, so a clear colour or zero opacity still counts as enabled.
bool AlertDialogContainerView::shadowEnabled() const {
    return shadowContainer_->layer()->shadowRadius() > 0;
}

void AlertDialogContainerView::setShadowEnabled(bool enabled) {
    const auto& layer = shadowContainer_->layer();
    layer->setShadowRadius(enabled ? layer->shadowRadius() : 0);
}

std::optional<gfx::Color> AlertDialogContainerView::shadowColor() const {
    return shadowContainer_->layer()->shadowColor();
}

// No colour is stored as a clear one, which hides the shadow but keeps its radius and opacity.
void AlertDialogContainerView::setShadowColor(std::optional<gfx::Color> color) {
    shadowContainer_->layer()->setShadowColor(color.value_or(gfx::Color::clear()));
}

double AlertDialogContainerView::shadowRadius() const {
    return shadowContainer_->layer()->shadowRadius();
}

// Also decides shadowEnabled(): a radius of 0 turns it false, a positive one true.
void AlertDialogContainerView::setShadowRadius(double radius) {
    shadowContainer_->layer()->setShadowRadius(radius);
}

float AlertDialogContainerView::shadowOpacity() const {
    return static_cast<float>(shadowContainer_->layer()->shadowOpacity());
}

void AlertDialogContainerView::setShadowOpacity(float opacity) {
    shadowContainer_->layer()->setShadowOpacity(opacity);
}

gfx::Size AlertDialogContainerView::shadowOffset() const {
    return shadowContainer_->layer()->shadowOffset();
}

void AlertDialogContainerView::setShadowOffset(gfx::Size offset) {
    shadowContainer_->layer()->setShadowOffset(offset);
}

std::optional<gfx::Path> AlertDialogContainerView::shadowPath() const {
    return shadowContainer_->layer()->shadowPath();
}

// Unlike a missing colour, a missing path is handed to the layer as it is, with no substitute.
void AlertDialogContainerView::setShadowPath(std::optional<gfx::Path> path) {
    shadowContainer_->layer()->setShadowPath(std::move(path));
}

}  // namespace qev
