#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/Popup/AlertDialogDefaultView.h"
#include "gfx/Image.h"
#include "ui/ViewController.h"

namespace qev {

// The content controller of the standard popup: a picture, a title and a
// message, in an AlertDialogDefaultView (its root view). Its properties
// have no storage of their own: each reads and writes the view and then
// lays it out again, animated over 0.08 s.
//
// Setting an image sizes the picture: 140 high and as wide as its aspect
// ratio asks, centred; the height follows the laid-out width after every
// layout pass. Main thread only.
class AlertDialogDefaultViewController : public ui::ViewController {
public:
    AlertDialogDefaultViewController() = default;

    // The root view; loads it when needed.
    std::shared_ptr<AlertDialogDefaultView> standardView();

    std::optional<std::string> titleText();
    void setTitleText(std::optional<std::string> text);
    std::optional<std::string> messageText();
    void setMessageText(std::optional<std::string> text);
    std::optional<gfx::Image> image();
    void setImage(std::optional<gfx::Image> image);

    gfx::Font titleFont();
    void setTitleFont(const gfx::Font& font);
    gfx::Color titleColor();
    void setTitleColor(const gfx::Color& color);
    gfx::TextAlignment titleTextAlignment();
    void setTitleTextAlignment(gfx::TextAlignment alignment);
    gfx::Font messageFont();
    void setMessageFont(const gfx::Font& font);
    gfx::Color messageColor();
    void setMessageColor(const gfx::Color& color);
    gfx::TextAlignment messageTextAlignment();
    void setMessageTextAlignment(gfx::TextAlignment alignment);

    // ---- ui::ViewController
    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void relayout();
};

}  // namespace qev
