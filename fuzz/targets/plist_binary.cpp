// Binary property lists built from the fuzzer's choices: a table of objects
// (every kind, its length written in the marker or as an integer of 1, 2, 4,
// 8 or 16 bytes or of a width no reader takes), references between them
// that may share an object, loop, or point past the table, and offsets and
// references of 1 to 16 bytes, or none. Each list is consistent except
// where a choice makes it odd, which random bytes seldom reach.
//
// What must hold: the reader reads the list or refuses it with
// foundation::Error; a value read survives the round trip; and the reader,
// run again with small bounds of the fuzzer's choosing, lets through only
// lists whose value stays within those bounds, so a way around a bound
// shows up on a list of a few hundred bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Harness.h"
#include "PlistFuzzing.h"
#include "foundation/Error.h"
#include "foundation/PlistBinaryReader.h"
#include "foundation/PropertyList.h"

namespace plist_binary_fuzz {

using foundation::PropertyList;
using foundation::Value;
using fuzz::plist::Choices;

// Widths offsets, references and lengths are written with: mostly those
// the writers use, sometimes one no reader takes.
constexpr int kWidths[] = {1, 1, 1, 2, 2, 4, 8, 16, 3, 5, 9, 0, 1, 2, 1, 2};

std::string bigEndian(std::uint64_t value, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>(i >= 8 ? 0 : (value >> (8 * i)) & 0xFF);
    return out;
}

class ListWriter {
public:
    explicit ListWriter(Choices& choices) : in_(choices) {
        offsetSize_ = in_.pick(kWidths);
        refSize_ = in_.pick(kWidths);
        // Enough objects for nesting past the reader's bound now and then.
        count_ = 1 + static_cast<std::size_t>(in_.chance(8) ? in_.below(600) : in_.below(24));
    }

    std::string write() {
        std::string out = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (std::size_t i = 0; i < count_; ++i) {
            offsets.push_back(out.size());
            out += object(i);
            written_ = out.size();
        }
        const std::uint64_t tableOffset = out.size();
        for (std::uint64_t offset : offsets) out += bigEndian(offset, offsetSize_);
        std::uint64_t count = offsets.size();
        if (in_.chance(32)) count += in_.below(4) - 1;  // a count the table does not hold
        const std::uint64_t top = in_.chance(16) ? in_.below(count_ + 1) : 0;
        out += std::string(6, '\0');
        out += static_cast<char>(offsetSize_);
        out += static_cast<char>(refSize_);
        return out + bigEndian(count, 8) + bigEndian(top, 8) + bigEndian(tableOffset, 8);
    }

private:
    // Lists stay within the 64 KB the other harnesses' inputs are held to:
    // what a list costs to read grows with its size.
    static constexpr std::size_t kBudget = 65536;
    std::uint64_t room(std::uint64_t unit) const {
        return (kBudget - std::min(kBudget, written_)) / std::max<std::uint64_t>(unit, 1);
    }

    // A reference from object `from`: most often to a later object, so the
    // list is a tree; sometimes to one already referred to (shared), to any
    // object (a loop), or past the table.
    std::string reference(std::size_t from) {
        std::uint64_t target = 0;
        switch (in_.below(8)) {
            case 0:
                target = in_.below(count_);
                break;
            case 1:
                target = count_ + in_.below(4);
                break;
            case 2:
            case 3:
                target = from + 1;
                break;
            default:
                target = from + 1 + in_.below(count_ > from + 1 ? count_ - from - 1 : 1);
                break;
        }
        return bigEndian(target, refSize_);
    }

    // A marker for `kind` and `length`: in the marker when it fits, or as an
    // integer of the chosen width, or of a width no reader takes.
    std::string header(unsigned kind, std::uint64_t length) {
        const unsigned form = in_.below(8);
        if (form < 5 && length < 15) return std::string(1, static_cast<char>(kind << 4 | length));
        std::string out(1, static_cast<char>(kind << 4 | 0xF));
        if (form == 7) {
            const unsigned exponent = in_.below(8);  // 1 to 128 bytes; a marker of another kind
            const int width = 1 << exponent;
            out += static_cast<char>((in_.chance(8) ? 0x20 : 0x10) | exponent);
            return out + bigEndian(length, width);
        }
        static constexpr int kExponents[] = {0, 1, 2, 3, 4};
        int exponent = in_.pick(kExponents);
        while (exponent < 3 && length >= (std::uint64_t{1} << (8 << exponent))) ++exponent;
        out += static_cast<char>(0x10 | exponent);
        return out + bigEndian(length, 1 << exponent);
    }

    std::uint64_t length(std::uint64_t unit) {
        static constexpr std::uint64_t kLong[] = {15, 255, 256, 1024, 4096, 32768, 65535};
        return std::min(in_.chance(4) ? in_.pick(kLong) : in_.below(16), room(unit));
    }

    std::string text(bool utf16, std::uint64_t units) {
        // Units that read plainly, and those a reader might read as others.
        static constexpr std::uint16_t kUnits[] = {'a',    'b',    'k',    'e',    0xE9, 0x20AC, 0,   0xD83D,
                                                   0xDE00, 0xD800, 0xDC00, 0xFFFF, 0x80, 0xFF,   '"', '\\'};
        std::string out;
        const bool repeated = units > 32;
        const std::uint16_t fill = in_.pick(kUnits);
        for (std::uint64_t i = 0; i < units; ++i) {
            const std::uint16_t unit = repeated ? fill : in_.pick(kUnits);
            out += utf16 ? bigEndian(unit, 2) : std::string(1, static_cast<char>(unit & 0xFF));
        }
        return out;
    }

