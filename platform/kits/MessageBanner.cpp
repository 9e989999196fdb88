/*
 * Shows one banner at a time, each in a window of its own, while later ones wait in a first-in,
 * first-out queue. Calls to show or hide made off the main thread are posted to the main queue, so
 * the current banner and the queue change there without a lock. A banner goes from enqueue() to
 * present(), which slides it in; the end of that slide starts the timer. Timer, tap, drag or
 * caller all lead to hide(), whose animation ends in finish(), which presents the next in line.
 * Each banner's state decides whether a late callback still counts.
 */
#include "kits/MessageBanner.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "ui/ConstraintMaker.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewAnimation.h"

namespace kits {

namespace {

// The mutex is needed because show() without a config reads the defaults on the caller's thread,
// which need not be the main one.
struct BannerDefaults {
    std::mutex mutex;
    MessageBannerConfig config;
};

BannerDefaults& bannerDefaults() {
    static auto* defaults = new BannerDefaults;  // lives as long as the process
    return *defaults;
}

bool bannerOnMain() {
    return dispatch::MainQueue::shared().isMainThread();
}

// A released drag hides the banner past this share of its height, or when
// flung towards its edge faster than this (points per second).
constexpr double bannerHideShare = 1.0 / 3.0;
// Speed alone is enough: a short, quick flick hides a banner that has moved less than the share
// above.
constexpr double bannerHideSpeed = 500;
// Dragged away from its edge, the banner follows the finger this much.
constexpr double bannerResistance = 0.25;
constexpr double bannerDimAlpha = 0.3;

}  // namespace

// Zero is accepted and hides the banner as soon as the timer can run after didShow. NaN and
// infinity are refused here; a banner that stays is marked by isForever() instead.
MessageBannerConfig::Duration MessageBannerConfig::Duration::seconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::invalid_argument("MessageBannerConfig: a duration must be finite and not negative");
    }
    return Duration(seconds);
}

// A point that hits nothing but the window itself reports no hit, so the empty area around the
// banner does not claim the touch. The banner and the dim view are subviews and are returned as
// found.
std::shared_ptr<ui::View> BannerWindow::hitTest(gfx::Point point, const ui::Event* event) {
    auto hit = WindowRoot::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}

// One banner's life, from the queue to the end. The state moves forward only: waiting, showing,
// shown, hiding, done, with showing going straight to hiding when the banner is hidden during its
// slide. The queue or current_ owns it; timers, animations and recognisers hold it weakly.
struct MessageBanner::Presentation {
    enum class State { waiting, showing, shown, hiding, done };

    MessageBannerConfig config;
    std::shared_ptr<ui::View> view;
    // Null until the willShow listeners have run, and null again after finish(), as are the
    // container and the dim view; code reached from hide() has to allow for that.
    std::shared_ptr<BannerWindow> window;
    // Holds the view; slides, and carries the interaction's recognisers.
    std::shared_ptr<ui::View> container;
    std::shared_ptr<ui::View> dim;
    State state = State::waiting;
    dispatch::Cancellable timer;
    bool dragging = false;
    // Set when the timer runs out under a finger: the banner stays while it is held, and the end
    // of the drag hides it.
    bool hideWhenDragEnds = false;
    // Where the container sits off screen.
    gfx::AffineTransform away;

    bool isTop() const { return config.presentationStyle == MessageBannerConfig::PresentationStyle::top; }
};

MessageBanner& MessageBanner::shared() {
    static auto* banner = new MessageBanner;  // lives as long as the process
    return *banner;
}

// The shared pointer to this is a sign of life: callbacks keep a weak copy, and once the
// destructor resets it they find nothing to lock and return.
MessageBanner::MessageBanner() : self_(std::make_shared<MessageBanner*>(this)) {}

MessageBanner::~MessageBanner() {
    self_.reset();
    if (current_) {
        current_->timer.cancel();
        if (current_->window) current_->window->setHidden(true);
    }
}

MessageBannerConfig MessageBanner::defaultConfig() {
    auto& defaults = bannerDefaults();
    std::lock_guard lock(defaults.mutex);
    return defaults.config;
}

// Affects later calls only. show() copies the defaults when called, so banners already showing or
// queued keep the config they were given.
void MessageBanner::setDefaultConfig(const MessageBannerConfig& config) {
    auto& defaults = bannerDefaults();
    std::lock_guard lock(defaults.mutex);
    defaults.config = config;
}

