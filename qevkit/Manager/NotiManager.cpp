/*
 * Puts the module's passing messages on screen: toasts, alert dialogs, a progress banner, a text
 * banner, and the splash and loading overlays. Progress values run through two subscriptions made
 * in the constructor, one feeding the progress view and one deciding whether its banner shows.
 * Alerts are built and then presented on the top view controller, while each overlay is attached
 * to the key window once and afterwards only hidden or shown again. toast() hops to the main queue
 * itself; the alert, text banner and overlay calls touch views at once, so they belong on the main
 * thread.
 */
#include "Manager/NotiManager.h"

#include <cmath>
#include <vector>

#include "Component/ViewController/UIViewController.h"
#include "Component/Views/Popup/AlertDialog.h"
#include "Component/Views/Popup/AlertDialogButton.h"
#include "Component/Views/Toast/KeyboardObserver.h"
#include "Component/Views/Toast/Toast.h"
#include "Component/Views/UIWindow+Key.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Manager/ThemeMananger.h"
#include "Util/Localize.h"
#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "kits/MessageView.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "ui/Application.h"
#include "ui/ConstraintMaker.h"
#include "ui/GradientLayer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace qev {

namespace {

// The corner radius the close confirmation gives its buttons, clipped.
void roundCorners(ui::View& view, double radius) {
    view.layer()->setCornerRadius(radius);
    view.layer()->setMasksToBounds(true);
}

// A logo image view, centred in `parent`, 200 x 54.
std::shared_ptr<ui::ImageView> addCentredLogo(const std::shared_ptr<ui::View>& parent, const char* name) {
    auto logo = ui::ImageView::make(UIImage::rImage(R::Image(name)));
    // Added before the constraints are made, because both the centring and equalToSuperview need a
    // superview to refer to.
    parent->addSubview(logo);
    logo->makeConstraints([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        make.height.equalTo(54);
        make.width.equalTo(200);
    });
    return logo;
}

// Lays `overlay` over the whole key window; false (and a warning) when
// there is none.
bool attachToKeyWindow(const std::shared_ptr<ui::View>& overlay, const char* what) {
    // Callers must check the result: on false the overlay has no superview, and remembering it
    // would make later calls unhide a view that is not on screen.
    auto window = UIWindow::key();
    if (!window) {
        foundation::Logger::shared().warning(std::string("NotiManager: no key window for the ") + what);
        return false;
    }
    window->addSubview(overlay);
    // Edge constraints, not a copied frame, keep the overlay as large as the window when the
    // window changes size.
    overlay->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    return true;
}

std::shared_ptr<AlertDialog> makeAlert(const std::string& message, const std::optional<std::string>& title,
                                       const std::optional<gfx::Image>& image) {
    return AlertDialog::make(title, message, image, ui::LayoutAxis::horizontal);
}

// Gives a transformed layer the frame `frame` the way the platform reads
// a frame back (the box around the transformed bounds): bounds whose turned
// and scaled box is `frame`, centred on it. A transform that flattens the
// layer takes the frame as its bounds.
void setFrameAroundTransform(ui::Layer& layer, const gfx::AffineTransform& transform, const gfx::Rect& frame) {
    const double a = std::abs(transform.a), b = std::abs(transform.b);
    const double c = std::abs(transform.c), d = std::abs(transform.d);
    // |a| w + |c| h = W and |b| w + |d| h = H.
    const double det = a * d - c * b;
    // With a determinant near zero the two equations have no single solution, and the divisions
    // below would blow up.
    if (std::abs(det) < 1e-9) {
        layer.setFrame(frame);
        return;
    }
    // Cramer's rule on the two equations above. For the splash turn (a = 0, b = 0.95, c = 0.73, d
    // = 0) and a 390 x 844 frame, det is -0.6935, w is 844 / 0.95, about 888, and h is 390 / 0.73,
    // about 534. Width and height trade places because the transform is a quarter turn with
    // scaling.
    const double w = (frame.size.width * d - c * frame.size.height) / det;
    const double h = (a * frame.size.height - b * frame.size.width) / det;
    layer.setBounds({0, 0, std::abs(w), std::abs(h)});
    layer.setPosition({frame.midX(), frame.midY()});
}

// Presents `popup` on the top controller, or drops it when there is none.
void presentOnTop(const std::shared_ptr<AlertDialog>& popup) {
    // Without a top controller the dialog is never shown, and neither of its button actions runs.
    if (auto top = UIViewController::topController()) top->present(popup, true);
}

}  // namespace

