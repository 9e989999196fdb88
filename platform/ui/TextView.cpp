/*
 * Keeps wrapped, scrollable text and edits it for the keyboard. A change of content drops the
 * cached layout and asks for a redraw; measuring, scrolling and drawing then share one layout per
 * view width and colour style. Key input is funnelled into a single edit step that asks the
 * delegate, changes the text, scrolls to the end and announces the change. The plain string
 * mirrors the attributed one whenever that is set, and editing starts and ends with
 * first-responder status.
 */
#include "ui/TextView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/NotificationCenter.h"
#include "gfx/Canvas.h"
#include "ui/ShownText.h"

namespace ui {

namespace {

// Rounds up to whole points but forgives floating-point noise: 20.0000000001 becomes 20, while
// 20.2 becomes 21.
double textViewCeil(double v) {
    return std::ceil(v - 1e-9);
}

// Observers match the sender by identity: post the TextView itself.
void postAsTextView(const char* name, const std::shared_ptr<View>& sender) {
    foundation::NotificationCenter::defaultCenter().post(name, std::static_pointer_cast<const TextView>(sender));
}

}  // namespace

bool TextViewDelegate::textViewShouldBeginEditing(TextView&) {
    return true;
}
void TextViewDelegate::textViewDidBeginEditing(TextView&) {}
bool TextViewDelegate::textViewShouldEndEditing(TextView&) {
    return true;
}
void TextViewDelegate::textViewDidEndEditing(TextView&) {}
bool TextViewDelegate::shouldChangeTextIn(TextView&, foundation::TextRange, const std::string&) {
    return true;
}
void TextViewDelegate::textViewDidChange(TextView&) {}

TextView::TextView() : TextView(gfx::Rect{}) {}

TextView::TextView(const gfx::Rect& frame)
    : View(frame), font_(gfx::Font::systemFont(12)), textColor_(gfx::Color::label()) {
    setClipsToBounds(true);
}

TextView::~TextView() = default;

// ---- content

void TextView::setText(std::optional<std::string> text) {
    text_ = linesShownText(foundation::Text::repairingUTF8(text.value_or("")));
    attributedText_.reset();
    contentChanged();
}

gfx::AttributedString TextView::attributedText() const {
    if (attributedText_) return *attributedText_;
    // Plain text gets its attributes here on each call, so font, colour and alignment changes need
    // no stored copy to update.
    return gfx::AttributedString(text_,
                                 gfx::TextAttributes{.font = font_,
                                                     .foregroundColor = textColor_,
                                                     .paragraphStyle = gfx::ParagraphStyle{.alignment = alignment_}});
}

void TextView::setAttributedText(std::optional<gfx::AttributedString> text) {
    if (text) text = linesShownText(*text);
    // Taken from the filtered text before the move below, which keeps the plain and the attributed
    // copy equal.
    text_ = text ? text->string() : std::string();
    attributedText_ = std::move(text);
    contentChanged();
}

void TextView::setFont(const gfx::Font& font) {
    font_ = font;
    if (attributedText_ && !attributedText_->empty()) {
        attributedText_->addAttribute(gfx::AttributeKey::font, font, {0, attributedText_->length()});
    }
    contentChanged();
}

void TextView::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    // Colour is part of the cached layout but not of its size, so the cache goes while the
    // intrinsic size stays valid.
    cachedLayout_.reset();
    if (attributedText_ && !attributedText_->empty()) {
        attributedText_->addAttribute(gfx::AttributeKey::foregroundColor, color, {0, attributedText_->length()});
    }
    setNeedsDisplay();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    cachedLayout_.reset();
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    if (!editable && isFirstResponder()) endEditing(true);
    editable_ = editable;
}

void TextView::setTextContainerInset(const gfx::EdgeInsets& inset) {
    inset_ = inset;
    contentChanged();
}

void TextView::setLineFragmentPadding(double padding) {
    padding_ = std::isfinite(padding) ? std::max(0.0, padding) : 0;
    contentChanged();
}

