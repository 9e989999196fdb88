/*
 * Lays out the progress banner and feeds its bar. make() creates the view, adds the bar,
 * constrains both and then subscribes to the relay; from there a pushed fraction moves to the main
 * scheduler and becomes an animated setProgress. The subscription sits in the view's own dispose
 * bag, so it ends with the view.
 */
#include "Component/Views/Progress/NotiProgressView.h"

#include "Component/Views/UIWindow+Key.h"
#include "Define/UIColor.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

std::shared_ptr<GradientProgressBar> notiProgressBar() {
    auto bar = GradientProgressBar::make();
    bar->setStartColor(UIColor::primary::violetDark());
    bar->setEndColor(UIColor::primary::violet());
    bar->setGrooveColor(UIColor::sub::nine());
    bar->setDuration(2.0);
    bar->setTimingFunction(ProgressTimingFunction::easeOutExpo);
    return bar;
}

}  // namespace

NotiProgressView::NotiProgressView() : ui::View(gfx::Rect{}), _progressView(notiProgressBar()) {
    setBackgroundColor(gfx::Color::clear());
}

NotiProgressView::~NotiProgressView() = default;

std::shared_ptr<NotiProgressView> NotiProgressView::make() {
    // Taking subviews and binding both need the view's shared_ptr, so the
    // steps run here rather than in the constructor.
    auto view = std::make_shared<NotiProgressView>();
    // The bar has to be a subview before it is constrained, because its edges are tied to its
    // superview.
    view->addSubviews();
    view->makeConstraints();
    view->bindAction();
    return view;
}

void NotiProgressView::addSubviews() { addSubview(_progressView); }

void NotiProgressView::makeConstraints() {
    // Without a key window the inset counts as 0: the strip is 55 points high and the bar spans 50
    // to 54.
    double top = 0;
    if (auto window = UIWindow::key()) top = window->safeAreaInsets().top;
    ui::View::makeConstraints([top](ui::ConstraintMaker& make) { make.height.equalTo(50 + top + 5); });
    _progressView->makeConstraints([top](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(50 + top);
        // One point past each side, so the bar is two points wider than the strip.
        make.left.equalToSuperview().offset(-1);
        make.right.equalToSuperview().offset(1);
        make.height.equalTo(4);
    });
}

void NotiProgressView::bindAction() {
    // Held weakly: the view owns the bag that keeps this handler, so a strong pointer would keep
    // the view alive.
    std::weak_ptr<NotiProgressView> weakSelf = std::static_pointer_cast<NotiProgressView>(shared_from_this());
    (_progress.asObservable() | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe([weakSelf](const float& value) {
            if (auto self = weakSelf.lock()) self->_progressView->setProgress(value, true, nullptr);
        })
        .disposed(disposeBag_);
}

}  // namespace qev
