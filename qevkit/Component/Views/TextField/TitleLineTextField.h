#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/TextField/LineTextField.h"
#include "rx/DisposeBag.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

class TitleLineTextFieldReactive;

// A captioned form row, 62 points high: a title over an underlined field
// (LineTextField, the lower 40 points), a down arrow at the field's right
// end, and a message line hanging 5 points below the row.
//
// Two input types: `normal` edits; `selection` disables the field (it still
// shows the text bound into it), shows the arrow, and the row acts as a
// button through the reactive `tap`.
//
// The message line works as in LineInputTextField, hidden 500 points to the
// left of the field; an assist text shows 5 points in, an error flush with
// the field. The error text and the wrong state are reached only through
// the reactive `errorMeesage` and `isWrong`. The row paints no state colour
// of its own: caption, line and arrow colours come from bindings.
//
// Made with `make()` only; the caller pins its top and sides. Main thread
// only.
class TitleLineTextField : public ui::View {
    struct Key {
        explicit Key() = default;
    };

public:
    enum class InputType { normal, selection };

    explicit TitleLineTextField(Key);
    ~TitleLineTextField() override;

    // Throws qev::FatalError when an image is missing from the bundle.
    static std::shared_ptr<TitleLineTextField> make();

    // The owner's constraints, next to the hook below.
    using ui::LayoutItem::makeConstraints;

    // A new text replaces the line's and springs it in from the hidden
    // position; none empties the line where it is; the current text again
    // does nothing.
    const std::optional<std::string>& asistDescription() const { return asistDescription_; }
    void setAsistDescription(std::optional<std::string> description);
    // The caption; none empties it.
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    // The inner field's text.
    std::optional<std::string> text() const;
    InputType type() const { return type_; }
    // Every assignment applies the type, the same one again included.
    void setType(InputType type);

    const std::shared_ptr<LineTextField>& textField() const { return textField_; }

    // Reactive wrappers (TitleLineTextFieldRx.h).
    TitleLineTextFieldReactive rx();

protected:
    virtual void addSubviews();
    virtual void makeConstraints();

private:
    friend class TitleLineTextFieldReactive;

    void setUp();
    void setErrorMessage(std::optional<std::string> message);
    void setIsWrong(bool wrong);
    void placeMessageLine(double offset);
    void emphasizeDescritpion();
    void showError();
    void hideError();

    std::optional<std::string> asistDescription_;
    std::optional<std::string> _errorMessage;
    bool _isWrong = false;
    std::optional<std::string> title_;
    InputType type_ = InputType::normal;
    std::shared_ptr<ui::Label> _titleLabel;
    std::shared_ptr<LineTextField> textField_;
    std::shared_ptr<ui::Label> _errorLabel;
    std::shared_ptr<ui::ImageView> _rightIcon;
    ::rx::DisposeBag disposeBag_;
};

}  // namespace qev
