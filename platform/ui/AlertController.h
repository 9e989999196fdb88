#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class AlertController;
class Button;
class Label;

enum class AlertActionStyle { default_, cancel, destructive };

// One button of an alert: its title, its style and what it does.
class AlertAction {
public:
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::optional<std::string> title, AlertActionStyle style, Handler handler);
    static std::shared_ptr<AlertAction> make(std::optional<std::string> title,
                                             AlertActionStyle style = AlertActionStyle::default_,
                                             Handler handler = nullptr) {
        return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
    }

    const std::optional<std::string>& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    // A disabled action's button is dimmed and does nothing.
    void setEnabled(bool enabled);
    const Handler& handler() const { return handler_; }

private:
    friend class AlertController;
    std::optional<std::string> title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
    std::weak_ptr<AlertController> alert_;
};

enum class AlertControllerStyle { alert, actionSheet };

// A modal message with a title, a message and buttons for its actions,
// shown with `present` (a custom presentation: the presenter stays
// visible; the alert fades in over a dimmed screen). Tapping an action's
// button dismisses the alert, animated, and runs the action's handler once
// the dismissal has ended.
//
// Look: an alert is a card 270 points wide in the middle of the screen
// (title in the bold system font at 17, message at 13, then the buttons:
// side by side for two actions, else stacked, the cancel action last); an
// action sheet is a card across the bottom with the actions stacked. The
// preferred action's title is bold. Titles are in the card's tint: the
// higher-contrast system blue on the light card (#0040DD), the system blue
// on the dark one; a destructive action's in red.
//
// At most one cancel action: adding a second throws std::invalid_argument.
// Main thread only.
class AlertController : public ViewController {
public:
    static constexpr double fadeDuration = 0.2;

    AlertController(std::optional<std::string> title, std::optional<std::string> message,
                    AlertControllerStyle preferredStyle);
    ~AlertController() override;
    static std::shared_ptr<AlertController> make(std::optional<std::string> title, std::optional<std::string> message,
                                                 AlertControllerStyle preferredStyle = AlertControllerStyle::alert) {
        return std::make_shared<AlertController>(std::move(title), std::move(message), preferredStyle);
    }

    const std::optional<std::string>& alertTitle() const { return alertTitle_; }
    void setAlertTitle(std::optional<std::string> title);
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    AlertControllerStyle preferredStyle() const { return style_; }

    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    void addAction(const std::shared_ptr<AlertAction>& action);
    std::shared_ptr<AlertAction> preferredAction() const { return preferred_; }
    // Must be one of the actions (else std::invalid_argument).
    void setPreferredAction(const std::shared_ptr<AlertAction>& action);

    // The button shown for `action` (loads the view). Null for an action
    // that is not this alert's.
    std::shared_ptr<Button> buttonForAction(const std::shared_ptr<AlertAction>& action);
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<Label> messageLabel();
    // What a tap on the action's button does: dismiss, then the handler.
    void tapAction(const std::shared_ptr<AlertAction>& action);

    void loadView() override;

private:
    friend class AlertAction;
    class Transitions;
    class CardView;
    void rebuildButtons();
    void refreshButton(const AlertAction& action);

    std::optional<std::string> alertTitle_;
    std::optional<std::string> message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertAction> preferred_;
    std::shared_ptr<Transitions> transitions_;
    std::shared_ptr<CardView> card_;
    bool dismissing_ = false;
};

}  // namespace ui
