#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"

namespace ui {

class View;

enum class BarButtonItemStyle { plain, done };

// A button of a navigation bar: a title or an image that the bar draws as a
// button, or a custom view that the bar shows as it is. Tapping the bar's
// button runs the item's actions (`sendAction` does the same from code); a
// custom view handles its own touches.
//
// Ownership: the navigation item holds its bar button items; an item holds
// its custom view. Actions with an owner are held only while the owner
// lives. Main thread only.
class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem& sender)>;
    using SimpleAction = std::function<void()>;
    using ActionId = std::uint64_t;

    BarButtonItem() = default;
    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title,
                                                    BarButtonItemStyle style = BarButtonItemStyle::plain,
                                                    SimpleAction action = nullptr);
    static std::shared_ptr<BarButtonItem> withImage(gfx::Image image,
                                                    BarButtonItemStyle style = BarButtonItemStyle::plain,
                                                    SimpleAction action = nullptr);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const gfx::Image& image() const { return image_; }
    void setImage(gfx::Image image);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    bool isEnabled() const { return enabled_; }
    // A disabled item's button is dimmed and does nothing.
    void setEnabled(bool enabled);
    // Null: the bar's tint.
    const std::optional<gfx::Color>& tintColor() const { return tint_; }
    void setTintColor(std::optional<gfx::Color> color);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Given to the button the bar makes (for tests and the test driver).
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id);

    // ---- target-action
    // Runs while `owner` lives (dropped once it is gone).
    ActionId addTarget(std::weak_ptr<void> owner, Action action);
    ActionId addAction(Action action);
    ActionId addAction(SimpleAction action);
    void removeAction(ActionId id);
    // Runs the actions in the order added; nothing when disabled.
    void sendAction();

    // ---- for the bars that show the item: told after any change of look.
    using ChangeObserver = std::function<void(BarButtonItem&)>;
    std::uint64_t addChangeObserver(ChangeObserver observer);
    void removeChangeObserver(std::uint64_t id);

private:
    void changed();

    std::optional<std::string> title_;
    gfx::Image image_;
    std::shared_ptr<View> customView_;
    BarButtonItemStyle style_ = BarButtonItemStyle::plain;
    bool enabled_ = true;
    std::optional<gfx::Color> tint_;
    int tag_ = 0;
    std::string accessibilityIdentifier_;

    struct Target {
        ActionId id;
        bool hasOwner;
        std::weak_ptr<void> owner;
        Action action;
    };
    std::vector<Target> targets_;
    ActionId nextAction_ = 1;
    struct Observer {
        std::uint64_t id;
        ChangeObserver fn;
    };
    std::vector<Observer> observers_;
    std::uint64_t nextObserver_ = 1;
};

}  // namespace ui
