/*
 * Composes a label's attributed text from a picture attachment and plain strings, replacing what
 * the label showed before.
 */
#include "ViewContrller/CDD/UILabel+Attachment.h"
#include "gfx/AttributedString.h"

namespace qev::UILabel {

namespace {

gfx::AttributedString attachment(const std::optional<gfx::Image>& image) {
    // The attachment is made even without a picture, so callers can append to it without a special
    // case.
    return gfx::AttributedString::withAttachment(gfx::TextAttachment{image.value_or(gfx::Image()), gfx::Rect{}});
}

}  // namespace

void addLeading(ui::Label& label, const std::optional<gfx::Image>& image, const std::string& text) {
    gfx::AttributedString full = attachment(image);
    full.append(gfx::AttributedString(text));
    label.setAttributedText(full);
}

void addTrailing(ui::Label& label, const std::optional<gfx::Image>& image, const std::string& text) {
    gfx::AttributedString full(text);
    full.append(attachment(image));
    label.setAttributedText(full);
}

void addLeading2Text(ui::Label& label, const std::optional<gfx::Image>& image, const std::string& text,
                     const std::string& subText) {
    addLeading(label, image, text);
    // Reads back what addLeading() has just set and extends it, so the picture-then-text order is
    // decided in one place.
    gfx::AttributedString full = label.attributedText().value_or(gfx::AttributedString());
    full.append(gfx::AttributedString(subText));
    label.setAttributedText(full);
}

}  // namespace qev::UILabel
