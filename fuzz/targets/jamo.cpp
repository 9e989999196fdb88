// Hangul decomposition of any text, and the deletion test between two
// inputs (the text split at its first NUL byte).
#include "Util/Jamo.h"

#include <string>

#include "Harness.h"

QEV_FUZZ_HARNESS(jamo) {
    const auto text = fuzz::text(data, size);
    qev::Jamo::getJamo(text);
    qev::Jamo::getCho(text);
    qev::Jamo::getDanmo(text);
    const auto split = text.find('\0');
    const auto before = qev::Jamo::getJamoList(text.substr(0, split));
    const auto after = qev::Jamo::getJamoList(split == std::string_view::npos ? text : text.substr(split + 1));
    qev::Jamo::isDanmoDelete(before, after);
}