NotiManager& NotiManager::shared() {
    // Built on first use and never deleted, which is what lets bindAction's callback capture a
    // bare this.
    static NotiManager* manager = new NotiManager();
    return *manager;
}

NotiManager::NotiManager()
    : screenWidth_(ui::Screen::main().bounds().size.width), _notiProgressView(NotiProgressView::make()) {
    // Before any toast window exists, so its keyboard handlers run first.
    KeyboardObserver::shared();
    appearanceSetting();
    // Needs _notiProgressView, which the initializer list has already made; bindAction takes a
    // weak reference to it.
    bindAction();
}

NotiManager::~NotiManager() = default;

std::string NotiManager::defaultConfirmTitle() {
    return String::localized("확인");
}

// The lookup runs once, and its result is kept as a weak reference so that this manager does not
// keep the host's window alive. The application's first window is preferred; the delegate's window
// is asked for only when the list is empty. The result may be null, so callers must check it.
std::shared_ptr<ui::WindowRoot> NotiManager::window() {
    if (!window_) {
        auto windows = ui::Application::shared().windows();
        std::shared_ptr<ui::WindowRoot> found =
            windows.empty() ? ui::Application::shared().delegateWindow() : windows.front();
        window_ = found;
    }
    return window_->lock();
}

// ---- progress banner

const kits::MessageBannerConfig& NotiManager::progressMessageConfig() {
    // Built on the first call and reused for every later showing of the progress banner.
    if (!_progressMessageConfig) {
        kits::MessageBannerConfig config;
        config.presentationStyle = kits::MessageBannerConfig::PresentationStyle::top;
        config.presentationContext = kits::MessageBannerConfig::PresentationContext::window(ui::WindowLevel::statusBar);
        // The banner has no timeout and, with interactiveHide off, cannot be swiped away, so it
        // stays until bindAction's hideAll call takes it down.
        config.duration = kits::MessageBannerConfig::Duration::forever();
        config.dimMode = kits::MessageBannerConfig::DimMode::none;
        config.interactiveHide = false;
        config.eventListeners.push_back([](kits::BannerEvent event) {
            if (event == kits::BannerEvent::didHide) foundation::log("yep");
        });
        _progressMessageConfig = config;
    }
    return *_progressMessageConfig;
}