void TextView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    if (!enabled) setContentOffset({0, 0});
    invalidateIntrinsicContentSize();
}

void TextView::contentChanged() {
    cachedLayout_.reset();
    // While scrolling is on the view reports no intrinsic size, so new content cannot change it.
    if (!scrollEnabled_) invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

// ---- layout

double TextView::wrapWidth(double viewWidth) const {
    // A view 100 wide with no side insets and padding 5 wraps at 100 - 0 - 10 = 90. When nothing
    // is left, as at width 10, the text is laid out without wrapping.
    const double w = viewWidth - inset_.horizontal() - 2 * padding_;
    return w > 0 ? w : std::numeric_limits<double>::infinity();
}

gfx::TextLayout TextView::layoutForWidth(double width) const {
    if (text_.empty()) return gfx::TextLayout();
    const gfx::Style style = traitCollection().colorStyle();
    // Keyed by view width and style; insets, padding, font and text are not in the key, so a
    // change to any of them has to reset the cache.
    if (cachedLayout_ && cachedLayout_->width == width && cachedLayout_->style == style) return cachedLayout_->layout;
    gfx::TextLayout layout(attributedText(), gfx::TextLayoutOptions{.width = wrapWidth(width), .style = style});
    cachedLayout_ = CachedLayout{width, style, layout};
    return layout;
}

gfx::Size TextView::contentSize() const {
    const double height = textViewCeil(layoutForWidth(bounds().width()).size().height) + inset_.vertical();
    return {bounds().width(), height};
}

void TextView::setContentOffset(gfx::Point offset) {
    gfx::Size content = contentSize();
    // Content 316 high in a view 100 high gives a largest offset of 216, so asking for 500 lands
    // on 216. The content is as wide as the bounds, so x is held at 0.
    const double maxY = std::max(0.0, content.height - bounds().height());
    const double maxX = std::max(0.0, content.width - bounds().width());
    gfx::Point clamped{std::clamp(offset.x, 0.0, maxX), std::clamp(offset.y, 0.0, maxY)};
    if (!scrollEnabled_) clamped = {0, 0};
    gfx::Rect b = bounds();
    if (b.origin == clamped) return;
    setBounds({clamped, b.size});
}

gfx::Size TextView::sizeThatFits(gfx::Size size) const {
    const double width = size.width > 0 ? size.width : bounds().width();
    gfx::Size text = layoutForWidth(width).size();
    // With no width from the caller or the bounds the text is measured unwrapped: 42.3 wide gives
    // 43 + 0 + 10 = 53 with the default insets and padding.
    return {width > 0 ? width : textViewCeil(text.width) + inset_.horizontal() + 2 * padding_,
            textViewCeil(text.height) + inset_.vertical()};
}

gfx::Size TextView::intrinsicContentSize() const {
    if (scrollEnabled_) return {noIntrinsicMetric, noIntrinsicMetric};
    // Prefers the width of the last layout pass. A known width leaves the horizontal metric open
    // and fixes only the height.
    const double width = layoutWidth_ > 0 ? layoutWidth_ : bounds().width();
    gfx::Size text = layoutForWidth(width).size();
    return {width > 0 ? noIntrinsicMetric : textViewCeil(text.width) + inset_.horizontal() + 2 * padding_,
            textViewCeil(text.height) + inset_.vertical()};
}

void TextView::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().width();
    // Height depends on the wrap width, so a new width asks for a new intrinsic size; the
    // comparison stops a pass at the same width from invalidating again.
    if (width != layoutWidth_) {
        layoutWidth_ = width;
        if (!scrollEnabled_) invalidateIntrinsicContentSize();
    }
}

void TextView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    if (text_.empty()) return;
    gfx::TextLayout layout = layoutForWidth(bounds().width());
    // Content coordinates: the bounds' origin is the scroll offset.
    canvas.drawText(layout, {inset_.left + padding_, inset_.top});
}

// ---- editing

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Holds the view alive while the delegate runs and later serves as the notification's sender.
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    // Set before the delegate hears of it, so isEditing() is already true in the callback.
    editing_ = true;
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    postAsTextView(textDidBeginEditingNotification, keep);
    return true;
}

