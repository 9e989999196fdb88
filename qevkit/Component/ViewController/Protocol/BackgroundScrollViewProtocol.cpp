#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"

#include "Component/Views/AutoContentSetScrollView.h"
#include "dispatch/MainQueue.h"
#include "ui/Application.h"
#include "ui/ConstraintMaker.h"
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
            scrollView->updateContentSize(firstWindowBottomInset() > 0 ? marginWithBottomInset
                                                                       : marginWithoutBottomInset);
        });
    };
}

}  // namespace qev
