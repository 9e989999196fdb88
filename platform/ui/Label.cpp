/*
 * Measures and paints plain or attributed text through gfx::TextLayout. Content and style setters
 * finish in metricsChanged() when sizes may change, or in lookChanged() when only the painting
 * does; both drop the cached layouts and the merged text. Measuring and drawing share makeLayout()
 * and its small cache. A multi-line label without a preferred width learns its wrapping width in
 * layoutSubviews(), which invalidates the intrinsic size if wrapping there changes it.
 */
#include "ui/Label.h"

#include <cmath>
#include <limits>
#include <optional>

#include "gfx/Canvas.h"

namespace ui {

namespace {

constexpr double labelUnbounded = std::numeric_limits<double>::infinity();
constexpr std::size_t labelCacheSize = 3;

// Rounds up to whole points but forgives floating-point noise: 20.3 becomes 21, while
// 20.0000000001 stays 20.
double labelCeil(double v) {
    // Text that takes no width measures 0, not the -0 the tolerance rounds
    // it up to.
    const double up = std::ceil(v - 1e-9);
    return up == 0 ? 0.0 : up;
}

// Where text of `width` sits in `available` for an alignment (left-to-right
// text: natural is left).
double labelAlignmentOffset(gfx::TextAlignment alignment, double available, double width) {
    // Text wider than its space starts at the left edge, even when centred or right-aligned.
    // Otherwise, 40 wide in 100 gives an offset of 30 for centre and 60 for right.
    if (!std::isfinite(available) || available <= width) return 0;
    switch (alignment) {
        case gfx::TextAlignment::center:
            return (available - width) / 2;
        case gfx::TextAlignment::right:
            return available - width;
        default:
            return 0;
    }
}

}  // namespace

Label::Label() : Label(gfx::Rect{}) {}

Label::Label(const gfx::Rect& frame) : View(frame), font_(gfx::Font::systemFont(17)), textColor_(gfx::Color::label()) {
    setUserInteractionEnabled(false);
}

Label::~Label() = default;

// ---- content

void Label::setText(std::optional<std::string> text) {
    if (text == text_ && !attributedText_) return;
    text_ = std::move(text);
    attributedText_.reset();
    metricsChanged();
}

// Attributed text comes back as stored, without the label's defaults filled in; plain text comes
// back carrying the label's font, colour and paragraph style.
std::optional<gfx::AttributedString> Label::attributedText() const {
    if (attributedText_) return attributedText_;
    if (!text_) return std::nullopt;
    return displayedText();
}

void Label::setAttributedText(std::optional<gfx::AttributedString> text) {
    // text_ mirrors the plain string, so the emptiness checks and description() work for both
    // kinds of text. It must be read before `text` is moved from below.
    if (text) {
        text_ = text->string();
    } else {
        text_.reset();
    }
    attributedText_ = std::move(text);
    metricsChanged();
}

void Label::setFont(const gfx::Font& font) {
    // With attributed text the shortcut is not taken, since its runs may carry other fonts that
    // this call has to overwrite.
    if (font == font_ && !attributedText_) return;
    font_ = font;
    if (attributedText_ && !attributedText_->empty()) {
        attributedText_->addAttribute(gfx::AttributeKey::font, font, {0, attributedText_->length()});
    }
    metricsChanged();
}

void Label::setTextColor(const gfx::Color& color) {
    if (color == textColor_ && !attributedText_) return;
    textColor_ = color;
    if (attributedText_ && !attributedText_->empty()) {
        attributedText_->addAttribute(gfx::AttributeKey::foregroundColor, color, {0, attributedText_->length()});
    }
    lookChanged();
}

namespace {

// Changes one field of every run's paragraph style, keeping the rest.
template <class Edit>
void labelEditParagraphs(gfx::AttributedString& text, const Edit& edit) {
    text = text.withEachRun([&](gfx::TextAttributes& attributes) {
        gfx::ParagraphStyle style = attributes.paragraphStyle.value_or(gfx::ParagraphStyle{});
        edit(style);
        attributes.paragraphStyle = style;
    });
}

}  // namespace

void Label::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    if (attributedText_)
        labelEditParagraphs(*attributedText_, [&](gfx::ParagraphStyle& p) { p.alignment = alignment; });
    lookChanged();
}

void Label::setNumberOfLines(int lines) {
    // 0 stands for no limit on lines, and negative counts become 0.
    numberOfLines_ = std::max(0, lines);
    metricsChanged();
}

