// The reader against the writer: the fuzzer's bytes choose a value tree
// (every kind of value, numbers at their edges and any bits, dates with
// fractions and out of range, text mixing ASCII, CJK, astral characters,
// markup characters, carriage returns and characters no XML list can
// carry, data of every length the binary form's markers tell apart, equal
// values repeated so the binary writer shares them, nesting in runs up to
// past the depth bound), libplist's writer writes it in both forms, and
// the reader reads it back.
//
// What must hold: a tree the writer refuses is one the rules refuse (and
// the refusal names why); a tree it writes reads back as the same tree
// from both forms (the XML form keeps dates to the second), whole and
// entry by entry with nothing left out.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Harness.h"
#include "PlistFuzzing.h"
#include "foundation/Data.h"
#include "foundation/Date.h"
#include "foundation/Error.h"
#include "foundation/PropertyList.h"

namespace plist_roundtrip_fuzz {

using foundation::PropertyList;
using foundation::Value;
using fuzz::plist::Choices;

// Pieces of text: most of them any list holds, the last ones none does.
constexpr const char* kTextPieces[] = {
    "a",   "Kim",         " ",        "\t",           "\n",     "\r",           "\r\n",         "&",    "<",    ">",
    "]]>", "\"'",         "\u00E9",   "\uD55C\uAE00", "\u20AC", "\U0001F600",   "\uFFFD",       "?>",   "<!--", "\x7F",
    "=",   "<a b=\"c\">", "\xC2\x80", "\x01",         "\x1F",   "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\x0B",
};
constexpr std::size_t kHeldTextPieces = 23;

class TreeBuilder {
public:
    explicit TreeBuilder(Choices& choices) : in_(choices) {}

    Value value(int depth) {
        if (depth < 300 && in_.chance(12)) return run(depth);
        switch (in_.below(12)) {
            case 0:
                return Value(in_.chance(2));
            case 1:
                return integer();
            case 2:
                return real();
            case 3:
                return date();
            case 4:
                return data();
            case 5:
            case 6:
                return text();
            case 7:
                // The last scalar again: the binary writer shares equal ones.
                return last_;
            case 8:
            case 9:
                return depth < 300 ? array(depth) : Value(true);
            default:
                return depth < 300 ? dictionary(depth) : Value(false);
        }
    }

private:
    Value remembered(Value value) {
        last_ = value;
        return value;
    }

    Value integer() {
        static constexpr std::int64_t kEdges[] = {
            0,     1,    -1,         127,           128,          255,          256,       65535,
            65536, -129, 2147483647, -2147483648LL, 4294967295LL, 4294967296LL, INT64_MAX, INT64_MIN};
        if (in_.chance(2)) return remembered(Value(in_.pick(kEdges)));
        return remembered(Value(static_cast<std::int64_t>(in_.below(~std::uint64_t{0}))));
    }

