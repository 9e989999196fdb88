// Property lists as Info.plist, user defaults and compiled tables hold them:
// whatever is read writes back whole, or is refused as a whole. The binary
// form gives back the very values read; the XML form (whole-second dates)
// writes the same bytes again.
#include <cmath>
#include <string>

#include "Harness.h"
#include "foundation/Error.h"
#include "foundation/PropertyList.h"

namespace {

using foundation::Value;

// Value equality where NaN equals NaN. Property lists nest at most 256 levels.
bool sameValue(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    if (a.type() == Value::Type::real) {
        const double x = *a.doubleValue(), y = *b.doubleValue();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (const auto* array = a.arrayValue()) {
        const auto& other = *b.arrayValue();
        if (array->size() != other.size()) return false;
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (!sameValue((*array)[i], other[i])) return false;
        }
        return true;
    }
    if (const auto* dictionary = a.dictionaryValue()) {
        const auto& other = *b.dictionaryValue();
        if (dictionary->size() != other.size()) return false;
        for (auto it = dictionary->begin(), jt = other.begin(); it != dictionary->end(); ++it, ++jt) {
            if (it->first != jt->first || !sameValue(it->second, jt->second)) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace

QEV_FUZZ_HARNESS(plist) {
    using foundation::PropertyList;
    Value value;
    try {
        value = PropertyList::parse(fuzz::text(data, size));
    } catch (const foundation::Error&) {
        return;
    }
    for (auto format : {PropertyList::Format::binary, PropertyList::Format::xml}) {
        std::string written;
        try {
            written = PropertyList::serialize(value, format);
        } catch (const foundation::Error&) {
            continue;  // refused as a whole (text with U+0000, a date out of range): nothing written
        }
        const Value reread = PropertyList::parse(written);
        if (format == PropertyList::Format::binary) {
            // Values, not bytes: libplist's binary writer shares equal
            // objects by a hash that may differ between two equal lists.
            fuzz::check(sameValue(reread, value), "a binary property list gives back the values written");
        } else {
            fuzz::check(PropertyList::serialize(reread, format) == written, "an XML property list writes back as read");
        }
    }
}