void MessageBanner::show(const std::shared_ptr<ui::View>& view) {
    show(defaultConfig(), view);
}

// A null view throws on the caller's thread, before anything is posted, so the caller can catch
// it.
void MessageBanner::show(const MessageBannerConfig& config, const std::shared_ptr<ui::View>& view) {
    if (!view) throw std::invalid_argument("MessageBanner: show needs a view");
    if (bannerOnMain()) {
        enqueue(config, view);
        return;
    }
    std::weak_ptr<MessageBanner*> weak = self_;
    dispatch::MainQueue::shared().async([weak, config, view] {
        if (auto self = weak.lock()) (*self)->enqueue(config, view);
    });
}

// Called off the main thread, this hides whichever banner is current when the posted block runs,
// which may not be the one that was showing at the time of the call.
void MessageBanner::hide() {
    if (!bannerOnMain()) {
        std::weak_ptr<MessageBanner*> weak = self_;
        dispatch::MainQueue::shared().async([weak] {
            if (auto self = weak.lock()) (*self)->hide();
        });
        return;
    }
    if (current_) hide(current_);
}

void MessageBanner::hideAll() {
    if (!bannerOnMain()) {
        std::weak_ptr<MessageBanner*> weak = self_;
        dispatch::MainQueue::shared().async([weak] {
            if (auto self = weak.lock()) (*self)->hideAll();
        });
        return;
    }
    // Cleared before hiding, so that finish() finds no next banner to present. Banners dropped
    // here were not presented and send no events.
    queue_.clear();
    if (current_) hide(current_);
}

// Reads main-thread state without a lock, so call it on the main thread, as with currentWindow()
// and queuedCount(). A banner still sliding out counts as current.
std::shared_ptr<ui::View> MessageBanner::current() const {
    return current_ ? current_->view : nullptr;
}

std::shared_ptr<BannerWindow> MessageBanner::currentWindow() const {
    return current_ ? current_->window : nullptr;
}

std::size_t MessageBanner::queuedCount() const {
    return queue_.size();
}

void MessageBanner::emit(const Presentation& presentation, BannerEvent event) {
    // A listener may show or hide banners; it works on a copy of the list.
    auto listeners = presentation.config.eventListeners;
    for (const auto& listener : listeners) {
        if (listener) listener(event);
    }
}

// A view can be in line once: showing it again while it waits or is on screen is ignored, new
// config included. A view already sliding out may queue again, so show(A), hide(), show(A) brings
// A back after it has left.
void MessageBanner::enqueue(MessageBannerConfig config, std::shared_ptr<ui::View> view) {
    if (current_ && current_->view == view && current_->state != Presentation::State::hiding) return;
    for (const auto& waiting : queue_) {
        if (waiting->view == view) return;
    }
    auto presentation = std::make_shared<Presentation>();
    presentation->config = std::move(config);
    presentation->view = std::move(view);
    if (current_) {
        queue_.push_back(presentation);
    } else {
        present(presentation);
    }
}

