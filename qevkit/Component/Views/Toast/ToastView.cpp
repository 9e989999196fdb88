/*
 * Draws a toast as a bar with a label and works out its own frame. The frame starts empty and is
 * set in layoutSubviews, so a change of text, insets or offsets shows after the next layout pass,
 * which callers request with setNeedsLayout. Position and size come from the toast window, even
 * while the view sits in another window.
 */
#include "Component/Views/Toast/ToastView.h"

#include <limits>

#include "Component/Views/Toast/ToastWindow.h"
#include "ui/Application.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace qev {

ToastView::ToastView() : ui::View(gfx::Rect{}), backgroundView_(ui::View::make()), textLabel_(ui::Label::make()) {
    backgroundView_->setBackgroundColor(gfx::Color::fromWhite(0, 0.7));
    backgroundView_->layer()->setCornerRadius(5);
    backgroundView_->setClipsToBounds(true);
    textLabel_->setTextColor(gfx::Color::white());
    textLabel_->setBackgroundColor(gfx::Color::clear());
    textLabel_->setFont(gfx::Font::systemFont(12));
    // Zero means no limit on the number of lines.
    textLabel_->setNumberOfLines(0);
    textLabel_->setTextAlignment(gfx::TextAlignment::center);
    setUserInteractionEnabled(false);
}

ToastView::~ToastView() = default;

std::shared_ptr<ToastView> ToastView::make() {
    auto view = std::make_shared<ToastView>();
    // The bar goes in first so that the label is drawn over it.
    view->addSubview(view->backgroundView_);
    view->addSubview(view->textLabel_);
    return view;
}

double ToastView::backgroundCornerRadius() const {
    return backgroundView_->layer()->cornerRadius();
}

void ToastView::setBackgroundCornerRadius(double radius) {
    backgroundView_->layer()->setCornerRadius(radius);
}

std::optional<gfx::Path> ToastView::shadowPath() const {
    return layer()->shadowPath();
}

void ToastView::setShadowPath(std::optional<gfx::Path> path) {
    layer()->setShadowPath(std::move(path));
}

void ToastView::layoutSubviews() {
    ui::View::layoutSubviews();
    auto& window = ToastWindow::shared();
    const gfx::Size container = window.frame().size;
    // With a window and screen 375 wide and side insets of 10, the text is measured at 375 * 0.875
    // - 20 = 308.125, while the label gets 375 - 20 - 20 = 335. Measuring at the narrower width
    // means the height suffices for the wider label.
    const double measureWidth = container.width * maxWidthRatio - textInsets.left - textInsets.right;
    const double textHeight = textLabel_->sizeThatFits({measureWidth, std::numeric_limits<double>::max()}).height;
    const double barWidth = ui::Screen::main().bounds().size.width - 20;
    textLabel_->setFrame({textInsets.left, textInsets.top, barWidth - textInsets.left - textInsets.right, textHeight});
    const gfx::Rect bar{0, 0, barWidth, textHeight + textInsets.top + textInsets.bottom};
    backgroundView_->setFrame(bar);

    const auto orientation = ui::Application::shared().statusBarOrientation();
    const bool portrait =
        orientation == ui::DeviceOrientation::portrait || orientation == ui::DeviceOrientation::portraitUpsideDown;
    double offset = portrait ? bottomOffsetPortrait : bottomOffsetLandscape;
    if (useSafeAreaForBottomOffset) offset += window.safeAreaInsets().bottom;
    // In a 375 x 667 portrait window, a text 15 high with insets of 6 above and below makes a bar
    // 355 x 27. With the offset of 30 it lands at x = 10, y = 667 - 57 = 610.
    setFrame({(container.width - bar.size.width) * 0.5, container.height - (bar.size.height + offset), bar.size.width,
              bar.size.height});
}

std::shared_ptr<ui::View> ToastView::hitTest(gfx::Point point, const ui::Event* /*event*/) {
    auto parent = superview();
    if (!parent) return nullptr;
    // `frame()` is in the superview's coordinates, so the point must be converted before the test;
    // without a superview there is nothing to convert to.
    const gfx::Point inParent = convertTo(point, parent.get());
    if (frame().contains(inParent) && isUserInteractionEnabled()) return shared_from_this();
    return nullptr;
}

}  // namespace qev
