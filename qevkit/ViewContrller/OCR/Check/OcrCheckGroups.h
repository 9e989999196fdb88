#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Component/Views/Button/RoundButton.h"
#include "Component/Views/TextField/LineInputTextField.h"
#include "ui/Anchor.h"
#include "ui/Label.h"
#include "ui/View.h"

// The groups the five document check screens are made of. Each group is a
// plain view holding a caption (font R2_15, the label's default colour) and
// display-only fields: every field is disabled and shows a sample value as
// its placeholder, and no text of a group is a localisation key.
//
// A group is built once with the screen (`make`), put into its parent by
// `addTo` (the group first, then its children in their order), and pinned
// by `constrain` once the screen's shared parts are laid out. Groups span
// the screen's view 24 points in from each side, measured from the view,
// not from the scroll content or the safe area. Main thread only.
namespace qev::ocrcheck {

// A disabled line field of `type` showing `placeholder`, with `frameSize`
// as its frame's size when given (a size, not a constraint).
std::shared_ptr<LineInputTextField> displayField(LineTextFieldType type, const std::string& placeholder,
                                                 std::optional<gfx::Size> frameSize = std::nullopt);
// A label showing `text` in R2_15.
std::shared_ptr<ui::Label> groupLabel(const std::string& text);

// A group view with its caption, the common start of every group.
struct CaptionedGroup {
    std::shared_ptr<ui::View> field;
    std::shared_ptr<ui::Label> title;

    // A group with `transitionIdentifier` (none: no identifier) and the
    // caption `text`.
    static CaptionedGroup make(const std::string& text, std::string_view transitionIdentifier = {});
    // The group into `parent`, the caption into the group.
    void addTo(ui::View& parent) const;
    // The group: its top `offset` below `top`, `height` high, 24 in from
    // the sides of `screen`. The caption: 22 high at the group's top, along
    // its left edge and, when `titleFullWidth`, its right edge too.
    void constrain(ui::View& screen, const ui::LayoutYAxisAnchor& top, double offset, double height,
                   bool titleFullWidth = true) const;
};

// The name: "이름" over a clear field showing "이름입력". Transition
// identifier "nameField". 62 high.
struct NameGroup : CaptionedGroup {
    std::shared_ptr<LineInputTextField> textField;

    static NameGroup make();
    void addTo(ui::View& parent) const;
    void constrain(ui::View& screen, const ui::LayoutYAxisAnchor& top, double offset) const;
};

// A group of two fields side by side under its caption, split at the
// centre of `splitter` (the group itself unless said otherwise) with 12
// points on either side. 62 high.
struct SplitGroup : CaptionedGroup {
    std::shared_ptr<LineInputTextField> leftField;
    std::shared_ptr<LineInputTextField> rightField;

    static SplitGroup make(const std::string& caption, std::string_view transitionIdentifier,
                           const std::string& leftPlaceholder, const std::string& rightPlaceholder);
    void addTo(ui::View& parent) const;
    void constrain(ui::View& screen, const ui::LayoutYAxisAnchor& top, double offset) const;
};

// The resident registration number: "주민등록번호" over the first six
// digits ("000000") and the seventh ("0", its text 10 points in), whose
// field holds the masking image (102 x 12, 31 from the field's left, 13
// above its bottom) standing for the hidden rest. Transition identifier
// "RRNField".
struct MaskedRRNGroup : SplitGroup {
    static MaskedRRNGroup make();
    const std::shared_ptr<LineInputTextField>& RRNTextField() const { return leftField; }
    const std::shared_ptr<LineInputTextField>& sexNumberTextField() const { return rightField; }
};

// A row of elements (fields and labels) under a caption, each `spacing`
// points right of the one before, the first on the group's left edge, all
// 10 points under the caption. Labels get `labelHeight`; fields size
// themselves.
void constrainRow(const std::vector<std::shared_ptr<ui::View>>& row, const ui::View& group, const ui::View& caption,
                  double labelHeight);

// A number in four parts with dashes between them ("00-00-000000-00").
struct NumberGroup : CaptionedGroup {
    std::array<std::shared_ptr<LineInputTextField>, 4> parts;
    std::array<std::shared_ptr<ui::Label>, 3> separators;

    static NumberGroup make(const std::string& caption, const std::array<std::string, 4>& placeholders);
    // Parts and dashes in reading order.
    std::vector<std::shared_ptr<ui::View>> row() const;
    // The group, then the parts with their dashes, then the caption (the
    // caption comes last among the children).
    void addTo(ui::View& parent) const;
};

// A date as three clear fields ("2024", "01", "31", each built with a 180 x
// 22 frame) each followed by its unit ("년", "월", "일").
struct DateGroup : CaptionedGroup {
    enum class Order {
        yearMonthDay,
        monthDayYear,
    };

    std::shared_ptr<LineInputTextField> yearField;
    std::shared_ptr<ui::Label> yearTitle;
    std::shared_ptr<LineInputTextField> monthField;
    std::shared_ptr<ui::Label> monthTitle;
    std::shared_ptr<LineInputTextField> dayField;
    std::shared_ptr<ui::Label> dayTitle;

    static DateGroup make(const std::string& caption);
    // The caption, then year, month and day each with its unit, whatever
    // the order they are shown in.
    void addTo(ui::View& parent) const;
    // The group as CaptionedGroup::constrain does, the row in `order` with
    // units `unitHeight` high.
    void constrain(ui::View& screen, const ui::LayoutYAxisAnchor& top, double offset, double height, Order order,
                   double unitHeight) const;
    // Fields and units in the order they are shown.
    std::vector<std::shared_ptr<ui::View>> row(Order order) const;
};

// Retake ("다시 찍기", black) and accept ("네 맞아요", green), white B3_17
// titles, built 150 x 52. The group is 60 high and its bottom reaches 10
// points into the bottom logo strip.
struct ButtonGroup {
    std::shared_ptr<ui::View> field;
    std::shared_ptr<RoundButton> reTakeBtn;
    std::shared_ptr<RoundButton> acceptBtn;

    static ButtonGroup make();
    void addTo(ui::View& parent) const;
    // The buttons split at the centre of `splitter` (the registration
    // number group, which spans the same width), 12 points on either side.
    void constrain(ui::View& screen, const ui::View& bottomStrip, const ui::View& splitter) const;
};

}  // namespace qev::ocrcheck
