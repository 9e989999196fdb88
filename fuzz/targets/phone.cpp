// A telephone field while it is typed into and deleted from: the input's
// characters are typed one by one, and DEL (0x7F) deletes the field's last
// character, as the keyboard does.
#include <string>

#include "Harness.h"
#include "Util/Format/PhoneFormat.h"
#include "foundation/Text.h"

QEV_FUZZ_HARNESS(phone) {
    using foundation::Text;
    if (size < 1) return;
    qev::PhoneFormat format(data[0] % 2 == 0 ? " " : "-");
    // A field only ever holds valid UTF-8.
    const std::string typed = Text::repairingUTF8(fuzz::text(data + 1, size - 1));
    const auto boundaries = Text::characterBoundaries(typed);
    std::string field;
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        const std::string_view character(typed.data() + boundaries[i], boundaries[i + 1] - boundaries[i]);
        if (character == "\x7f") {
            const auto inField = Text::characterBoundaries(field);
            if (inField.size() > 1) field.resize(inField[inField.size() - 2]);
        } else {
            field += character;
        }
        field = format.addCharacter(field);
        fuzz::check(Text::isValidUTF8(field), "the grouped number is valid text");
        format.getDigitsWithouthCharacter();
    }
}
