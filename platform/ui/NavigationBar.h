#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

class BarButtonItem;
class Button;
class Label;
class NavigationBar;
class NavigationItem;

// How a bar's title is drawn; unset parts take the defaults (the bold
// system font at 17 points, the label colour).
struct TitleTextAttributes {
    std::optional<gfx::Font> font;
    std::optional<gfx::Color> foregroundColor;
    friend bool operator==(const TitleTextAttributes&, const TitleTextAttributes&) = default;
};

// Told by the bar when its back button is tapped (the navigation controller
// pops).
class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;
    virtual void navigationBarDidTapBackButton(NavigationBar& bar) = 0;
};

// The bar at the top of a navigation controller: the top item's title (or
// title view) in the middle, its bar button items on either side, and a
// back button for the item below it.
//
// The back button shows the back indicator image and a title: the item
// below's backBarButtonItem title when it has one (an empty title leaves
// only the arrow), else that item's title, else "Back". It is left out when
// the top item hides it or has left items that do not supplement it.
// Tapping it tells the delegate.
//
// Look: each property set on the bar wins; what is not set comes from the
// process-wide appearance (`appearance()`), read when the bar is made and
// again whenever it enters a window, so an appearance change reaches every
// bar shown afterwards. The
// background (bar tint colour, else the system background, slightly
// see-through when translucent; a background image replaces it, an empty
// image draws nothing) extends upward by `backgroundExtension` under the
// status bar. A shadow line runs along the bottom edge unless a shadow
// image is set (an empty image: no line).
//
// Layout by hand in 44 points: margin 8, back button and left items from
// the left, right items from the right, the title centred in what is left.
// Main thread only.
class NavigationBar : public View {
public:
    static constexpr double barHeight = 44;
    static constexpr double margin = 8;

    // The look every bar takes when it enters a window, for what the bar
    // itself does not set. Process-wide; tests reset it.
    struct Appearance {
        std::optional<gfx::Color> tintColor;
        std::optional<gfx::Color> barTintColor;
        std::optional<gfx::Image> backgroundImage;
        std::optional<gfx::Image> shadowImage;
        std::optional<bool> translucent;
        std::optional<TitleTextAttributes> titleTextAttributes;
        std::optional<gfx::Image> backIndicatorImage;
        std::optional<gfx::Image> backIndicatorTransitionMaskImage;
    };
    static Appearance& appearance();
    static void resetAppearance() { appearance() = Appearance{}; }

    NavigationBar();
    explicit NavigationBar(const gfx::Rect& frame);
    ~NavigationBar() override;
    static std::shared_ptr<NavigationBar> make() { return std::make_shared<NavigationBar>(); }

    // ---- items (bottom first; the last is on top)
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    void pushItem(std::shared_ptr<NavigationItem> item);
    std::shared_ptr<NavigationItem> popItem();
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    std::shared_ptr<NavigationBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationBarDelegate> delegate) { delegate_ = std::move(delegate); }

    // ---- look (getters give what is shown: the bar's own value, else the
    // appearance's as of the last time the bar entered a window, else the
    // default)
    // Buttons and the back arrow take the view's tint colour (the
    // appearance's tint is given to a bar when it is made).
    std::optional<gfx::Color> barTintColor() const;
    void setBarTintColor(std::optional<gfx::Color> color);
    std::optional<gfx::Image> backgroundImage() const;
    void setBackgroundImage(std::optional<gfx::Image> image);
    std::optional<gfx::Image> shadowImage() const;
    void setShadowImage(std::optional<gfx::Image> image);
    bool isTranslucent() const;
    void setTranslucent(bool translucent);
    TitleTextAttributes titleTextAttributes() const;
    void setTitleTextAttributes(std::optional<TitleTextAttributes> attributes);
    std::optional<gfx::Image> backIndicatorImage() const;
    void setBackIndicatorImage(std::optional<gfx::Image> image);
    std::optional<gfx::Image> backIndicatorTransitionMaskImage() const;
    void setBackIndicatorTransitionMaskImage(std::optional<gfx::Image> image);
    // How far the background reaches above the bar (the status bar).
    double backgroundExtension() const { return backgroundExtension_; }
    void setBackgroundExtension(double points);

    // ---- what is shown (for tests and the test driver)
    // Null when no back button is shown.
    std::shared_ptr<Button> backButton() const { return backButton_; }
    // The text on the back button (empty: arrow only).
    std::string backButtonTitle() const;
    // The view showing the title: the top item's title view, or the bar's
    // title label. Null without a top item.
    std::shared_ptr<View> titleView() const;
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    // The view shown for one of the top item's bar button items: its custom
    // view or the button the bar made. Null when not shown.
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item) const;

    void layoutSubviews() override;
    void willMoveToWindow(Window* window) override;
    void tintColorDidChange() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    std::string className() const override { return "NavigationBar"; }

private:
    struct ItemButton {
        std::shared_ptr<BarButtonItem> item;
        std::shared_ptr<View> view;
        std::uint64_t observer = 0;
    };

    // Makes the subviews the bar always has, once it is owned.
    bool ensureParts();
    // Shows the top and back items again.
    void rebuild();
    void clearItemViews();
    std::shared_ptr<View> makeItemView(const std::shared_ptr<BarButtonItem>& item);
    void updateBackground();
    void updateTitleStyle();
    void observeItems();
    void unobserveItems();

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::vector<std::uint64_t> itemObservers_;
    std::weak_ptr<NavigationBarDelegate> delegate_;

    // Set on the bar itself (nothing: the appearance decides).
    std::optional<gfx::Color> barTint_;
    std::optional<gfx::Image> backgroundImage_;
    std::optional<gfx::Image> shadowImage_;
    std::optional<bool> translucent_;
    std::optional<TitleTextAttributes> titleAttributes_;
    std::optional<gfx::Image> backIndicator_;
    std::optional<gfx::Image> backIndicatorMask_;
    // The appearance as read when the bar last entered a window.
    Appearance applied_;
    double backgroundExtension_ = 0;

    std::shared_ptr<View> background_;
    std::shared_ptr<View> shadow_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> shownTitleView_;
    std::vector<ItemButton> left_;
    std::vector<ItemButton> right_;
    bool built_ = false;
};

}  // namespace ui
