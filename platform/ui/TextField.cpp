/*
 * A one-line text field that stores, edits, measures and draws its text. Typing, deleting and
 * pasting meet in userEdit, which asks the delegate, changes the text, then sends the control
 * event and posts the notification; setText and setAttributedText change the text without any of
 * these. text_ holds the plain string, and attributedText_, when set, must hold the same string
 * with its styling. The editing_ flag picks which accessories show and which rectangle the text
 * uses, and contentChanged schedules the layout and drawing that follow a change.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "gfx/Canvas.h"
#include "gfx/Path.h"
#include "gfx/TextLayout.h"
#include "ui/ShownText.h"

namespace ui {

namespace {

constexpr double textFieldClearButtonSide = 19;
constexpr double textFieldClearButtonMargin = 6;
constexpr const char* textFieldBullet = "\u2022";

// Taking off 1e-9 first keeps rounding noise from adding a whole point: 20.0000000001 gives 20,
// while 20.1 still gives 21.
double textFieldCeil(double v) {
    return std::ceil(v - 1e-9);
}

gfx::StrokeStyle textFieldStroke(double width, gfx::LineCap cap = gfx::LineCap::butt) {
    gfx::StrokeStyle style;
    style.width = width;
    style.cap = cap;
    return style;
}

// The start of `text` (valid UTF-8) of whole characters within `room`
// UTF-16 units: what a field keeps of it. Only the start is segmented, so a
// pasted megabyte costs what the field keeps.
std::string textFieldWithin(std::string_view text, std::size_t room) {
    // Two counts run side by side: units in UTF-16, which the limit is in, and at in UTF-8 bytes,
    // which the string is cut by.
    std::size_t units = 0;
    std::size_t at = 0;
    auto codePointLength = [&](std::size_t i) -> std::size_t {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The cap keeps a sequence cut short at the end of the text from reaching past it.
        return std::min(n, text.size() - i);
    };
    while (at < text.size()) {
        const std::size_t n = codePointLength(at);
        // A four-byte code point lies outside the basic plane and takes a surrogate pair in
        // UTF-16, so it costs two units; shorter ones cost one.
        const std::size_t u = n == 4 ? 2 : 1;
        if (units + u > room) break;
        units += u;
        at += n;
    }
    if (at == text.size()) return std::string(text);
    // Whether a character ends where the room does depends on the code
    // point after it; boundaries before that are the whole text's.
    const std::string_view head = text.substr(0, at + codePointLength(at));
    const std::vector<std::size_t> boundaries = foundation::Text::characterBoundaries(head);
    // Steps back to the last character boundary at or before the cut. For an "e" followed by a
    // combining accent and room for one unit, the cut falls at byte 1, inside the character, so
    // nothing is kept rather than a bare "e".
    const auto end = std::upper_bound(boundaries.begin(), boundaries.end(), at);
    return std::string(text.substr(0, end == boundaries.begin() ? 0 : *std::prev(end)));
}

// Observers match the sender by identity: post the TextField itself.
void postAsTextField(const char* name, const std::shared_ptr<View>& sender) {
    foundation::NotificationCenter::defaultCenter().post(name, std::static_pointer_cast<const TextField>(sender));
}

}  // namespace

// ---- delegate defaults

bool TextFieldDelegate::textFieldShouldBeginEditing(TextField&) {
    return true;
}
void TextFieldDelegate::textFieldDidBeginEditing(TextField&) {}
bool TextFieldDelegate::textFieldShouldEndEditing(TextField&) {
    return true;
}
void TextFieldDelegate::textFieldDidEndEditing(TextField&) {}
bool TextFieldDelegate::shouldChangeCharactersIn(TextField&, foundation::TextRange, const std::string&) {
    return true;
}
bool TextFieldDelegate::textFieldShouldClear(TextField&) {
    return true;
}
bool TextFieldDelegate::textFieldShouldReturn(TextField&) {
    return true;
}

// ---- creation

TextField::TextField() : TextField(gfx::Rect{}) {}

TextField::TextField(const gfx::Rect& frame)
    : Control(frame), font_(gfx::Font::systemFont(17)), textColor_(gfx::Color::label()) {}

TextField::~TextField() = default;

// ---- text

void TextField::setText(std::optional<std::string> text) {
    // Repair comes first because textFieldWithin expects valid UTF-8, and the cut comes last so
    // that the limit applies to the text as it will be stored. No value is treated as an empty
    // string.
    std::string value =
        textFieldWithin(oneLineShownText(foundation::Text::repairingUTF8(text.value_or(""))), maximumLength);
    // The same string over attributed text is still a change, because its styling has to go.
    if (value == text_ && !attributedText_) return;
    text_ = std::move(value);
    attributedText_.reset();
    contentChanged(true);
}

// The style of plain text, of newly typed text and of the bullets of a secure field. It is built
// from the current font, colour and alignment on each call, so plain text needs no restyling when
// one of them changes.
gfx::TextAttributes TextField::typingAttributes() const {
    return gfx::TextAttributes{
        .font = font_,
        .foregroundColor = textColor_,
        .paragraphStyle = gfx::ParagraphStyle{.alignment = alignment_},
    };
}

gfx::AttributedString TextField::attributedText() const {
    if (attributedText_) return *attributedText_;
    return gfx::AttributedString(text_, typingAttributes());
}

void TextField::setAttributedText(std::optional<gfx::AttributedString> text) {
    if (text) {
        text = oneLineShownText(*text);
        const std::string kept = textFieldWithin(text->string(), maximumLength);
        // The kept part is a prefix, so comparing byte lengths is enough to see whether anything
        // was cut. The range itself has to be in UTF-16 units.
        if (kept.size() < text->string().size()) text = text->substring({0, foundation::Text::utf16Length(kept)});
    }
    // Must run before the next line, which moves the string out of text.
    text_ = text ? text->string() : std::string();
    attributedText_ = std::move(text);
    contentChanged(true);
}

// ---- placeholder

std::optional<std::string> TextField::placeholder() const {
    if (!attributedPlaceholder_) return std::nullopt;
    return attributedPlaceholder_->string();
}

void TextField::setPlaceholder(std::optional<std::string> placeholder) {
    if (!placeholder) {
        setAttributedPlaceholder(std::nullopt);
        return;
    }
    setAttributedPlaceholder(gfx::AttributedString(
        *placeholder, gfx::TextAttributes{.font = font_, .foregroundColor = gfx::Color::placeholderText()}));
}

void TextField::setAttributedPlaceholder(std::optional<gfx::AttributedString> placeholder) {
    attributedPlaceholder_ = std::move(placeholder);
    contentChanged(true);
}

// ---- look

void TextField::setFont(const gfx::Font& font) {
    font_ = font;
    // Attributed text carries its own font, so the new one is written over its full length; plain
    // text picks it up from typingAttributes.
    if (attributedText_ && !attributedText_->empty()) {
        attributedText_->addAttribute(gfx::AttributeKey::font, font, {0, attributedText_->length()});
    }
    contentChanged(true);
}

void TextField::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    if (attributedText_ && !attributedText_->empty()) {
        attributedText_->addAttribute(gfx::AttributeKey::foregroundColor, color, {0, attributedText_->length()});
    }
    // Colour has no effect on the measured size, so the intrinsic size stays valid.
    contentChanged(false);
}

void TextField::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    contentChanged(false);
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    contentChanged(true);
}

void TextField::setSecureTextEntry(bool secure) {
    if (secure == secure_) return;
    secure_ = secure;
    contentChanged(true);
}

std::string TextField::displayedText() const {
    if (!secure_) return text_;
    std::string bullets;
    // One bullet stands for one whole character, not a byte or code point: an "e" with a combining
    // accent gives a single bullet. Offsets into the bullets therefore do not fit text_.
    const std::size_t count = foundation::Text::characterCount(text_);
    for (std::size_t i = 0; i < count; ++i) bullets += textFieldBullet;
    return bullets;
}

// Pass true whenever the intrinsic size could differ, which includes changes to accessories,
// border and editing state as well as to text and font.
void TextField::contentChanged(bool sizeMayChange) {
    if (sizeMayChange) invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

// ---- accessories

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    contentChanged(true);
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    // The caller may have moved the old view elsewhere since, and then it is no longer this
    // field's to remove.
    if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    // Before a shared_ptr owns the field, the view is only stored; layoutSubviews adds it later.
    if (leftView_ && !weak_from_this().expired()) addSubview(leftView_);
    contentChanged(true);
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    contentChanged(true);
}

void TextField::setRightView(std::shared_ptr<View> view) {
    // As with the left view, only a view that is still a subview here is taken out.
    if (rightView_ && rightView_->superview().get() == this) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_ && !weak_from_this().expired()) addSubview(rightView_);
    contentChanged(true);
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    contentChanged(true);
}

namespace {

// Takes the editing state as an argument so that contentRect can ask about a state the field is
// not in at the moment.
bool textFieldModeShows(TextFieldViewMode mode, bool editing) {
    switch (mode) {
        case TextFieldViewMode::never:
            return false;
        case TextFieldViewMode::whileEditing:
            return editing;
        case TextFieldViewMode::unlessEditing:
            return !editing;
        case TextFieldViewMode::always:
            return true;
    }
    return false;
}

// The view's frame counts only if both sides are positive. Otherwise each side prefers the
// intrinsic size: a 24 by 0 frame with an intrinsic size of 20 by 20 gives 20 by 20, and the 24 is
// used only if the intrinsic width is not positive.
gfx::Size textFieldAccessorySize(const View& view) {
    gfx::Size s = view.frame().size;
    if (s.width > 0 && s.height > 0) return s;
    gfx::Size intrinsic = view.intrinsicContentSize();
    return {intrinsic.width > 0 ? intrinsic.width : s.width, intrinsic.height > 0 ? intrinsic.height : s.height};
}

}  // namespace

bool TextField::shows(TextFieldViewMode mode) const {
    return textFieldModeShows(mode, editing_);
}

bool TextField::isClearButtonVisible() const {
    return shows(clearButtonMode_) && !text_.empty();
}

// ---- rectangles

gfx::EdgeInsets TextField::borderPadding() const {
    switch (borderStyle_) {
        case TextBorderStyle::none:
            return {};
        case TextBorderStyle::line:
        case TextBorderStyle::bezel:
            return {2, 2, 2, 2};
        case TextBorderStyle::roundedRect:
            return {4, 7, 4, 7};
    }
    return {};
}

gfx::Rect TextField::borderRect(const gfx::Rect& bounds) const {
    return bounds;
}

gfx::Rect TextField::leftViewRect(const gfx::Rect& bounds) const {
    if (!leftView_) return {bounds.origin, {0, 0}};
    gfx::Size s = textFieldAccessorySize(*leftView_);
    // Flush with the field's edge, ignoring the border padding, and centred vertically.
    return {bounds.minX(), bounds.midY() - s.height / 2, s.width, s.height};
}

gfx::Rect TextField::rightViewRect(const gfx::Rect& bounds) const {
    if (!rightView_) return {{bounds.maxX(), bounds.minY()}, {0, 0}};
    gfx::Size s = textFieldAccessorySize(*rightView_);
    return {bounds.maxX() - s.width, bounds.midY() - s.height / 2, s.width, s.height};
}

// Places the button to the left of the right view if that shows, else of the border padding. With
// no border and bounds of 200 by 40, the right edge is 200 - 6 = 194, so the button starts at x
// 175 and y 10.5. A visible right view 30 wide moves it to x 145.
gfx::Rect TextField::clearButtonRect(const gfx::Rect& bounds) const {
    double right = bounds.maxX() - borderPadding().right;
    if (rightView_ && shows(rightViewMode_)) right = rightViewRect(bounds).minX();
    right -= textFieldClearButtonMargin;
    return {right - textFieldClearButtonSide, bounds.midY() - textFieldClearButtonSide / 2, textFieldClearButtonSide,
            textFieldClearButtonSide};
}

// Starts from the padded bounds and lets each visible accessory narrow them. The max and min keep
// the padding where an accessory is narrower than it. With no border, 200 points of width, a left
// view of 30 and a clear button starting at 175, the text gets x 30 and width 145.
gfx::Rect TextField::contentRect(const gfx::Rect& bounds, bool editing) const {
    const gfx::EdgeInsets pad = borderPadding();
    double left = bounds.minX() + pad.left;
    double right = bounds.maxX() - pad.right;
    if (leftView_ && textFieldModeShows(leftViewMode_, editing)) left = std::max(left, leftViewRect(bounds).maxX());
    if (rightView_ && textFieldModeShows(rightViewMode_, editing)) {
        right = std::min(right, rightViewRect(bounds).minX());
    }
    if (textFieldModeShows(clearButtonMode_, editing) && !text_.empty()) {
        right = std::min(right, clearButtonRect(bounds).minX());
    }
    const double top = bounds.minY() + pad.top;
    // Accessories that meet or overlap leave a width of 0, for which textFieldDrawLine draws
    // nothing.
    return {left, top, std::max(0.0, right - left), std::max(0.0, bounds.maxY() - pad.bottom - top)};
}

gfx::Rect TextField::textRect(const gfx::Rect& bounds) const {
    return contentRect(bounds, false);
}

gfx::Rect TextField::editingRect(const gfx::Rect& bounds) const {
    return contentRect(bounds, true);
}

gfx::Rect TextField::placeholderRect(const gfx::Rect& bounds) const {
    return editing_ ? editingRect(bounds) : textRect(bounds);
}

// ---- first responder

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

bool TextField::becomeFirstResponder() {
    // A repeated call succeeds without asking the delegate or announcing the start again.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Delegate and target code runs below and may drop the last outside reference; this one keeps
    // the field alive until the notification is posted.
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    // Set only after both the delegate and the base class have agreed, and before the callbacks,
    // so that they see the field in its editing state.
    editing_ = true;
    contentChanged(true);  // accessories may show or hide
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::editingDidBegin);
    postAsTextField(textDidBeginEditingNotification, keep);
    return true;
}

bool TextField::canResignFirstResponder() const {
    // With no editing under way there is nothing to ask the delegate about.
    if (!editing_) return true;
    auto d = delegate();
    // The delegate gets the field to ask about; asking does not change it.
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

bool TextField::resignFirstResponder() {
    auto keep = weak_from_this().lock();
    if (!View::resignFirstResponder()) return false;
    // The flag is cleared by finishEditing, so if editing was already ended during the call above,
    // the end is not announced twice.
    if (editing_ && !isFirstResponder()) finishEditing();
    return true;
}

void TextField::finishEditing() {
    auto keep = weak_from_this().lock();
    // Cleared before the callbacks, which then see the layout rules of a field at rest. They run
    // in the same order as at the start: delegate, targets, notification.
    editing_ = false;
    contentChanged(true);
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::editingDidEnd);
    postAsTextField(textDidEndEditingNotification, keep);
}

void TextField::setEnabled(bool enabled) {
    // Editing ends while the field can still tell its targets.
    if (!enabled && isFirstResponder()) endEditing(true);
    Control::setEnabled(enabled);
}

// ---- key input

bool TextField::userEdit(foundation::TextRange range, const std::string& replacement) {
    // The range is in UTF-16 units of text_. Typing passes an empty range at the end, and deleting
    // passes an empty replacement. The result is false if the field is disabled, there is nothing
    // to do or the delegate refuses, and then no event is sent.
    if (!isEnabled()) return false;
    // The delegate is asked about what the field would keep: within the
    // room the rest of the text leaves.
    const std::size_t before = foundation::Text::utf16Length(text_);
    // Both ends are held inside the text: for 5 units and a range from 3 to 13, 5 - 3 = 2 units
    // are replaced.
    const std::size_t replaced = std::min(range.end(), before) - std::min(range.location, before);
    // The inner min stops the unsigned subtraction from wrapping if the remaining text already
    // fills the limit or exceeds it; the room is then 0.
    const std::size_t room = maximumLength - std::min(maximumLength, before - replaced);
    const std::string inserted = textFieldWithin(oneLineShownText(foundation::Text::repairingUTF8(replacement)), room);
    // Typing into a full field ends here, because its insertion was cut to nothing. A deletion
    // goes on, as its range is not empty.
    if (range.length == 0 && inserted.empty()) return false;
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldChangeCharactersIn(*this, range, inserted)) return false;

    // The delegate may have changed the text itself; keep the edit inside it.
    const std::size_t length = foundation::Text::utf16Length(text_);
    const std::size_t from = std::min(range.location, length);
    const std::size_t to = std::min(range.end(), length);
    // The range counts UTF-16 units while text_ is UTF-8, so the cut points are converted: after
    // one two-byte character, unit 1 is byte 2. An offset with no byte position falls back to the
    // end of the text.
    const std::size_t fromByte = foundation::Text::utf8OffsetOfUtf16(text_, from).value_or(text_.size());
    const std::size_t toByte = foundation::Text::utf8OffsetOfUtf16(text_, to).value_or(text_.size());

    if (attributedText_) {
        gfx::AttributedString updated = attributedText_->substring({0, from});
        // The insertion takes the field's current style, while the parts around it keep their own.
        updated.append(inserted, typingAttributes());
        updated.append(attributedText_->substring({to, attributedText_->length() - to}));
        attributedText_ = std::move(updated);
        // Read back from the result so that the plain and attributed strings cannot drift apart.
        text_ = attributedText_->string();
    } else {
        text_ = text_.substr(0, fromByte) + inserted + text_.substr(toByte);
    }
    contentChanged(true);
    sendActions(ControlEvent::editingChanged);
    postAsTextField(textDidChangeNotification, keep);
    return true;
}

void TextField::returnKey() {
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
    sendActions(ControlEvent::editingDidEndOnExit);
    // The field gives up first responder only if some target listens for this event. Without one,
    // the return key leaves editing on.
    if (any(allControlEvents() & ControlEvent::editingDidEndOnExit)) resignFirstResponder();
}

void TextField::insertText(const std::string& text) {
    if (!isEnabled() || text.empty()) return;
    auto keep = weak_from_this().lock();
    // Normalise CR LF and CR to one break each, then type piece by piece.
    std::string normalised;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // Skips the second half of a CR LF pair so that it does not count as two presses of
            // return.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            normalised.push_back('\n');
        } else {
            normalised.push_back(text[i]);
        }
    }
    std::size_t start = 0;
    // After a trailing break start equals the size; the search then finds nothing, the piece is
    // empty and the loop ends. "ab\ncd" types "ab", presses return and types "cd".
    while (start <= normalised.size()) {
        const std::size_t brk = normalised.find('\n', start);
        const std::string piece = normalised.substr(start, brk == std::string::npos ? std::string::npos : brk - start);
        // The end is measured anew for each piece, as the delegate or a target may have changed
        // the text after the one before.
        if (!piece.empty()) userEdit({foundation::Text::utf16Length(text_), 0}, piece);
        if (brk == std::string::npos) break;
        returnKey();
        start = brk + 1;
    }
}

void TextField::deleteBackward() {
    if (!isEnabled() || text_.empty()) return;
    const auto boundaries = foundation::Text::characterBoundaries(text_);
    // The last boundary is the end of the text, so the one before it starts the last character.
    // For "a" and a four-byte emoji the boundaries end in 1 and 5: the deletion starts at byte 1,
    // which is unit 1, and covers two units, never half a surrogate pair.
    const std::size_t lastStart = boundaries.size() >= 2 ? boundaries[boundaries.size() - 2] : 0;
    const std::size_t from = foundation::Text::utf16OffsetOfUtf8(text_, lastStart).value_or(0);
    const std::size_t length = foundation::Text::utf16Length(text_);
    userEdit({from, length - from}, "");
}

// One single edit, unlike insertText: line breaks in the pasted text do not act as the return key.
void TextField::paste(const std::string& text) {
    userEdit({foundation::Text::utf16Length(text_), 0}, text);
}

// Runs as an ordinary edit, so the delegate is asked through shouldChangeCharactersIn; the clear
// button asks textFieldShouldClear instead.
void TextField::clear() {
    if (text_.empty()) return;
    userEdit({0, foundation::Text::utf16Length(text_)}, "");
}

void TextField::clearFromButton() {
    if (!isEnabled() || text_.empty()) return;
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
    // Bypasses userEdit, so both forms of the text have to be emptied here and the same event and
    // notification sent by hand.
    text_.clear();
    attributedText_.reset();
    contentChanged(true);
    sendActions(ControlEvent::editingChanged);
    postAsTextField(textDidChangeNotification, keep);
}

// ---- touches

void TextField::endTracking(const Touch* touch, const Event* event) {
    Control::endTracking(touch, event);
    // A lift outside the field, or tracking that ends without a touch, neither clears nor starts
    // editing.
    if (!touch || !isTouchInside()) return;
    const gfx::Point p = touch->location(this);
    // Tested before focus, so a tap on the button clears the text without starting to edit.
    if (isClearButtonVisible() && clearButtonRect(bounds()).contains(p)) {
        clearFromButton();
        return;
    }
    if (!isFirstResponder()) becomeFirstResponder();
}

// ---- sizes

gfx::Size TextField::intrinsicContentSize() const {
    const gfx::EdgeInsets pad = borderPadding();
    double width = 0;
    if (!text_.empty()) {
        // A secure field is measured by its bullets, whose width differs from that of the hidden
        // text.
        gfx::AttributedString shown =
            secure_ ? gfx::AttributedString(displayedText(), typingAttributes()) : attributedText();
        width = gfx::TextLayout(shown).size().width;
    }
    if (attributedPlaceholder_ && !attributedPlaceholder_->empty()) {
        // The wider of text and placeholder counts, so the field does not shrink below its
        // placeholder once something short is typed.
        width = std::max(width, gfx::TextLayout(*attributedPlaceholder_).size().width);
    }
    width = textFieldCeil(width) + pad.horizontal();
    double height = textFieldCeil(font_.lineHeight()) + pad.vertical();
    if (leftView_ && shows(leftViewMode_)) {
        gfx::Size s = textFieldAccessorySize(*leftView_);
        width += s.width;
        height = std::max(height, s.height);
    }
    if (rightView_ && shows(rightViewMode_)) {
        gfx::Size s = textFieldAccessorySize(*rightView_);
        width += s.width;
        height = std::max(height, s.height);
    }
    // Adds 19 + 6 = 25 points: a text 80.2 wide with no border or side views asks for 81 + 25 =
    // 106.
    if (isClearButtonVisible()) width += textFieldClearButtonSide + textFieldClearButtonMargin;
    return {width, height};
}

// The offered size is ignored; the field asks for its intrinsic size whatever the room.
gfx::Size TextField::sizeThatFits(gfx::Size) const {
    return intrinsicContentSize();
}

void TextField::layoutSubviews() {
    Control::layoutSubviews();
    const gfx::Rect b = bounds();
    if (leftView_) {
        // Catches a view that was set before the field had an owner, or that has been moved away
        // since.
        if (leftView_->superview().get() != this) addSubview(leftView_);
        leftView_->setFrame(leftViewRect(b));
        // An accessory whose mode does not apply stays a subview and is only hidden.
        leftView_->setHidden(!shows(leftViewMode_));
    }
    if (rightView_) {
        if (rightView_->superview().get() != this) addSubview(rightView_);
        rightView_->setFrame(rightViewRect(b));
        rightView_->setHidden(!shows(rightViewMode_));
    }
}

// ---- drawing

namespace {

void textFieldDrawLine(gfx::Canvas& canvas, const gfx::AttributedString& text, const gfx::Rect& area,
                       const gfx::Rect& bounds, gfx::TextAlignment alignment, bool editing, gfx::Style style) {
    if (text.empty() || area.size.width <= 0) return;
    // While editing, the text is measured on one line and, too long for the
    // area, scrolled to its end. Otherwise it is laid out at the area's
    // width and cut with an ellipsis: only what fits before the ellipsis is
    // laid out.
    gfx::AttributedString line = text;
    // Alignment is left on purpose, since the code below works out x itself; an inner alignment
    // would shift the text a second time.
    const gfx::ParagraphStyle paragraph{
        .alignment = gfx::TextAlignment::left,
        .lineBreakMode = editing ? gfx::LineBreakMode::byClipping : gfx::LineBreakMode::byTruncatingTail};
    line.addAttribute(gfx::AttributeKey::paragraphStyle, paragraph, {0, line.length()});
    const gfx::TextLayout layout(
        line, gfx::TextLayoutOptions{.width = editing ? gfx::TextLayoutOptions{}.width : area.size.width,
                                     .maximumNumberOfLines = 1,
                                     .style = style});
    const double width = layout.size().width;
    double x = area.origin.x;
    if (width > area.size.width || layout.isTruncated()) {
        // Puts the end of the text at the right edge: for an area from 10 to 110 and a text 130
        // wide, x is -20 and the clip hides the first 30 points. When not editing, x stays at the
        // left so the start and the ellipsis show.
        if (editing) x = area.maxX() - width;
    } else if (alignment == gfx::TextAlignment::center) {
        x += (area.size.width - width) / 2;
    } else if (alignment == gfx::TextAlignment::right) {
        x += area.size.width - width;
    }
    const double y = area.origin.y + (area.size.height - layout.size().height) / 2;
    canvas.save();
    // Clips sideways to the text area but vertically to the whole field, so tall glyphs may reach
    // into the top and bottom padding.
    canvas.clipToRect({area.origin.x, bounds.origin.y, area.size.width, bounds.size.height});
    canvas.drawText(layout, {x, y});
    canvas.restore();
}

}  // namespace

void TextField::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const gfx::Style style = traitCollection().colorStyle();
    const gfx::Rect border = borderRect(b);
    switch (borderStyle_) {
        case TextBorderStyle::none:
            break;
        case TextBorderStyle::line:
            // A stroke is centred on its path, so insetting by half its width keeps all of it
            // inside the bounds. The rounded border does the same with 0.25 for its 0.5 point
            // line.
            canvas.strokePath(gfx::Path::rect(border.insetBy(0.5, 0.5)), gfx::Color::black(), textFieldStroke(1));
            break;
        case TextBorderStyle::bezel:
            canvas.strokePath(gfx::Path::rect(border.insetBy(0.5, 0.5)), gfx::Color::darkGray(), textFieldStroke(1));
            break;
        case TextBorderStyle::roundedRect: {
            gfx::Path path = gfx::Path::roundedRect(border.insetBy(0.25, 0.25), gfx::CornerRadii(5));
            canvas.fillPath(path, gfx::Color::systemBackground());
            canvas.strokePath(path, gfx::Color::fromWhite(0, 0.2), textFieldStroke(0.5));
            break;
        }
    }

    if (!text_.empty()) {
        gfx::AttributedString shown =
            secure_ ? gfx::AttributedString(displayedText(), typingAttributes()) : attributedText();
        textFieldDrawLine(canvas, shown, editing_ ? editingRect(b) : textRect(b), b, alignment_, editing_, style);
    } else if (attributedPlaceholder_) {
        // The placeholder takes the field's font and the placeholder colour
        // where it sets none.
        const gfx::TextAttributes base{.font = font_, .foregroundColor = gfx::Color::placeholderText()};
        const gfx::AttributedString shown = attributedPlaceholder_->withEachRun([&](gfx::TextAttributes& attributes) {
            gfx::TextAttributes merged = base;
            // The run's attributes are merged over the defaults, so whatever the run sets itself
            // wins.
            merged.merge(attributes);
            attributes = std::move(merged);
        });
        // Passes false for editing even while the field is being edited, so a long placeholder is
        // cut with an ellipsis and not scrolled to its end.
        textFieldDrawLine(canvas, shown, placeholderRect(b), b, alignment_, false, style);
    }

    if (isClearButtonVisible()) {
        const gfx::Rect r = clearButtonRect(b);
        canvas.fillPath(gfx::Path::ellipse(r), gfx::Color::systemGray().withAlphaComponent(0.7));
        // For the 19 point button this is 6.08, which leaves a cross about 6.84 points wide in the
        // middle of the disc.
        const double inset = r.size.width * 0.32;
        gfx::Path cross;
        cross.moveTo({r.minX() + inset, r.minY() + inset});
        cross.lineTo({r.maxX() - inset, r.maxY() - inset});
        cross.moveTo({r.maxX() - inset, r.minY() + inset});
        cross.lineTo({r.minX() + inset, r.maxY() - inset});
        canvas.strokePath(cross, gfx::Color::white(), textFieldStroke(1.5, gfx::LineCap::round));
    }
}

std::string TextField::description() const {
    std::string base = Control::description();
    // Drops the closing bracket of the base description so that the text or placeholder can go
    // inside it; this relies on the base ending in one.
    base.pop_back();
    // Uses the displayed text, so a secure field puts bullets in logs rather than what was typed.
    if (!text_.empty()) return base + "; text = '" + displayedText() + "'>";
    if (auto p = placeholder()) return base + "; placeholder = '" + *p + "'>";
    return base + ">";
}

}  // namespace ui
