#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/Text.h"
#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/Control.h"
#include "ui/TextInput.h"

namespace ui {

class TextField;
class TextFieldReactive;

// Stored for the keyboard and the host; the field itself does not filter
// or change what is typed by them.
enum class KeyboardType {
    default_,
    asciiCapable,
    numbersAndPunctuation,
    URL,
    numberPad,
    phonePad,
    namePhonePad,
    emailAddress,
    decimalPad,
    twitter,
    webSearch,
    asciiCapableNumberPad
};
enum class ReturnKeyType {
    default_,
    go,
    google,
    join,
    next,
    route,
    search,
    send,
    yahoo,
    done,
    emergencyCall,
    continue_
};
enum class TextAutocorrectionType { default_, no, yes };
enum class TextAutocapitalizationType { none, words, sentences, allCharacters };

enum class TextBorderStyle { none, line, bezel, roundedRect };
// When an accessory (clear button, left or right view) shows.
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

// What a text field asks and tells its owner. Every hook has the
// platform's default; the field holds its delegate weakly.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Asked before the field becomes first responder; false refuses.
    virtual bool textFieldShouldBeginEditing(TextField& textField);
    virtual void textFieldDidBeginEditing(TextField& textField);
    // Asked before the field resigns (unless it is forced to); false keeps
    // it editing.
    virtual bool textFieldShouldEndEditing(TextField& textField);
    virtual void textFieldDidEndEditing(TextField& textField);
    // Asked before a user edit replaces `range` (UTF-16 units of the current
    // text) with `replacement`; false drops the edit.
    virtual bool shouldChangeCharactersIn(TextField& textField, foundation::TextRange range,
                                          const std::string& replacement);
    // Asked when the clear button is tapped; false keeps the text.
    virtual bool textFieldShouldClear(TextField& textField);
    // Asked when the return key is pressed; false ignores the key.
    virtual bool textFieldShouldReturn(TextField& textField);
};

// A single line of editable text.
//
// Text set in code (`setText`, `setAttributedText`) changes what is shown
// and sends nothing. Text typed by a person arrives through the key-input
// interface (ui/TextInput.h: the keyboard, or a test driving it): each
// edit asks the delegate, changes the text, sends editingChanged to the
// targets and posts `textDidChangeNotification` with the field as object.
// Edits happen at the end of the text (the field keeps no selection).
// Whichever way text comes in, the field keeps only what it can draw on
// its one line (ui/ShownText.h): each line break becomes a space and other
// control characters but tabs are dropped; and it keeps at most
// `maximumLength` UTF-16 units, in whole characters, dropping the rest of a
// paste or a text set in code. The delegate is asked about the text as it
// would be kept, and an edit that keeps nothing is no edit.
//
// Editing is being first responder: `becomeFirstResponder` asks the
// delegate, then sends editingDidBegin (and posts the did-begin
// notification); resigning asks the delegate unless forced, then sends
// editingDidEnd. A disabled field refuses to become first responder and
// stops editing when disabled. A tap that lifts inside the field makes it
// first responder, except on its clear button, which asks the delegate and
// then clears the text as a user edit.
//
// Shown: the text (bullets with secure entry), or the placeholder while
// there is no text, in `textRect` (`editingRect` while editing; the
// placeholder in `placeholderRect`), on one line and centred vertically;
// the border of `borderStyle`; the left and right views and the clear
// button as their modes say. Main thread only.
class TextField : public Control, public TextInput {
public:
    TextField();
    explicit TextField(const gfx::Rect& frame);
    ~TextField() override;

    static std::shared_ptr<TextField> make(const gfx::Rect& frame = {}) { return std::make_shared<TextField>(frame); }

    // Posted after every user edit; object: the field.
    static constexpr const char* textDidChangeNotification = "UITextFieldTextDidChangeNotification";
    static constexpr const char* textDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* textDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    // The most a field keeps, in UTF-16 units: several times the longest
    // entry a form takes (a detail address, a romanised name), and still a
    // line laid out in microseconds.
    static constexpr std::size_t maximumLength = 256;