void Label::setLineBreakMode(gfx::LineBreakMode mode) {
    lineBreakMode_ = mode;
    if (attributedText_) labelEditParagraphs(*attributedText_, [&](gfx::ParagraphStyle& p) { p.lineBreakMode = mode; });
    metricsChanged();
}

void Label::setPreferredMaxLayoutWidth(double width) {
    // Zero, negative, NaN and infinite widths are all stored as 0, meaning no preference.
    preferredMaxLayoutWidth_ = std::isfinite(width) && width > 0 ? width : 0;
    // The cached layouts can stay, because each is found by the width it was made for.
    lastIntrinsic_.reset();
    invalidateIntrinsicContentSize();
}

gfx::AttributedString Label::displayedText() const {
    const gfx::TextAttributes base{
        .font = font_,
        .foregroundColor = textColor_,
        .paragraphStyle = gfx::ParagraphStyle{.alignment = alignment_, .lineBreakMode = lineBreakMode_},
    };
    if (!attributedText_) return text_ ? gfx::AttributedString(*text_, base) : gfx::AttributedString();
    // One pass over the runs: a text whose face changes at every letter has
    // as many runs as letters. Each run keeps its own values and takes the
    // label's where it has none, in place.
    return attributedText_->withEachRun([&](gfx::TextAttributes& attributes) {
        if (!attributes.font) attributes.font = base.font;
        if (!attributes.foregroundColor) attributes.foregroundColor = base.foregroundColor;
        if (!attributes.paragraphStyle) attributes.paragraphStyle = base.paragraphStyle;
    });
}

void Label::metricsChanged() {
    cache_.clear();
    displayed_.reset();
    lastIntrinsic_.reset();
    // A new text may want another width; the next pass measures it afresh.
    layoutWidth_ = 0;
    invalidateIntrinsicContentSize();
    // A single-line label does not wrap to its width, so it needs no layout pass of its own.
    if (numberOfLines_ != 1) setNeedsLayout();
    setNeedsDisplay();
    if (auto dependent = sizeDependent_.lock()) {
        dependent->invalidateIntrinsicContentSize();
        dependent->setNeedsLayout();
    }
}

// Layouts are built from text that carries colour and alignment, so they must go. The remembered
// sizes still hold and no new layout is requested.
void Label::lookChanged() {
    cache_.clear();
    displayed_.reset();
    setNeedsDisplay();
}

gfx::Style Label::traitStyle() const {
    return traitCollection().colorStyle();
}

// ---- layouts

gfx::TextLayout Label::makeLayout(double width, int lines, gfx::Style style) const {
    // Widths are compared exactly; a nearly equal width is a miss and goes on to the reuse attempt
    // below.
    for (const auto& entry : cache_) {
        if (entry.width == width && entry.lines == lines && entry.style == style) return entry.layout;
    }
    if (!displayed_) displayed_ = displayedText();
    const gfx::AttributedString& text = *displayed_;
    const gfx::TextLayoutOptions options{.width = width, .maximumNumberOfLines = lines, .style = style};
    // Drawn at the width it reported, the lines it was measured in at a
    // wider one are its lines.
    std::optional<gfx::TextLayout> layout;
    for (const auto& entry : cache_) {
        // Only strictly wider entries qualify, unbounded ones included. Text measured unbounded at
        // 57.3 reports 58; drawing at 58 then tries to keep those lines instead of breaking them
        // anew.
        if (entry.lines != lines || entry.style != style || !(entry.width > width)) continue;
        layout = gfx::TextLayout::withSameLines(entry.layout, text, options);
        if (layout) break;
    }
    if (!layout) layout.emplace(text, options);
    // The entry added first is dropped, however recently it was used. Callers receive copies, so a
    // layout they hold survives this.
    if (cache_.size() >= labelCacheSize) cache_.erase(cache_.begin());
    cache_.push_back({width, lines, style, *layout});
    return *layout;
}

// Lays the text out at the given width, then again with fewer lines if it is too high. A width of
// zero or less counts as unlimited.
gfx::TextLayout Label::fittingLayout(gfx::Size size, int lines, gfx::Style style) const {
    const double width = size.width > 0 ? size.width : labelUnbounded;
    gfx::TextLayout layout = makeLayout(width, lines, style);
    if (!std::isfinite(size.height) || layout.lineCount() <= 1 || layout.size().height <= size.height + 1e-6) {
        return layout;
    }
    int fit = 0;
    for (const auto& line : layout.lines()) {
        if (line.frame.origin.y + line.frame.size.height > size.height + 1e-6) break;
        ++fit;
    }
    // At least one line is kept even when none fits, because 0 would lift the limit altogether.
    fit = std::max(1, fit);
    if (lines != 0 && fit >= lines) return layout;
    return makeLayout(width, fit, style);
}

