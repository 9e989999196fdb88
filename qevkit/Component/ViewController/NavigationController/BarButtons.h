#pragma once

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "flow/Step.h"
#include "gfx/Geometry.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"

namespace qev {

// A custom bar-button view that keeps the size it was given: the bar lays
// its items out by their intrinsic size, which is the frame's size here.
// Its icon follows the style (ThemedIcon): the dark ink it is drawn in
// turns to the theme's text colour in the dark style.
class BarItemButton : public ui::Button {
public:
    explicit BarItemButton(const gfx::Rect& frame) : ui::Button(frame, ui::ButtonType::custom) {}
    static std::shared_ptr<BarItemButton> make(gfx::Size size) {
        return std::make_shared<BarItemButton>(gfx::Rect{{0, 0}, size});
    }
    gfx::Size intrinsicContentSize() const override { return bounds().size; }

    // The icon for `states` (each alone), as the current style shows it.
    void setIcon(const gfx::Image& icon, std::vector<ui::ControlState> states = {ui::ControlState::normal});
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;

private:
    void showIcon();
    std::optional<gfx::Image> icon_;
    std::vector<ui::ControlState> iconStates_;
};

namespace part {

// One bar button item for `data`: a 24 by 24 button showing the image when
// there is one, else a 35 by 40 button titled in violet (dark violet when
// disabled) in UIFont::navigationTitle, else an empty one; each tap runs the
// action (its subscription into `bag`). The language button ("Layer_1_2")
// is identified "qev.language", any other named image "qev.bar.<name>".
std::shared_ptr<ui::BarButtonItem> makeBarButtonItem(const BarButtonItemData& data, ::rx::DisposeBag& bag);

// The "close1" close button, `side` points square, its image for every
// state, in the theme's text colour in the dark style; `fill` aligns the image to fill the button both ways.
std::shared_ptr<BarItemButton> makeCloseButton(double side, bool fill);
// Each tap into `tappedToClose`, then, when given, `step` into `steps`.
void bindCloseButton(const std::shared_ptr<ui::Button>& button, const ::rx::PublishRelay<std::monostate>& tappedToClose,
                     ::rx::DisposeBag& bag);
void bindCloseButtonStep(const std::shared_ptr<ui::Button>& button, const ::rx::PublishRelay<flow::Step>& steps,
                         const flow::Step& step, ::rx::DisposeBag& bag);
// The sheet's close button in `sheetView`: 15 below its top, 20 from its
// right, 32 by 32.
void placeSheetCloseButton(const std::shared_ptr<ui::View>& sheetView, const std::shared_ptr<ui::Button>& button);
// A bar button item with `button` as its custom view, carrying the "close"
// transition identifier.
std::shared_ptr<ui::BarButtonItem> closeBarButtonItem(const std::shared_ptr<ui::Button>& button);

}  // namespace part

}  // namespace qev
