#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Component/Views/Progress/NotiProgressView.h"
#include "gfx/Image.h"
#include "kits/MessageBanner.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "ui/View.h"
#include "ui/WindowRoot.h"

namespace qev {

// The one place the module builds notices for the user: confirmation
// popups, toasts, a text banner at the top of the screen, the splash and
// loading overlays over the key window, and a progress banner that follows
// `progress`.
//
// Alerts: every button closes the popup and its action runs once the
// dismissal has ended. The popup is presented, animated, on the top
// controller (qev::UIViewController::topController); with none it is
// dropped. The title and the message are shown as given; the cancel title
// always goes through String::localized (callers passing a translated text
// have it looked up again); the confirm title is shown as given, and when
// left out (none) it is "확인" localised at the call. Buttons carry their
// title as their text, so a script taps them by it.
//
// Progress banner: a value below 0.1 or above 0.9 hides every banner of
// the message-banner library (text banners too); a value from 0.1 to 0.9
// shows the progress banner once, later ones only move its bar. The relay
// starts at 0, so making the manager already hides all banners.
//
// Overlays: the first show makes the overlay and lays it over the key
// window; hiding only hides it; later shows unhide it (it is not brought to
// the front). Without a key window nothing is made and a warning is logged,
// so a later call can still show it.
//
// One instance, made on first use, never destroyed. Everything but toast()
// must be called on the main thread; toast() may be called from anywhere.
class NotiManager {
public:
    using Action = std::function<void()>;

    static NotiManager& shared();
    virtual ~NotiManager();

    // Queues a toast of `text` (delay 0, shown 2 s) from the main queue.
    virtual void toast(const std::string& text);

    // The base form: a horizontal row of an optional cancel button (no
    // action) and the confirm button with `action`.
    virtual void showAlert(const std::string& message, const std::optional<std::string>& title,
                           const std::optional<gfx::Image>& image, const std::optional<std::string>& cancelTitle,
                           const std::optional<std::string>& confirmTitle, Action action);
    // As the base form, with an action for each button.
    virtual void showAlert(const std::string& message, const std::optional<std::string>& title,
                           const std::optional<gfx::Image>& image, const std::optional<std::string>& cancelTitle,
                           const std::optional<std::string>& confirmTitle, Action cancelAction, Action confirmAction);
    // The base form with the cancel title "취소" (localised; the base form
    // localises it again).
    virtual void showAlertWithCancel(const std::string& message, const std::optional<std::string>& title,
                                     const std::optional<gfx::Image>& image,
                                     const std::optional<std::string>& confirmTitle, Action action);
    // The close confirmation: no image, both buttons with corners of 8, the
    // confirm button white on the active green.
    virtual void showAlert(const std::string& message, const std::optional<std::string>& title,
                           const std::optional<std::string>& cancelTitle,
                           const std::optional<std::string>& confirmTitle, Action action);

    // A grey card banner of `text` (icon text "🤗", no button) sliding in at
    // the top, in a window at the status-bar level.
    virtual void showMessage(const std::string& text);

    virtual void showSplashView();
    virtual void hideSpalshView();
    virtual void showLoadingView();
    virtual void hideLoadingView();

    // ---- state
    const ::rx::BehaviorRelay<float>& progress() const { return progress_; }
    bool isHiddenProgressBar() const { return isHiddenProgressBar_; }
    void setIsHiddenProgressBar(bool hidden) { isHiddenProgressBar_ = hidden; }
    double screenWidth() const { return screenWidth_; }
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    // The first window of the application's list, else the delegate's;
    // read once. Nothing uses it.
    std::shared_ptr<ui::WindowRoot> window();
    // The overlays, once made.
    const std::shared_ptr<ui::View>& splashBackgroundView() const { return _splashBackgroundView; }
    const std::shared_ptr<ui::View>& loadingBackgroundView() const { return _loadingBackgroundView; }
    const std::shared_ptr<NotiProgressView>& notiProgressView() const { return _notiProgressView; }
    const kits::MessageBannerConfig& progressMessageConfig();

    // The confirm title used when a caller leaves it out.
    static std::string defaultConfirmTitle();

protected:
    NotiManager();

private:
    void appearanceSetting() {}
    void bindAction();

    std::optional<std::weak_ptr<ui::WindowRoot>> window_;
    std::shared_ptr<ui::View> _splashBackgroundView;
    std::shared_ptr<ui::View> _loadingBackgroundView;
    const double screenWidth_;
    const ::rx::BehaviorRelay<float> progress_{0.0f};
    bool isHiddenProgressBar_ = true;
    ::rx::DisposeBag disposeBag_;
    const std::shared_ptr<NotiProgressView> _notiProgressView;
    std::optional<kits::MessageBannerConfig> _progressMessageConfig;
};

}  // namespace qev