gfx::TextLayout Label::layoutForDrawing(gfx::Size size) const {
    return fittingLayout(size, numberOfLines_, traitStyle());
}

// ---- sizes

gfx::Rect Label::textRect(const gfx::Rect& bounds, int numberOfLines) const {
    gfx::Rect b = bounds.standardized();
    if (!text_ || text_->empty()) return {b.origin, {0, 0}};
    gfx::TextLayout layout = fittingLayout(b.size, std::max(0, numberOfLines), traitStyle());
    gfx::Size size{labelCeil(layout.size().width), labelCeil(layout.size().height)};
    double x = b.origin.x;
    // With bounds at x 10 and 100 wide, centred text 40 wide gets x 40. Without a positive width
    // there is nothing to align in, and x stays at the origin.
    if (b.size.width > 0) x += labelAlignmentOffset(alignment_, b.size.width, size.width);
    return {{x, b.origin.y}, size};
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (!text_ || text_->empty()) return {0, 0};
    // Only the width constrains the result; the height passed in is ignored, unlike in textRect().
    const double width = size.width > 0 && std::isfinite(size.width) ? size.width : labelUnbounded;
    gfx::Size used = makeLayout(width, numberOfLines_, traitStyle()).size();
    return {labelCeil(used.width), labelCeil(used.height)};
}

gfx::Size Label::intrinsicSizeAt(double wrapWidth) const {
    if (!text_ || text_->empty()) return {0, 0};
    gfx::Size used = makeLayout(wrapWidth, numberOfLines_, traitStyle()).size();
    return {labelCeil(used.width), labelCeil(used.height)};
}

gfx::Size Label::intrinsicContentSize() const {
    // A multi-line label wraps at its preferred width if set, otherwise at the width of its last
    // layout pass. Before any pass it measures unbounded.
    double wrap = labelUnbounded;
    if (numberOfLines_ != 1) {
        if (preferredMaxLayoutWidth_ > 0) {
            wrap = preferredMaxLayoutWidth_;
        } else if (layoutWidth_ > 0) {
            wrap = layoutWidth_;
        }
    }
    gfx::Size size = intrinsicSizeAt(wrap);
    // Remembered so that layoutSubviews() can tell whether wrapping at the real width changes the
    // answer.
    lastIntrinsic_ = size;
    return size;
}

void Label::layoutSubviews() {
    View::layoutSubviews();
    if (numberOfLines_ == 1 || preferredMaxLayoutWidth_ > 0) return;
    const double width = bounds().width();
    // Stops the cycle: invalidating can bring on another pass, which ends here once the width has
    // settled.
    if (width == layoutWidth_) return;
    layoutWidth_ = width;
    // Only a size that really changes is worth another round of the pass.
    gfx::Size wrapped = intrinsicSizeAt(width > 0 ? width : labelUnbounded);
    // Text measured unbounded at 300 by 20 may become 100 by 60 in a label 100 wide; that
    // difference invalidates the size, and the next intrinsicContentSize() wraps at layoutWidth_.
    if (!lastIntrinsic_ || *lastIntrinsic_ != wrapped) invalidateIntrinsicContentSize();
}

// ---- drawing

void Label::drawText(gfx::Canvas& canvas, const gfx::Rect& rect) {
    if (!text_ || text_->empty()) return;
    gfx::Rect r = rect.standardized();
    if (r.isNull() || r.size.width <= 0) return;
    gfx::TextLayout layout = fittingLayout(r.size, numberOfLines_, traitStyle());
    const double height = labelCeil(layout.size().height);
    const double x = r.origin.x + labelAlignmentOffset(alignment_, r.size.width, layout.alignmentWidth());
    // Centres the text vertically: 20 high in 50 starts 15 down. Text higher than the rectangle
    // gets a negative offset and overflows equally above and below.
    const double y = r.origin.y + (r.size.height - height) / 2;
    canvas.drawText(layout, {x, y});
}

void Label::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    // Text is painted into the label's own bounds, as into a backing store:
    // whatever runs past them is cut.
    canvas.save();
    canvas.clipToRect(bounds());
    drawText(canvas, rect);
    // Pairs with the save above, so the clip does not affect later drawing on the same canvas.
    canvas.restore();
}

std::string Label::description() const {
    std::string base = View::description();
    if (!text_) return base;
    // Removes the closing bracket of the base description so the text lands inside it; the base
    // must not be empty.
    base.pop_back();
    return base + "; text = '" + *text_ + "'>";
}

}  // namespace ui
