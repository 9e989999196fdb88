#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/View.h"

namespace ui {

class LabelReactive;

// Read-only text: one line by default, wrapped over several with
// `numberOfLines` 0 (unlimited) or more.
//
// The text is kept as the caller gave it: plain (`text`) or attributed
// (`attributedText`). Plain text is shown with the label's font, colour,
// alignment and line-break mode; attributed text shows its own attributes
// and takes the label's for whatever its runs leave out. Setting `font`,
// `textColor`, `textAlignment` or `lineBreakMode` while attributed text is
// shown applies the value to the whole attributed text, as the platform
// does.
//
// Sizes come from the real text layout (gfx::TextLayout) rounded up to
// whole points. A multi-line label under constraints wraps at the width the
// layout pass gives it: after a pass changes its width it asks for its
// intrinsic size again, so its height follows the wrapped text (set
// `preferredMaxLayoutWidth` to fix the wrap width instead).
//
// Drawing goes through `drawText(canvas, rect)`, which subclasses override
// to move the text (an inset label draws in a smaller rectangle). The text
// is centred vertically in the rectangle; lines that do not fit its height
// are dropped, the last kept one truncated by the line-break mode.
//
// Labels take no touches by default (user interaction off). Main thread
// only.
class Label : public View {
public:
    Label();
    explicit Label(const gfx::Rect& frame);
    ~Label() override;

    static std::shared_ptr<Label> make(const gfx::Rect& frame = {}) { return std::make_shared<Label>(frame); }

    // ---- content
    // Nothing until set; attributed text reads back as its string.
    const std::optional<std::string>& text() const { return text_; }
    virtual void setText(std::optional<std::string> text);
    // The attributed text when one was set; for plain text, the text with
    // the label's font, colour and paragraph style; nothing without text.
    std::optional<gfx::AttributedString> attributedText() const;
    virtual void setAttributedText(std::optional<gfx::AttributedString> text);

    // The system font at 17 points by default.
    const gfx::Font& font() const { return font_; }
    virtual void setFont(const gfx::Font& font);
    // The label colour (black in light style, white in dark) by default.
    const gfx::Color& textColor() const { return textColor_; }
    virtual void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    virtual void setTextAlignment(gfx::TextAlignment alignment);
    // 1 by default; 0 means as many as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    virtual void setNumberOfLines(int lines);
    // Truncating tail by default.
    gfx::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    virtual void setLineBreakMode(gfx::LineBreakMode mode);
    // The wrap width of the intrinsic size of a multi-line label; 0 (the
    // default) takes the width the last layout pass gave the label.
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width);

    // ---- sizes
    // The text's size wrapped at `bounds`' width (unbounded when not
    // positive) with at most `numberOfLines` lines (0: any) and no more
    // than fit the bounds' height, rounded up to whole points. It sits at
    // the bounds' origin, moved right for centred and right-aligned text.
    // An empty text gives an empty rectangle at the origin.
    virtual gfx::Rect textRect(const gfx::Rect& bounds, int numberOfLines) const;
    // The text's size at `size.width` (unbounded when not positive; the
    // height is not a limit), rounded up.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // The text's size on one line (or wrapped as described above), rounded
    // up; zero without text.
    gfx::Size intrinsicContentSize() const override;

    // ---- drawing
    // Draws the text in `rect`, centred vertically.
    virtual void drawText(gfx::Canvas& canvas, const gfx::Rect& rect);
    // Calls drawText with the bounds.
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

    void layoutSubviews() override;
    std::string description() const override;

    // Reactive wrappers (ui/LabelRx.h).
    LabelReactive rx();

    // The attributed text drawn: the label's attributes under the text's
    // own. Empty without text.
    gfx::AttributedString displayedText() const;
    // The layout drawText would use in a rectangle of `size`.
    gfx::TextLayout layoutForDrawing(gfx::Size size) const;

private:
    friend class Button;

    gfx::TextLayout makeLayout(double width, int lines, gfx::Style style) const;
    // The layout at `size.width` with the line limit, fewer lines when they
    // do not all fit `size.height`.
    gfx::TextLayout fittingLayout(gfx::Size size, int lines, gfx::Style style) const;
    gfx::Size intrinsicSizeAt(double wrapWidth) const;
    // Text, font or line settings changed: sizes and drawing are stale.
    void metricsChanged();
    // Only the look changed.
    void lookChanged();
    gfx::Style traitStyle() const;

    std::optional<std::string> text_;
    std::optional<gfx::AttributedString> attributedText_;
    gfx::Font font_;
    gfx::Color textColor_;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::natural;
    int numberOfLines_ = 1;
    gfx::LineBreakMode lineBreakMode_ = gfx::LineBreakMode::byTruncatingTail;
    double preferredMaxLayoutWidth_ = 0;
    // The width of the last layout pass, used as the wrap width of the
    // intrinsic size of a multi-line label (0: none yet).
    double layoutWidth_ = 0;

    // The last few layouts made (measuring and drawing ask for different
    // widths), reused while the content stays.
    struct CachedLayout {
        double width;
        int lines;
        gfx::Style style;
        gfx::TextLayout layout;
    };
    mutable std::vector<CachedLayout> cache_;
    // What displayedText gave, while neither the text nor the label's
    // attributes change: measuring and drawing lay out the same text.
    mutable std::optional<gfx::AttributedString> displayed_;
    mutable std::optional<gfx::Size> lastIntrinsic_;
    // A view whose own size follows this label's (a button's title label):
    // told when the text's size may have changed.
    std::weak_ptr<View> sizeDependent_;
};

}  // namespace ui