    // ---- text (setting it sends no event)
    // Never absent: a field without text reads "".
    const std::string& text() const { return text_; }
    virtual void setText(std::optional<std::string> text);
    // The text with the field's attributes, or the attributed text set.
    gfx::AttributedString attributedText() const;
    virtual void setAttributedText(std::optional<gfx::AttributedString> text);

    // ---- placeholder
    std::optional<std::string> placeholder() const;
    // Shown in the placeholder colour and the field's font.
    virtual void setPlaceholder(std::optional<std::string> placeholder);
    const std::optional<gfx::AttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
    virtual void setAttributedPlaceholder(std::optional<gfx::AttributedString> placeholder);

    // ---- look
    // The system font at 17 points by default.
    const gfx::Font& font() const { return font_; }
    virtual void setFont(const gfx::Font& font);
    // The label colour by default.
    const gfx::Color& textColor() const { return textColor_; }
    virtual void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    virtual void setTextAlignment(gfx::TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);

    // ---- input traits
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }
    TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }

    // ---- accessories
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    // Views shown at the ends, at their own size, centred vertically.
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    // True when the clear button shows now (its mode, the editing state and
    // some text).
    bool isClearButtonVisible() const;

    // ---- rectangles (subclasses may override)
    virtual gfx::Rect borderRect(const gfx::Rect& bounds) const;
    virtual gfx::Rect textRect(const gfx::Rect& bounds) const;
    virtual gfx::Rect editingRect(const gfx::Rect& bounds) const;
    // Default: the editing rect while editing, else the text rect.
    virtual gfx::Rect placeholderRect(const gfx::Rect& bounds) const;
    virtual gfx::Rect clearButtonRect(const gfx::Rect& bounds) const;
    virtual gfx::Rect leftViewRect(const gfx::Rect& bounds) const;
    virtual gfx::Rect rightViewRect(const gfx::Rect& bounds) const;

    // ---- delegate and editing
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool resignFirstResponder() override;
    void setEnabled(bool enabled) override;

    // ---- key input (user edits)
    bool hasText() const override { return !text_.empty(); }
    // "\n" alone is the return key: the delegate's shouldReturn, then
    // editingDidEndOnExit, which also ends editing when something listens
    // to it. Text with line breaks is typed piece by piece, each break
    // pressing return.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    // One edit; line breaks become spaces (one line holds no breaks).
    void paste(const std::string& text) override;
    // One edit removing all text (asks shouldChangeCharactersIn).
    void clear() override;

    // ---- sizes and drawing
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void endTracking(const Touch* touch, const Event* event) override;
    std::string description() const override;

    // What is drawn for the text: the text, or one bullet per character
    // with secure entry.
    std::string displayedText() const;

    // Reactive wrappers (ui/TextFieldRx.h).
    TextFieldReactive rx();

private:
    gfx::TextAttributes typingAttributes() const;
    // Replaces `range` with `replacement` as a user edit; false when the
    // delegate refused or nothing changed.
    bool userEdit(foundation::TextRange range, const std::string& replacement);
    void returnKey();
    // The clear button's action.
    void clearFromButton();
    bool shows(TextFieldViewMode mode) const;
    // The padding of the border style on each side.
    gfx::EdgeInsets borderPadding() const;
    // The text area of `bounds` with or without the editing accessories.
    gfx::Rect contentRect(const gfx::Rect& bounds, bool editing) const;
    void contentChanged(bool sizeMayChange);
    void finishEditing();

    std::string text_;
    std::optional<gfx::AttributedString> attributedText_;
    std::optional<gfx::AttributedString> attributedPlaceholder_;
    gfx::Font font_;
    gfx::Color textColor_;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::none;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::default_;
    ReturnKeyType returnKeyType_ = ReturnKeyType::default_;
    TextAutocorrectionType autocorrection_ = TextAutocorrectionType::default_;
    TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::sentences;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::never;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::never;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
};

}  // namespace ui
