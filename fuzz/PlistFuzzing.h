#pragma once

// What the property-list harnesses share: value comparison, the round trip
// every value the reader takes must survive, a reader of the fuzzer's bytes
// as choices, and the size of a value as the reader's bounds count it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Harness.h"
#include "foundation/Error.h"
#include "foundation/PropertyList.h"
#include "foundation/Value.h"

namespace fuzz::plist {

using foundation::PropertyList;
using foundation::Value;

// Value equality where NaN equals NaN and, for a list that went through the
// XML form, dates within a second. Property lists nest at most 255 levels.
inline bool sameValue(const Value& a, const Value& b, bool wholeSeconds) {
    if (a.type() != b.type()) return false;
    if (a.type() == Value::Type::real) {
        const double x = *a.doubleValue(), y = *b.doubleValue();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (wholeSeconds && a.type() == Value::Type::date) {
        return std::fabs(a.dateValue()->timeIntervalSinceReferenceDate() -
                         b.dateValue()->timeIntervalSinceReferenceDate()) < 1.0;
    }
    if (const auto* array = a.arrayValue()) {
        const auto& other = *b.arrayValue();
        if (array->size() != other.size()) return false;
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (!sameValue((*array)[i], other[i], wholeSeconds)) return false;
        }
        return true;
    }
    if (const auto* dictionary = a.dictionaryValue()) {
        const auto& other = *b.dictionaryValue();
        if (dictionary->size() != other.size()) return false;
        for (auto it = dictionary->begin(), jt = other.begin(); it != dictionary->end(); ++it, ++jt) {
            if (it->first != jt->first || !sameValue(it->second, jt->second, wholeSeconds)) return false;
        }
        return true;
    }
    return a == b;
}

// Whatever the reader takes, the writer writes in both forms, reading that
// back gives the same value, and the XML form writes back the same bytes.
inline void checkRoundTrip(const Value& value) {
    for (auto format : {PropertyList::Format::binary, PropertyList::Format::xml}) {
        const bool xml = format == PropertyList::Format::xml;
        std::string written;
        try {
            written = PropertyList::serialize(value, format);
        } catch (const foundation::Error&) {
            check(false, "what the reader accepts, the writer writes");
        }
        const Value reread = PropertyList::parse(written);
        check(sameValue(reread, value, xml), "a written property list reads back as the value written");
        if (xml) check(PropertyList::serialize(reread, format) == written, "an XML property list writes back as read");
    }
}

// The fuzzer's bytes read as a stream of choices; past the end every
// choice is the first one, so any input describes a finite list.
class Choices {
public:
    Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // A number below `bound` (at least 1), from as many bytes as it needs.
    std::uint64_t below(std::uint64_t bound) {
        std::uint64_t value = 0;
        for (std::uint64_t range = 1; range < bound && range <= (~std::uint64_t{0} >> 8); range <<= 8) {
            value = (value << 8) | byte();
        }
        return bound <= 1 ? 0 : value % bound;
    }
    bool chance(unsigned outOf) { return byte() % outOf == 0; }
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A value's size as the reader's bounds count it: containers nested
// (a scalar 0, an empty container 1, a container one more than its deepest
// item), objects (each item, and each dictionary key), and bytes of text,
// keys and data.
struct Extent {
    int levels = 0;
    std::uint64_t objects = 0;
    std::uint64_t bytes = 0;
};

inline Extent extentOf(const Value& value) {
    Extent extent;
    extent.objects = 1;
    if (const auto* array = value.arrayValue()) {
        extent.levels = 1;
        for (const auto& item : *array) {
            const Extent inner = extentOf(item);
            extent.levels = std::max(extent.levels, inner.levels + 1);
            extent.objects += inner.objects;
            extent.bytes += inner.bytes;
        }
    } else if (const auto* dictionary = value.dictionaryValue()) {
        extent.levels = 1;
        for (const auto& [key, item] : *dictionary) {
            const Extent inner = extentOf(item);
            extent.levels = std::max(extent.levels, inner.levels + 1);
            extent.objects += inner.objects + 1;
            extent.bytes += inner.bytes + key.size();
        }
    } else if (const auto* text = value.stringValue()) {
        extent.bytes = text->size();
    } else if (const auto* data = value.dataValue()) {
        extent.bytes = data->size();
    }
    return extent;
}

}  // namespace fuzz::plist
