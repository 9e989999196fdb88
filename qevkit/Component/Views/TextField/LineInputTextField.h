#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/TextField/LineTextField.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace qev {

class LineInputTextFieldReactive;

// The plain input field of the forms: one underlined field (LineTextField)
// with a message line hanging 5 points below it, outside the view's
// 40-point bounds. The line shows an assist text or an error text, in one
// label of one style; only how it moves differs:
//  - a new assist text jumps out to the left and springs in;
//  - the wrong state switched on shakes the view (0.5 s) and springs the
//    line in;
//  - the wrong state switched off slides the line out to the left.
// The line is hidden by moving it 500 points to the left of the field, not
// by clearing it.
//
// The input settings (keyboard, enabled flag, placeholder, icon role) go
// to the inner field when they are assigned, not before: right after
// creation keyboardType reads asciiCapable while the inner field keeps the
// platform's default keyboard.
//
// Made with `make()` only; sized by constraints. Owns its inner field and
// its message line. Main thread only.
class LineInputTextField : public ui::View {
    struct Key {
        explicit Key() = default;
    };

public:
    explicit LineInputTextField(Key);
    ~LineInputTextField() override;

    // Throws qev::FatalError when an image of the inner field is missing.
    static std::shared_ptr<LineInputTextField> make();

    // The owner's constraints, next to the hook below.
    using ui::LayoutItem::makeConstraints;

    ui::KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(ui::KeyboardType type);
    // No colour changes with it, here or in the inner field.
    bool isEnabled() const { return isEnabled_; }
    void setIsEnabled(bool enabled);
    // A text reaches the inner field (styled there); none leaves the inner
    // field's placeholder as it was.
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder);
    // A new text replaces the line's and springs it in; none empties the
    // line where it is; the current text again does nothing.
    const std::optional<std::string>& asistDescription() const { return asistDescription_; }
    void setAsistDescription(std::optional<std::string> description);
    // A text replaces the line's at once, without moving it; none changes
    // nothing. To show an error, set it, then switch the wrong state on.
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<std::string> message);
    LineTextFieldType type() const { return type_; }
    void setType(LineTextFieldType type);
    // Only a change does something (see above). The inner field's own wrong
    // state and its line are left alone.
    bool isWrong() const { return isWrong_; }
    void setIsWrong(bool wrong);

    // The inner field's text.
    std::optional<std::string> text() const;
    const std::shared_ptr<LineTextField>& textField() const { return textField_; }

    // The inner field's left and right text inset.
    void addPaddingLeft(double padding);
    // Asks the inner field.
    bool becomeFirstResponder() override;

    // Reactive wrappers (LineInputTextFieldRx.h).
    LineInputTextFieldReactive rx();

protected:
    virtual void addSubviews();
    virtual void makeConstraints();

private:
    void setUp();
    // Moves the line's left edge to `offset` from the field's left edge.
    void placeMessageLine(double offset);
    void emphasizeDescritpion();
    void showError();
    void hideError();

    ui::KeyboardType keyboardType_ = ui::KeyboardType::asciiCapable;
    bool isEnabled_ = true;
    std::optional<std::string> placeholder_;
    std::optional<std::string> asistDescription_;
    std::optional<std::string> errorMessage_;
    LineTextFieldType type_ = LineTextFieldType::none;
    bool isWrong_ = false;
    std::shared_ptr<ui::Label> _errorLabel;
    std::shared_ptr<LineTextField> textField_;
};

}  // namespace qev