    Value real() {
        const std::uint64_t bits = in_.below(~std::uint64_t{0});
        double value = 0;
        if (in_.chance(2)) {
            value = static_cast<double>(static_cast<std::int32_t>(bits)) / 16;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        return remembered(Value(value));
    }

    Value date() {
        double seconds = 0;
        switch (in_.below(4)) {
            case 0:  // whole seconds near now
                seconds = static_cast<double>(static_cast<std::int32_t>(in_.below(std::uint64_t{1} << 32)));
                break;
            case 1:  // with a fraction
                seconds = static_cast<double>(static_cast<std::int32_t>(in_.below(std::uint64_t{1} << 32))) +
                          static_cast<double>(in_.below(1024)) / 1024;
                break;
            case 2: {  // the edges of the range, and past them
                static constexpr double kEdges[] = {
                    -63113904000.0, -63113904001.0, 252423993599.0, 252423993600.0, -0.5, 0.0, -978307200.0, 1e300};
                seconds = in_.pick(kEdges);
                break;
            }
            default: {
                const std::uint64_t bits = in_.below(~std::uint64_t{0});
                std::memcpy(&seconds, &bits, sizeof seconds);
                break;
            }
        }
        return remembered(Value(foundation::Date::fromTimeIntervalSinceReferenceDate(seconds)));
    }

    Value data() {
        static constexpr std::size_t kLengths[] = {0, 1, 2, 3, 14, 15, 16, 255, 256, 300};
        std::vector<std::uint8_t> bytes(in_.chance(2) ? in_.pick(kLengths) : in_.below(40));
        const std::uint8_t fill = in_.byte();
        for (auto& byte : bytes) byte = in_.chance(4) ? in_.byte() : fill;
        return remembered(Value(foundation::Data(std::move(bytes))));
    }

    std::string textOf(bool heldOnly) {
        std::string out;
        const unsigned pieces = in_.chance(8) ? in_.below(300) : in_.below(6);
        for (unsigned i = 0; i < pieces; ++i) {
            const bool odd = !heldOnly && in_.chance(32);
            out += kTextPieces[odd ? kHeldTextPieces + in_.below(std::size(kTextPieces) - kHeldTextPieces)
                                   : in_.below(kHeldTextPieces)];
        }
        return out;
    }

    Value text() { return remembered(Value(textOf(false))); }

    Value run(int depth) {
        const int count = 1 + static_cast<int>(in_.chance(4) ? 240 + in_.below(20) : in_.below(8));
        Value inner = value(depth + count);
        for (int i = 0; i < count; ++i) {
            Value::Array around;
            around.push_back(std::move(inner));
            inner = Value(std::move(around));
        }
        return inner;
    }

    Value array(int depth) {
        Value::Array items;
        for (unsigned i = 0, n = in_.below(6); i < n; ++i) items.push_back(value(depth + 1));
        return Value(std::move(items));
    }

    Value dictionary(int depth) {
        Value::Dictionary entries;
        for (unsigned i = 0, n = in_.below(6); i < n; ++i) {
            std::string key = in_.chance(2) ? "k" + std::to_string(in_.below(8)) : textOf(in_.chance(4) == false);
            entries.insert_or_assign(std::move(key), value(depth + 1));
        }
        return Value(std::move(entries));
    }

    Choices& in_;
    Value last_ = Value("shared");
};

}  // namespace plist_roundtrip_fuzz

QEV_FUZZ_HARNESS(plist_roundtrip) {
    using namespace plist_roundtrip_fuzz;
    fuzz::silenceLogger();
    Choices choices(data, size);
    const bool topDictionary = choices.chance(2);
    TreeBuilder builder(choices);
    Value tree = builder.value(1);
    if (topDictionary && !tree.dictionaryValue()) tree = Value(Value::Dictionary{{"top", tree}});

    const auto refusal = PropertyList::refusal(tree);
    for (auto format : {PropertyList::Format::binary, PropertyList::Format::xml}) {
        const bool xml = format == PropertyList::Format::xml;
        std::string written;
        try {
            written = PropertyList::serialize(tree, format);
        } catch (const foundation::Error& e) {
            fuzz::check(refusal.has_value(), "the writer refuses only what the rules refuse");
            fuzz::check(!e.localizedDescription().empty(), "a refusal says why");
            continue;
        }
        fuzz::check(!refusal, "the writer writes nothing the rules refuse");
        Value read;
        try {
            read = PropertyList::parse(written);
        } catch (const foundation::Error&) {
            fuzz::check(false, "what libplist's writer wrote, the reader reads");
        }
        fuzz::check(fuzz::plist::sameValue(read, tree, xml), "a written tree reads back as the same tree");
        if (tree.dictionaryValue()) {
            std::vector<PropertyList::RefusedEntry> refused;
            const Value entries = PropertyList::parse(written, refused);
            fuzz::check(refused.empty() && fuzz::plist::sameValue(entries, tree, xml),
                        "entry by entry, a written tree leaves nothing out");
        }
    }
}
