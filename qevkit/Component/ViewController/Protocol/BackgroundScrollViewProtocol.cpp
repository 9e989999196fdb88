#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"

#include <algorithm>
#include <optional>

#include "Component/Views/AutoContentSetScrollView.h"
#include "dispatch/MainQueue.h"
#include "ui/Application.h"
#include "ui/ConstraintMaker.h"
#include "ui/Keyboard.h"
#include "ui/LayoutGuide.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"

namespace qev {

namespace {

constexpr double contentSizeDelay = 0.1;
constexpr double marginWithBottomInset = 10;
constexpr double marginWithoutBottomInset = 90;

std::shared_ptr<ui::ViewController> scrollScreen(BackgroundScrollViewProtocol* part) {
    auto* controller = dynamic_cast<ui::ViewController*>(part);
    return controller ? controller->shared_from_this() : nullptr;
}

// The first window's bottom safe-area inset; none without a window.
double firstWindowBottomInset() {
    auto windows = ui::Application::shared().windows();
    return windows.empty() ? 0 : windows.front()->safeAreaInsets().bottom;
}

// How much of the scroll view's lower half the controls in front of it
// cover (the Next button, which rides the keyboard while it shows), and
// the keyboard while it shows with what rides on it: the content gets as
// much more height, so that its last field can be scrolled up above them
// and tapped, and a field being typed in leaves the lines under it
// readable by scrolling.
double coveredBottom(const ui::ScrollView& scrollView) {
    const auto parent = scrollView.superview();
    if (!parent) return 0;
    const gfx::Rect scroll = scrollView.frame();
    double covered = 0;
    // The keyboard's top in the parent's coordinates (windows fill the
    // screen, whose coordinates the keyboard's frame is in).
    std::optional<double> keyboardTop;
    if (const auto& keyboard = ui::Keyboard::shared(); keyboard.isVisible() && parent->window()) {
        keyboardTop = parent->convertFrom(gfx::Point{0, keyboard.frame().minY()}, nullptr).y;
        covered = std::max(0.0, scroll.maxY() - *keyboardTop);
    }
    bool inFront = false;
    for (const auto& sibling : parent->subviews()) {
        if (sibling.get() == &scrollView) {
            inFront = true;
            continue;
        }
        if (!inFront || sibling->isHidden() || sibling->alpha() < 0.01 || !sibling->isUserInteractionEnabled()) continue;
        const gfx::Rect frame = sibling->frame();
        // Riding the keyboard: its bottom on the keyboard's top.
        const bool riding = keyboardTop && frame.maxY() >= *keyboardTop - 1 && frame.minY() < scroll.maxY();
        const bool lowerHalf = riding || (frame.minY() > scroll.midY() && frame.minY() < scroll.maxY());
        const bool across = frame.maxX() > scroll.minX() && frame.minX() < scroll.maxX();
        if (lowerHalf && across) covered = std::max(covered, scroll.maxY() - frame.minY());
    }
    return covered;
}

}  // namespace

std::function<void()> BackgroundScrollViewProtocol::addBackgroundScrollView() {
    return [this, screen = scrollScreen(this)] {
        if (!screen) return;
        if (!_backgroundScrollView) _backgroundScrollView = AutoContentSetScrollView::make();
        screen->view()->addSubview(_backgroundScrollView);
    };
}

std::function<void()> BackgroundScrollViewProtocol::makeBackgroundScrollViewConstraints() {
    return [this, screen = scrollScreen(this)] {
        if (!screen || !_backgroundScrollView) return;
        const auto& view = screen->view();
        auto bottomView = _bottomView;
        _backgroundScrollView->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top.equalTo(view->safeAreaLayoutGuide()->top());
            if (bottomView) {
                make.bottom.equalTo(bottomView->top());
            } else {
                make.bottom.equalToSuperview();
            }
            make.left.right.equalToSuperview();
        });
    };
}

std::function<void()> BackgroundScrollViewProtocol::makeContentSize() {
    return [this, screen = scrollScreen(this)] {
        if (!screen) return;
        auto scrollView = std::dynamic_pointer_cast<AutoContentSetScrollView>(_backgroundScrollView);
        if (!scrollView) return;
        (void)dispatch::MainQueue::shared().asyncAfter(contentSizeDelay, [scrollView] {
            const double margin = firstWindowBottomInset() > 0 ? marginWithBottomInset : marginWithoutBottomInset;
            scrollView->updateContentSize(margin + coveredBottom(*scrollView));
        });
    };
}

}  // namespace qev