bool TextView::canResignFirstResponder() const {
    if (!editing_) return true;
    auto d = delegate();
    return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

bool TextView::resignFirstResponder() {
    auto keep = weak_from_this().lock();
    if (!View::resignFirstResponder()) return false;
    if (editing_ && !isFirstResponder()) finishEditing();
    return true;
}

void TextView::finishEditing() {
    auto keep = weak_from_this().lock();
    // Cleared before the callback, so isEditing() reads false there and a nested resign does not
    // report the end again.
    editing_ = false;
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    postAsTextView(textDidEndEditingNotification, keep);
}

bool TextView::userEdit(foundation::TextRange range, const std::string& replacement) {
    if (!editable_) return false;
    // The delegate is asked about what the view would keep.
    const std::string inserted = linesShownText(foundation::Text::repairingUTF8(replacement));
    if (range.length == 0 && inserted.empty()) return false;
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldChangeTextIn(*this, range, inserted)) return false;
    // Measured after the delegate's answer, since the hook may have changed the text. The range is
    // then cut to what is there: with length 5, 3 to 9 becomes 3 to 5.
    const std::size_t length = foundation::Text::utf16Length(text_);
    const std::size_t from = std::min(range.location, length);
    const std::size_t to = std::min(range.end(), length);
    if (attributedText_) {
        gfx::AttributedString updated = attributedText_->substring({0, from});
        updated.append(inserted, gfx::TextAttributes{.font = font_, .foregroundColor = textColor_});
        updated.append(attributedText_->substring({to, attributedText_->length() - to}));
        attributedText_ = std::move(updated);
        text_ = attributedText_->string();
    } else {
        // Ranges count UTF-16 units but the string is cut in bytes: in "é1" offset 1 is byte 2. An
        // offset without a byte position falls back to the end.
        const std::size_t fromByte = foundation::Text::utf8OffsetOfUtf16(text_, from).value_or(text_.size());
        const std::size_t toByte = foundation::Text::utf8OffsetOfUtf16(text_, to).value_or(text_.size());
        text_ = text_.substr(0, fromByte) + inserted + text_.substr(toByte);
    }
    contentChanged();
    // The insertion point is at the end: keep it in sight.
    if (scrollEnabled_) setContentOffset({0, contentSize().height - bounds().height()});
    if (auto d = delegate()) d->textViewDidChange(*this);
    postAsTextView(textDidChangeNotification, keep);
    return true;
}

void TextView::insertText(const std::string& text) {
    if (text.empty()) return;
    userEdit({foundation::Text::utf16Length(text_), 0}, text);
}

void TextView::deleteBackward() {
    if (text_.empty()) return;
    const auto boundaries = foundation::Text::characterBoundaries(text_);
    // The second-last boundary is where the last character starts. For "aé" that is byte 1, or
    // UTF-16 offset 1, so the edit removes the range {1, 1}.
    const std::size_t lastStart = boundaries.size() >= 2 ? boundaries[boundaries.size() - 2] : 0;
    const std::size_t from = foundation::Text::utf16OffsetOfUtf8(text_, lastStart).value_or(0);
    userEdit({from, foundation::Text::utf16Length(text_) - from}, "");
}

void TextView::clear() {
    if (text_.empty()) return;
    userEdit({0, foundation::Text::utf16Length(text_)}, "");
}

void TextView::touchesBegan(const TouchSet& touches, const Event&) {
    touchBegan_ = !touches.empty();
}

void TextView::touchesEnded(const TouchSet& touches, const Event&) {
    if (!touchBegan_ || touches.empty()) return;
    touchBegan_ = false;
    // A lift outside the view does not start editing, and neither does one after a cancel, which
    // clears the flag.
    if (editable_ && pointInside(touches.front()->location(this), nullptr)) becomeFirstResponder();
}

void TextView::touchesCancelled(const TouchSet&, const Event&) {
    touchBegan_ = false;
}

}  // namespace ui