void MessageBanner::present(const std::shared_ptr<Presentation>& presentation) {
    Presentation& p = *presentation;
    // Set before willShow is sent, so that a listener calling hide() reaches this banner and one
    // calling show() queues behind it instead of presenting a second one.
    current_ = presentation;
    p.state = Presentation::State::showing;
    emit(p, BannerEvent::willShow);
    if (current_ != presentation || p.state != Presentation::State::showing) return;  // a listener hid it

    p.window = std::make_shared<BannerWindow>();
    p.window->setBackgroundColor(gfx::Color::clear());
    p.window->setWindowLevel(p.config.presentationContext.windowLevel);
    p.window->setHidden(false);
    const gfx::Rect screen = p.window->bounds();
    const gfx::EdgeInsets safe = p.window->screenSafeAreaInsets();

    if (p.config.dimMode == MessageBannerConfig::DimMode::gray) {
        p.dim = ui::View::make(screen);
        p.dim->setBackgroundColor(gfx::Color::black());
        p.dim->setAlpha(0);
        p.window->addSubview(p.dim);
    }

    // As wide as the window; as tall as the view says.
    const double width = screen.width();
    // Three sources for the height, in turn: the view's own fitting size, its constraints if it
    // uses them, then its present frame. The tests are written as !(height > 0) so that NaN fails
    // them too; an infinite height goes straight to the frame.
    double height = p.view->sizeThatFits({width, 0}).height;
    if (!(height > 0) && !p.view->translatesAutoresizingMaskIntoConstraints()) {
        height = p.view
                     ->systemLayoutSizeFitting({width, 0}, ui::LayoutPriority::required,
                                               ui::LayoutPriority::fittingSizeLevel)
                     .height;
    }
    if (!(height > 0) || !std::isfinite(height)) height = std::max(0.0, p.view->frame().height());
    // Example with a screen 800 high, safe insets of 44 and 34 and a banner 60 high: y is 44 at
    // the top and 800 - 34 - 60 = 706 at the bottom.
    const double y = p.isTop() ? screen.minY() + safe.top : screen.maxY() - safe.bottom - height;
    p.container = ui::View::make({screen.minX(), y, width, height});
    p.window->addSubview(p.container);
    p.view->removeFromSuperview();
    p.container->addSubview(p.view);
    // A view laid out by frame is set once to fill the container, its transform cleared first so
    // that the frame is its plain size. A view laid out by constraints is pinned to the edges
    // instead.
    if (p.view->translatesAutoresizingMaskIntoConstraints()) {
        p.view->setTransform(gfx::AffineTransform::identity());
        p.view->setFrame(p.container->bounds());
    } else {
        p.view->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    }
    // Just far enough to leave the screen. With the numbers above, a top banner moves by -104,
    // which puts its bottom edge at 0, and a bottom one by 94, which puts its top edge at 800.
    p.away = gfx::AffineTransform::translation(0, p.isTop() ? -(y + height) : screen.maxY() - y);
    installInteraction(presentation);

    // Placing the banner off screen and laying it out must both be done before the animation
    // starts, or those changes could be animated along with the slide.
    ui::View::performWithoutAnimation([&] { p.container->setTransform(p.away); });
    p.window->layoutIfNeeded();

    std::weak_ptr<MessageBanner*> weakSelf = self_;
    std::weak_ptr<Presentation> weakP = presentation;
    auto container = p.container;
    auto dim = p.dim;
    ui::View::animate(
        showDuration, 0, 0.8, 0, ui::AnimationOptions::allowUserInteraction,
        [container, dim] {
            container->setTransform(gfx::AffineTransform::identity());
            if (dim) dim->setAlpha(bannerDimAlpha);
        },
        [weakSelf, weakP](bool) {
            auto self = weakSelf.lock();
            auto shown = weakP.lock();
            // A banner hidden during its slide is in the hiding state by now, so it sends no
            // didShow and gets no timer. The state is checked again after didShow because a
            // listener may have hidden it.
            if (!self || !shown || shown->state != Presentation::State::showing) return;
            shown->state = Presentation::State::shown;
            emit(*shown, BannerEvent::didShow);
            if (shown->state == Presentation::State::shown) (*self)->scheduleHide(shown);
        });
}

// Runs once the banner is fully in, so the duration does not include the slide.
void MessageBanner::scheduleHide(const std::shared_ptr<Presentation>& presentation) {
    const auto& duration = presentation->config.duration;
    if (duration.isForever()) return;
    std::weak_ptr<MessageBanner*> weakSelf = self_;
    std::weak_ptr<Presentation> weakP = presentation;
    presentation->timer = dispatch::MainQueue::shared().asyncAfter(duration.value(), [weakSelf, weakP] {
        auto self = weakSelf.lock();
        auto p = weakP.lock();
        if (!self || !p) return;
        if (p->dragging) {
            p->hideWhenDragEnds = true;
        } else {
            (*self)->hide(p);
        }
    });
}

void MessageBanner::hide(const std::shared_ptr<Presentation>& presentation) {
    Presentation& p = *presentation;
    // Lets the first of several hide requests through, so willHide is sent once however many of
    // tap, timer and caller ask.
    if (p.state != Presentation::State::showing && p.state != Presentation::State::shown) return;
    p.timer.cancel();
    p.state = Presentation::State::hiding;
    emit(p, BannerEvent::willHide);

    std::weak_ptr<MessageBanner*> weakSelf = self_;
    std::weak_ptr<Presentation> weakP = presentation;
    auto container = p.container;
    auto dim = p.dim;
    auto away = p.away;
    // Starts from where the banner is now, be it halfway in or under a finger. If a willShow
    // listener hid it, there is no container yet and nothing moves, but the completion still leads
    // to finish().
    ui::View::animate(
        hideDuration, 0, ui::AnimationOptions::beginFromCurrentState | ui::AnimationOptions::curveEaseIn,
        [container, dim, away] {
            if (container) container->setTransform(away);
            if (dim) dim->setAlpha(0);
        },
        [weakSelf, weakP](bool) {
            auto self = weakSelf.lock();
            auto p = weakP.lock();
            if (self && p) (*self)->finish(p);
        });
}

