#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/Text.h"
#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/TextInput.h"
#include "ui/View.h"

namespace ui {

class TextView;

// What a text view asks and tells its owner; every hook has the platform's
// default. Held weakly.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& textView);
    virtual void textViewDidBeginEditing(TextView& textView);
    virtual bool textViewShouldEndEditing(TextView& textView);
    virtual void textViewDidEndEditing(TextView& textView);
    // Asked before a user edit replaces `range` (UTF-16 units) with `text`;
    // false drops the edit.
    virtual bool shouldChangeTextIn(TextView& textView, foundation::TextRange range, const std::string& text);
    // After every user edit.
    virtual void textViewDidChange(TextView& textView);
};

// Multi-line text that scrolls: the text wraps at the width less
// `textContainerInset` and the line-fragment padding, and the view shows
// the part at `contentOffset` (its bounds origin) of `contentSize`.
// Editable by default: typing through the key-input interface asks the
// delegate, changes the text at its end, tells the delegate and posts
// `textDidChangeNotification`; the return key inserts a line break. Text
// set in code sends nothing. It keeps only what it can draw, whichever way
// the text comes in: control characters other than line breaks and tabs
// are dropped (ui/ShownText.h). With scrolling off the view sizes itself to
// its text like a label. Main thread only.
class TextView : public View, public TextInput {
public:
    TextView();
    explicit TextView(const gfx::Rect& frame);
    ~TextView() override;

    static std::shared_ptr<TextView> make(const gfx::Rect& frame = {}) { return std::make_shared<TextView>(frame); }

    static constexpr const char* textDidChangeNotification = "UITextViewTextDidChangeNotification";
    static constexpr const char* textDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* textDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

    const std::string& text() const { return text_; }
    void setText(std::optional<std::string> text);
    gfx::AttributedString attributedText() const;
    void setAttributedText(std::optional<gfx::AttributedString> text);

    // The system font at 12 points by default.
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);

    bool isEditable() const { return editable_; }
    // Turning editing off ends an edit in progress.
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }

    // (8, 0, 8, 0) by default.
    gfx::EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const gfx::EdgeInsets& inset);
    // Space at both ends of every line (5 by default).
    double lineFragmentPadding() const { return padding_; }
    void setLineFragmentPadding(double padding);

    // ---- scrolling
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    // The bounds' width by the text's height plus the vertical insets.
    gfx::Size contentSize() const;
    gfx::Point contentOffset() const { return bounds().origin; }
    // Clamped to the content (0 when it fits).
    void setContentOffset(gfx::Point offset);

    // ---- delegate and editing
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool resignFirstResponder() override;

    // ---- key input
    bool hasText() const override { return !text_.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void clear() override;

    // ---- sizes and drawing
    // The text wrapped at `size.width` (the bounds' width when not
    // positive) plus the insets.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // With scrolling off: the text at the current width; else none.
    gfx::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    // The text laid out at a view width.
    gfx::TextLayout layoutForWidth(double width) const;

private:
    bool userEdit(foundation::TextRange range, const std::string& replacement);
    void contentChanged();
    void finishEditing();
    double wrapWidth(double viewWidth) const;

    std::string text_;
    std::optional<gfx::AttributedString> attributedText_;
    gfx::Font font_;
    gfx::Color textColor_;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::natural;
    bool editable_ = true;
    bool selectable_ = true;
    gfx::EdgeInsets inset_{8, 0, 8, 0};
    double padding_ = 5;
    bool scrollEnabled_ = true;
    std::weak_ptr<TextViewDelegate> delegate_;
    bool editing_ = false;
    bool touchBegan_ = false;
    double layoutWidth_ = 0;
    // The last layout made (measuring, drawing and scrolling ask for the
    // same one), until the content or its look changes.
    struct CachedLayout {
        double width;
        gfx::Style style;
        gfx::TextLayout layout;
    };
    mutable std::optional<CachedLayout> cachedLayout_;
};

}  // namespace ui
