#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Define/SelectableViewItemProtocol.h"
#include "gfx/Image.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

class SelectableViewReactive;

// A plain item for the selectable tile: an optional icon and a title.
class SelectableViewItem final : public SelectableViewItemProtocol {
public:
    SelectableViewItem(std::optional<gfx::Image> icon, std::string title)
        : icon_(std::move(icon)), title_(std::move(title)) {}

    std::optional<gfx::Image> icon() const override { return icon_; }
    std::string title() const override { return title_; }

private:
    std::optional<gfx::Image> icon_;
    std::string title_;
};

// A small selectable tile: an item's 24-point icon above its title, each
// 4.5 points from the tile's centre line, or the title alone, centred
// (16 points high). A tap anywhere on the tile selects it; only the owner
// deselects it, through the reactive `isSelected`. The tile has no look of
// its own for the selected state and no size of its own: its owner gives
// it one (at least 28.5 points above the centre line for an icon, plus the
// title below).
//
// Made with `make()` only; nothing is laid out until an item is set. Main
// thread only.
class SelectableView : public ui::View {
    struct Key {
        explicit Key() = default;
    };

public:
    explicit SelectableView(Key);
    ~SelectableView() override;

    static std::shared_ptr<SelectableView> make();

    // Each assignment fills the tile and lays it out again. An item without
    // an icon (or none) shows the title alone and leaves the icon view as it
    // was; the title is shown unchanged, not localised.
    const std::shared_ptr<const SelectableViewItemProtocol>& item() const { return item_; }
    void setItem(std::shared_ptr<const SelectableViewItemProtocol> item);

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }

    // Reactive wrappers (SelectableViewRx.h).
    SelectableViewReactive rx();

private:
    friend class SelectableViewReactive;

    void setUp();

    std::shared_ptr<const SelectableViewItemProtocol> item_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<bool> _isSelected{false};
    std::shared_ptr<ui::ImageView> _iconView;
    std::shared_ptr<ui::Label> _titleLabel;
};

}  // namespace qev