    std::string object(std::size_t index) {
        using namespace std::string_literals;
        switch (in_.below(16)) {
            case 0:
                return in_.chance(8) ? std::string(1, static_cast<char>(in_.byte() & 0x0F))
                                     : (in_.chance(2) ? "\x08"s : "\x09"s);
            case 1:
            case 2: {  // an integer of 1 to 16 bytes (or a wider marker)
                const unsigned exponent = in_.chance(8) ? in_.below(16) : in_.below(5);
                const int width = exponent > 4 ? 1 : 1 << exponent;
                std::string out(1, static_cast<char>(0x10 | exponent));
                const bool negative = in_.chance(4);
                for (int i = 0; i < width; ++i) {
                    const bool high = width == 16 && i < 8;
                    out += static_cast<char>(high && !in_.chance(16) ? (negative ? 0xFF : 0) : in_.byte());
                }
                return out;
            }
            case 3: {  // a real of 4 or 8 bytes, or another width
                const unsigned exponent = in_.chance(8) ? in_.below(16) : 2 + in_.below(2);
                std::string out(1, static_cast<char>(0x20 | exponent));
                for (int i = 0; i < (exponent < 5 ? 1 << exponent : 1); ++i) out += static_cast<char>(in_.byte());
                return out;
            }
            case 4: {  // a date: seconds as whole numbers near now, or any double
                std::string out = "\x33";
                double seconds = static_cast<double>(static_cast<std::int32_t>(in_.below(std::uint64_t{1} << 32)));
                std::uint64_t bits = 0;
                if (in_.chance(4)) {
                    bits = in_.below(~std::uint64_t{0});
                } else {
                    std::memcpy(&bits, &seconds, sizeof bits);
                }
                return out + bigEndian(bits, 8);
            }
            case 5: {  // data
                const std::uint64_t size = length(1);
                std::string out = header(0x4, size);
                return out + std::string(static_cast<std::size_t>(size), static_cast<char>(in_.byte()));
            }
            case 6:
            case 7: {  // ASCII text
                const std::uint64_t units = length(1);
                return header(0x5, units) + text(false, units);
            }
            case 8:
            case 9: {  // UTF-16 text
                const std::uint64_t units = length(2);
                return header(0x6, units) + text(true, units);
            }
            case 10: {  // a UID of 1 to 16 bytes
                const unsigned low = in_.below(16);
                std::string out(1, static_cast<char>(0x80 | low));
                for (unsigned i = 0; i <= low; ++i) out += static_cast<char>(in_.byte());
                return out;
            }
            case 11:
                return std::string(1, static_cast<char>(in_.byte()));  // any marker
            case 12:
            case 13:
            case 14: {  // an array (now and then a set)
                const std::uint64_t items = std::min(in_.chance(8) ? in_.below(4096) : in_.below(5),
                                                     room(static_cast<std::uint64_t>(refSize_)));
                std::string out = header(in_.chance(8) ? 0xC : 0xA, items);
                if (items > 4) {  // many references to a few objects
                    const std::string one = reference(index);
                    for (std::uint64_t i = 0; i < items; ++i) out += one;
                    return out;
                }
                for (std::uint64_t i = 0; i < items; ++i) out += reference(index);
                return out;
            }
            default: {  // a dictionary: its keys' references, then its values'
                const std::uint64_t entries = in_.below(5);
                std::string out = header(0xD, entries);
                for (std::uint64_t i = 0; i < 2 * entries; ++i) out += reference(index);
                return out;
            }
        }
    }

    Choices& in_;
    int offsetSize_ = 1;
    int refSize_ = 1;
    std::size_t count_ = 1;
    std::size_t written_ = 0;
};

}  // namespace plist_binary_fuzz

QEV_FUZZ_HARNESS(plist_binary) {
    using namespace plist_binary_fuzz;
    fuzz::silenceLogger();
    Choices choices(data, size);
    const foundation::plist::Bounds small{1 + static_cast<int>(choices.below(6)), 1 + choices.below(64),
                                          choices.below(512)};
    const std::string list = ListWriter(choices).write();

    Value value;
    try {
        value = PropertyList::parse(list);
    } catch (const foundation::Error&) {
        return;
    }
    fuzz::plist::checkRoundTrip(value);
    Value bounded;
    try {
        bounded = foundation::plist::readBinary(list, small, false).value;
    } catch (const foundation::Error&) {
        return;
    }
    fuzz::check(fuzz::plist::sameValue(bounded, value, false), "the bounds change no value they let through");
    const auto extent = fuzz::plist::extentOf(value);
    fuzz::check(extent.levels <= small.depth, "a list the reader's depth bound lets through nests within it");
    fuzz::check(extent.objects <= small.objects, "a list the reader's object bound lets through has that many objects");
    fuzz::check(extent.bytes <= small.bytes, "a list the reader's byte bound lets through has that many bytes");
}
