// What the number fields keep of any text typed or pasted into them: the
// first byte picks a limit (0 to 19), the rest is the text. A field only
// ever holds valid UTF-8, so the text is repaired first, except for the
// digit reading, which takes any bytes.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "Harness.h"
#include "Util/FieldText.h"
#include "Util/Format/PhoneFormat.h"
#include "foundation/Text.h"

namespace {

using foundation::Text;
using qev::FieldText::digits;

constexpr std::size_t phoneLimit = 13;

bool onlyDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool startsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

}  // namespace

QEV_FUZZ_HARNESS(fields) {
    if (size < 1) return;
    const std::size_t limit = data[0] % 20;
    const std::string_view raw = fuzz::text(data + 1, size - 1);

    // Digits only, in the input's order, none made up: read again they stay
    // as they are, and the input's own ASCII digits are among them.
    const std::string all = digits(raw);
    fuzz::check(onlyDigits(all), "digits gives ASCII digits only");
    fuzz::check(digits(all) == all, "digits read again stay the same");
    fuzz::check(all.size() >= static_cast<std::size_t>(
                                  std::count_if(raw.begin(), raw.end(), [](char c) { return c >= '0' && c <= '9'; })),
                "no ASCII digit of the input is dropped");
    const std::string cut = digits(raw, limit);
    fuzz::check(cut.size() == std::min(limit, all.size()) && startsWith(all, cut),
                "a digit field keeps the first digits up to its limit");
    fuzz::check(qev::FieldText::isDigits(cut, cut.size()), "what a digit field keeps passes the digit check");

    // A cut by characters keeps a prefix of whole characters.
    const std::string text = Text::repairingUTF8(raw);
    const std::string head = qev::FieldText::prefix(text, limit);
    fuzz::check(startsWith(text, head), "the cut text is a prefix of the text");
    const auto bounds = Text::characterBoundaries(text);
    fuzz::check(std::find(bounds.begin(), bounds.end(), head.size()) != bounds.end(),
                "the cut ends between two characters");
    fuzz::check(Text::characterCount(head) == std::min(limit, Text::characterCount(text)),
                "the cut keeps up to the limit");

    // The phone field: what it shows for the text, and the same digits
    // typed one by one, pasted at once or shown again.
    qev::PhoneFormat format(" ");
    const std::string shown = qev::FieldText::phoneText(format, text, phoneLimit);
    fuzz::check(Text::characterCount(shown) <= phoneLimit, "the phone field holds at most 13 characters");
    fuzz::check(std::all_of(shown.begin(), shown.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); }),
                "the phone field holds digits and blanks only");
    fuzz::check(startsWith(all, digits(shown)), "the phone field keeps the text's first digits");
    const std::string kept = digits(shown);
    if (kept.size() < all.size()) {
        fuzz::check(qev::FieldText::phoneText(format, shown + all[kept.size()], phoneLimit) == shown,
                    "a digit is left out only when the field cannot take it");
    }
    fuzz::check(qev::FieldText::phoneText(format, shown, phoneLimit) == shown, "the grouping is stable");
    std::string typed;
    for (const char digit : all) {
        std::string next = qev::FieldText::phoneText(format, typed + digit, phoneLimit);
        if (next == typed) break;  // full: every later key is cut off too
        typed = std::move(next);
    }
    fuzz::check(typed == shown, "a pasted number shows as the same number typed");
}
