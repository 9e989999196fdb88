#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/Font.h"
#include "kits/CheckBox.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

class LabelCheckButtonReactive;

// A row of a consent list, 28 points high with corners of radius 12: a
// round check box at its left, a text beside it and an optional arrow at
// its right end. A tap anywhere on the row toggles the selection (the box
// animates, 0.2 s) and the row publishes it on `changedSelecting`. A tap on
// the visible arrow, while somebody observes `tappedArrow`, is reported
// there instead and leaves the selection alone: the arrow's recogniser sits
// on the deeper view and neither recogniser runs together with another.
//
// Two layouts, fixed at creation: `main` (20-point box, everything centred
// vertically; the agree-to-all row) and `sub` (18-point box, everything on
// the row's top; one row per item). The text takes its natural size: a long
// one runs under the arrow and a second line hangs below the row.
//
// Made with `make(mode)` only. Owns its subviews, its relay and its tap
// subscription. Main thread only.
class LabelCheckButton : public ui::View {
    struct Key {
        explicit Key() = default;
    };

public:
    enum class Mode { main, sub };

    LabelCheckButton(Key, Mode mode);
    ~LabelCheckButton() override;

    // Throws qev::FatalError when the arrow image is missing from the bundle.
    static std::shared_ptr<LabelCheckButton> make(Mode mode = Mode::sub);

    Mode mode() const { return mode_; }

    // The text's font; none gives the platform's default font.
    const std::optional<gfx::Font>& font() const { return font_; }
    void setFont(std::optional<gfx::Font> font);
    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> content);
    // The owner's identifier for the row; only stored.
    const std::optional<std::string>& code() const { return code_; }
    void setCode(std::optional<std::string> code) { code_ = std::move(code); }
    // A change animates the box to the new state, then publishes the value
    // on changedSelecting; the value it has already does nothing at all.
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected);
    // Hides the arrow and its tap area (true at creation).
    bool isHiddenArrow() const { return isHiddenArrow_; }
    void setIsHiddenArrow(bool hidden);

    // Reactive wrappers (LabelCheckButtonRx.h).
    LabelCheckButtonReactive rx();

private:
    friend class LabelCheckButtonReactive;

    void setUp();
    void addSubviews();
    void makeConstraints();
    void bindAction();

    std::shared_ptr<kits::CheckBox> _checkButton;
    std::shared_ptr<ui::Label> _label;
    std::shared_ptr<ui::View> _arrowWrappingView;
    std::shared_ptr<ui::ImageView> _arrowImageView;
    ::rx::DisposeBag disposeBag_;
    Mode mode_;
    std::optional<gfx::Font> font_;
    std::optional<std::string> content_;
    std::optional<std::string> code_;
    bool isSelected_ = false;
    bool isHiddenArrow_ = true;
    ::rx::BehaviorRelay<bool> _isSelectedObservable{false};
};

}  // namespace qev