void MessageBanner::finish(const std::shared_ptr<Presentation>& presentation) {
    Presentation& p = *presentation;
    if (p.state != Presentation::State::hiding) return;
    p.state = Presentation::State::done;
    // The view is taken out only if it is still in this banner's container; the app may have moved
    // it elsewhere in the meantime.
    if (p.view->superview() == p.container) p.view->removeFromSuperview();
    if (p.window) p.window->setHidden(true);
    p.container.reset();
    p.dim.reset();
    p.window.reset();
    // Cleared before didHide, so a listener that shows a banner has it presented at once, ahead of
    // the queue. The check below then leaves the queue waiting for that one to finish.
    if (current_ == presentation) current_.reset();
    emit(p, BannerEvent::didHide);
    if (!current_ && !queue_.empty()) {
        auto next = queue_.front();
        queue_.pop_front();
        present(next);
    }
}

void MessageBanner::installInteraction(const std::shared_ptr<Presentation>& presentation) {
    Presentation& p = *presentation;
    if (!p.config.interactiveHide) return;
    // The container owns its recognisers and the presentation owns the container, so a strong
    // capture here would form a cycle.
    std::weak_ptr<MessageBanner*> weakSelf = self_;
    std::weak_ptr<Presentation> weakP = presentation;

    auto hideOnTap = [weakSelf, weakP] {
        auto self = weakSelf.lock();
        auto tapped = weakP.lock();
        if (self && tapped) (*self)->hide(tapped);
    };
    auto tap = ui::TapGestureRecognizer::make();
    tap->addAction(hideOnTap);
    p.container->addGestureRecognizer(tap);
    if (p.dim) {
        auto dimTap = ui::TapGestureRecognizer::make();
        dimTap->addAction(hideOnTap);
        p.dim->addGestureRecognizer(dimTap);
    }

    auto pan = ui::PanGestureRecognizer::make();
    pan->addAction([weakSelf, weakP](ui::GestureRecognizer& sender) {
        auto self = weakSelf.lock();
        auto dragged = weakP.lock();
        if (!self || !dragged || !dragged->container) return;
        // Once hiding has begun, further finger movement is ignored, so that it does not overwrite
        // the transform the hide animation is setting.
        if (dragged->state != Presentation::State::showing && dragged->state != Presentation::State::shown) return;
        auto& recognizer = static_cast<ui::PanGestureRecognizer&>(sender);
        const bool top = dragged->isTop();
        const double moved = recognizer.translation(nullptr).y;
        // Positive towards the edge it came from.
        const double towardEdge = top ? -moved : moved;
        const double speedTowardEdge = top ? -recognizer.velocity(nullptr).y : recognizer.velocity(nullptr).y;
        auto container = dragged->container;
        switch (recognizer.state()) {
            case ui::GestureRecognizerState::began:
            case ui::GestureRecognizerState::changed: {
                dragged->dragging = true;
                // For a top banner, 30 points up gives an offset of 30 and a translation of -30;
                // 40 points down gives -10 and a translation of 10, a quarter of the finger's way.
                double offset = towardEdge > 0 ? towardEdge : towardEdge * bannerResistance;
                ui::View::performWithoutAnimation(
                    [&] { container->setTransform(gfx::AffineTransform::translation(0, top ? -offset : offset)); });
                break;
            }
            case ui::GestureRecognizerState::ended:
            case ui::GestureRecognizerState::cancelled: {
                dragged->dragging = false;
                const double height = container->bounds().height();
                const bool released = recognizer.state() == ui::GestureRecognizerState::ended;
                // A 60-point banner hides when let go more than 20 points towards its edge. A
                // cancelled drag does not count as a release, however far it went.
                if (released && (towardEdge > height * bannerHideShare || speedTowardEdge > bannerHideSpeed)) {
                    (*self)->hide(dragged);
                    break;
                }
                ui::View::animate(0.2, 0, ui::AnimationOptions::beginFromCurrentState,
                                  [container] { container->setTransform(gfx::AffineTransform::identity()); });
                // The timer has already fired and will not fire again, so without this a banner
                // that slid back would stay until something else hid it.
                if (dragged->hideWhenDragEnds) (*self)->hide(dragged);
                break;
            }
            default:
                break;
        }
    });
    p.container->addGestureRecognizer(pan);
}

}  // namespace kits