void NotiManager::bindAction() {
    // Held weakly so that the subscription does not keep the view alive. This subscription makes
    // no scheduler hop and passes on every value, even while the banner is hidden, so the view is
    // up to date when it is shown.
    std::weak_ptr<NotiProgressView> weakView = _notiProgressView;
    progress_.asObservable()
        .subscribe([weakView](const float& value) {
            if (auto view = weakView.lock()) view->progress().accept(value);
        })
        .disposed(disposeBag_);
    // The manager is never destroyed, so the callback may reach it directly.
    (progress_.asObservable() | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe([this](const float& value) {
            // The banner shows from 0.1 to 0.9, both ends included. Starting hidden, the values
            // 0.05, 0.1, 0.5, 0.95 hide, show, leave alone and hide it again.
            if (value < 0.1f || value > 0.9f) {
                kits::MessageBanner::shared().hideAll();
                isHiddenProgressBar_ = true;
            } else if (isHiddenProgressBar_) {
                // Shown only on the change from hidden to visible; without the flag, every
                // progress value in the range would ask for the banner again.
                kits::MessageBanner::shared().show(progressMessageConfig(), _notiProgressView);
                isHiddenProgressBar_ = false;
            }
        })
        .disposed(disposeBag_);
}

// ---- toasts

void NotiManager::toast(const std::string& text) {
    // The text is captured by value because the block runs after this call has returned, when the
    // caller's string may be gone.
    dispatch::MainQueue::shared().async([text] { std::make_shared<Toast>(text)->show(); });
}

// ---- alerts

void NotiManager::showAlert(const std::string& message, const std::optional<std::string>& title,
                            const std::optional<gfx::Image>& image, const std::optional<std::string>& cancelTitle,
                            const std::optional<std::string>& confirmTitle, Action action) {
    // The null in seventh place is the cancel action: the cancel button of this form runs no
    // callback, and the action belongs to the confirm button.
    showAlert(message, title, image, cancelTitle, confirmTitle, nullptr, std::move(action));
}

void NotiManager::showAlert(const std::string& message, const std::optional<std::string>& title,
                            const std::optional<gfx::Image>& image, const std::optional<std::string>& cancelTitle,
                            const std::optional<std::string>& confirmTitle, Action cancelAction, Action confirmAction) {
    auto popup = makeAlert(message, title, image);
    std::vector<std::shared_ptr<AlertDialogButton>> buttons;
    // The cancel button exists only when a title is given, and it goes in first, before the
    // confirm button. Its title is used as a localization key, while confirmTitle is shown as
    // passed, so callers localize that one themselves.
    if (cancelTitle) buttons.push_back(DefaultButton::make(String::localized(*cancelTitle), 52, true, cancelAction));
    buttons.push_back(DestructiveButton::make(confirmTitle.value_or(defaultConfirmTitle()), 52, true, confirmAction));
    popup->addButtons(buttons);
    presentOnTop(popup);
}

void NotiManager::showAlertWithCancel(const std::string& message, const std::optional<std::string>& title,
                                      const std::optional<gfx::Image>& image,
                                      const std::optional<std::string>& confirmTitle, Action action) {
    const std::string cancelTitle = String::localized("취소");
    showAlert(message, title, image, cancelTitle, confirmTitle, std::move(action));
}

// The form without an image differs in its buttons: corners are rounded at 8, and the confirm
// button is recoloured to white on green. Cancel runs no callback.
void NotiManager::showAlert(const std::string& message, const std::optional<std::string>& title,
                            const std::optional<std::string>& cancelTitle,
                            const std::optional<std::string>& confirmTitle, Action action) {
    auto popup = makeAlert(message, title, std::nullopt);
    std::vector<std::shared_ptr<AlertDialogButton>> buttons;
    if (cancelTitle) {
        auto cancel = DefaultButton::make(String::localized(*cancelTitle), 52, true, nullptr);
        roundCorners(*cancel, 8);
        buttons.push_back(cancel);
    }
    auto confirm = DestructiveButton::make(confirmTitle.value_or(defaultConfirmTitle()), 52, true, std::move(action));
    // Set after the button is made, so these colours replace the ones a DestructiveButton starts
    // with.
    confirm->setTitleColor(gfx::Color::white());
    confirm->setBackgroundColor(UIColor::themed::filledGreen());
    roundCorners(*confirm, 8);
    buttons.push_back(confirm);
    popup->addButtons(buttons);
    presentOnTop(popup);
}

// ---- text banner

void NotiManager::showMessage(const std::string& text) {
    auto view = kits::MessageView::viewFromLayout(kits::MessageView::Layout::cardView);
    view->configureTheme(kits::MessageView::Theme::warning);
    // Comes after the warning theme so that the gray and black set here are the last colours
    // applied.
    view->configureTheme(gfx::Color::gray(), gfx::Color::black(), std::nullopt, std::nullopt);
    view->configureDropShadow();
    view->setMarginAdditions({20, 20, 20, 20});
    view->configureContent(std::nullopt, text, std::nullopt, std::string("🤗"), std::nullopt, std::nullopt, nullptr);
    // No button title or handler is passed above, so the card's button is hidden instead of
    // showing without a purpose.
    view->button()->setHidden(true);
    // A local copy, so changing the context here leaves the shared default configuration as it
    // was.
    auto config = kits::MessageBanner::defaultConfig();
    config.presentationContext = kits::MessageBannerConfig::PresentationContext::window(ui::WindowLevel::statusBar);
    kits::MessageBanner::shared().show(config, view);
}

// ---- overlays

void NotiManager::showSplashView() {
    if (_splashBackgroundView) {
        _splashBackgroundView->setHidden(false);
        return;
    }
    auto view = ui::View::make();
    // Returning before the view is stored means that a call made without a key window leaves no
    // trace, and the next call tries again.
    if (!attachToKeyWindow(view, "splash view")) return;
    // The gradient takes the view's frame once laid out, a moment later; it
    // does not follow a later change of size (the logo does).
    dispatch::MainQueue::shared().asyncAfter(0.05, [view] {
        auto gradient = ui::GradientLayer::make();
        const auto colours = UIColor::splashGradient();
        gradient->setColors({colours.baseColor, colours.secondaryColor});
        gradient->setLocations({0, 1});
        gradient->setStartPoint({0.25, 0.5});
        gradient->setEndPoint({0.75, 0.5});
        const gfx::AffineTransform turn{0, 0.95, -0.73, 0, 0.86, 0.69};
        gradient->setAffineTransform(turn);
        // Must follow the layout pass: before it the view's frame would still be empty, and the
        // gradient would get no size.
        setFrameAroundTransform(*gradient, turn, view->frame());
        view->layer()->addSublayer(gradient);
        // Added after the gradient layer so that the logo lies above it.
        addCentredLogo(view, "whiteLogo");
    });
    // Stored at once, not inside the delayed block, so a second call within those 0.05 seconds
    // finds this view instead of attaching another.
    _splashBackgroundView = view;
}

void NotiManager::hideSpalshView() {
    // The view is kept for the next showing; before the first showing there is nothing to hide.
    if (_splashBackgroundView) _splashBackgroundView->setHidden(true);
}

void NotiManager::showLoadingView() {
    if (_loadingBackgroundView) {
        _loadingBackgroundView->setHidden(false);
        return;
    }
    auto view = ui::View::make();
    auto logo = addCentredLogo(view, "Logo");
    if (!attachToKeyWindow(view, "loading view")) return;
    // Stored only once the view is attached; after a failed attempt the next call builds a new
    // view.
    _loadingBackgroundView = view;

    auto label = ui::Label::make();
    label->setFont(UIFont::M1_17());
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    gfx::ParagraphStyle paragraph;
    paragraph.lineHeightMultiple = 1.18;
    paragraph.alignment = gfx::TextAlignment::center;
    label->setAttributedText(gfx::AttributedString("데이터를 불러오고 있어요\n잠시만 기다려 주세요 ",
                                                   gfx::TextAttributes{.paragraphStyle = paragraph}));
    // The subscription lives in the manager's dispose bag and so lasts as long as the manager; the
    // weak reference keeps it from holding the label as well.
    std::weak_ptr<ui::Label> weakLabel = label;
    ThemeMananger::shared()
        .rx()
        .subColor1()
        .subscribe([weakLabel](const gfx::Color& color) {
            if (auto label = weakLabel.lock()) label->setTextColor(color);
        })
        .disposed(disposeBag_);
    // The label has to join the logo's parent before the constraints below, since its top is tied
    // to the logo's bottom edge.
    view->addSubview(label);
    label->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(logo->bottom()).offset(60);
        make.left.right.equalToSuperview();
        make.height.equalTo(48);
    });
}

void NotiManager::hideLoadingView() {
    // Hiding keeps the label's colour subscription running, so the text follows theme changes
    // while out of sight and is right when shown again.
    if (_loadingBackgroundView) _loadingBackgroundView->setHidden(true);
}

}  // namespace qev
