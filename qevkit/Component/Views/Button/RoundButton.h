#pragma once

#include <memory>
#include <string>

#include "gfx/Image.h"
#include "ui/Button.h"

namespace qev {

class RoundButtonReactive;

// A style value of the rounded button. Nothing reads it.
enum class RoundButtonType { normal, custom };

// The module's action button: a custom button with corners of radius 12
// (not clipping), a bold white title (`UIFont.B4_15`, normal state) and the
// active green as its one background for every state. Callers restyle
// title, font, colours and radius freely; the button centres its title.
//
// Open for subclassing: a subclass calls the constructor, then adds its
// own look. Made with `make()` or std::make_shared. Main thread only.
class RoundButton : public ui::Button {
public:
    RoundButton();
    ~RoundButton() override;

    static std::shared_ptr<RoundButton> make() { return std::make_shared<RoundButton>(); }

    RoundButtonType type() const { return type_; }
    void setType(RoundButtonType type) { type_ = type; }

    // Puts an 18-point image view showing `image` just left of the title
    // (5 points between), centred vertically, and returns the button. The
    // title does not move; each call adds another image view.
    std::shared_ptr<RoundButton> addSideImage(const gfx::Image& image);

    // Reactive wrappers (RoundButtonRx.h).
    RoundButtonReactive rx();

private:
    RoundButtonType type_ = RoundButtonType::normal;
};

}  // namespace qev
