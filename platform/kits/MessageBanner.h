#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "dispatch/Cancellable.h"
#include "ui/View.h"
#include "ui/WindowRoot.h"

namespace kits {

// What happens to a banner, in this order: willShow, didShow (once it is in
// place), willHide, didHide (once it is gone).
enum class BannerEvent { willShow, didShow, willHide, didHide };

// How a banner is shown.
struct MessageBannerConfig {
    enum class PresentationStyle { top, bottom };
    // Where it slides in: a window of its own at a level (see
    // ui::WindowLevel).
    struct PresentationContext {
        double windowLevel = ui::WindowLevel::normal;
        static PresentationContext window(double level) { return {level}; }
    };
    // How long it stays once in place.
    class Duration {
    public:
        // Two seconds.
        static Duration automatic() { return Duration(2); }
        // Until hidden by code or by the user.
        static Duration forever() { return Duration(-1); }
        // Negative or non-finite seconds throw std::invalid_argument.
        static Duration seconds(double seconds);
        bool isForever() const { return seconds_ < 0; }
        // The seconds it stays (meaningless when forever).
        double value() const { return seconds_; }
        friend bool operator==(const Duration&, const Duration&) = default;

    private:
        explicit Duration(double seconds) : seconds_(seconds) {}
        double seconds_;
    };
    // gray: the rest of the screen dims behind the banner and takes its
    // touches (a tap there hides the banner when interactiveHide is on).
    enum class DimMode { none, gray };
    using EventListener = std::function<void(BannerEvent)>;

    PresentationStyle presentationStyle = PresentationStyle::top;
    PresentationContext presentationContext;
    Duration duration = Duration::automatic();
    DimMode dimMode = DimMode::none;
    // The user may hide it: a tap on it, or dragging it back towards its edge.
    bool interactiveHide = true;
    // Told of every event of the banner shown with this configuration. They
    // must not capture the banner's view strongly.
    std::vector<EventListener> eventListeners;
};

// The window a banner is shown in. Touches that reach no banner view pass
// through it to the windows below (its hit test finds nothing there).
class BannerWindow : public ui::WindowRoot {
public:
    std::shared_ptr<ui::View> hitTest(gfx::Point point, const ui::Event* event) override;
    std::string className() const override { return "BannerWindow"; }
};

// Shows banners (any view; usually a MessageView) one at a time, each in a
// window of its own, sliding in from the top or the bottom edge of the
// screen's safe area.
//
// A banner slides in over `showDuration`, stays for its configuration's
// duration (from the moment it is in place), then slides out over
// `hideDuration`; its window is then hidden and released, and the next
// banner in the queue comes. The view is as wide as the window and as tall
// as it says it fits (sizeThatFits, else its constraints, else its frame).
//
// A view already shown or waiting is not queued again. `hide` takes the
// current banner away (the queue goes on); `hideAll` also empties the queue
// (banners that never showed hear nothing).
//
// Interactive hide: a tap on the banner hides it; a drag towards its edge
// moves it with the finger and hides it when released past a third of its
// height or flung; otherwise it springs back. A banner whose time runs out
// while dragged goes when the drag ends.
//
// Calls from other threads are carried to the main queue; everything else
// happens there.
class MessageBanner {
public:
    static constexpr double showDuration = 0.4;
    static constexpr double hideDuration = 0.3;

    // The process's presenter.
    static MessageBanner& shared();
    MessageBanner();
    ~MessageBanner();
    MessageBanner(const MessageBanner&) = delete;
    MessageBanner& operator=(const MessageBanner&) = delete;

    // The configuration `show(view)` uses and callers start from. Safe from
    // any thread.
    static MessageBannerConfig defaultConfig();
    static void setDefaultConfig(const MessageBannerConfig& config);

    void show(const MessageBannerConfig& config, const std::shared_ptr<ui::View>& view);
    void show(const std::shared_ptr<ui::View>& view);
    void hide();
    void hideAll();

    // The banner on screen (sliding in, in place or sliding out), if any.
    std::shared_ptr<ui::View> current() const;
    std::shared_ptr<BannerWindow> currentWindow() const;
    std::size_t queuedCount() const;

private:
    struct Presentation;

    void enqueue(MessageBannerConfig config, std::shared_ptr<ui::View> view);
    void present(const std::shared_ptr<Presentation>& presentation);
    void scheduleHide(const std::shared_ptr<Presentation>& presentation);
    void hide(const std::shared_ptr<Presentation>& presentation);
    void finish(const std::shared_ptr<Presentation>& presentation);
    void installInteraction(const std::shared_ptr<Presentation>& presentation);
    static void emit(const Presentation& presentation, BannerEvent event);

    std::shared_ptr<Presentation> current_;
    std::deque<std::shared_ptr<Presentation>> queue_;
    // Checked by work posted to the main queue, since the presenter may be
    // gone when it runs.
    std::shared_ptr<MessageBanner*> self_;
};

}  // namespace kits
