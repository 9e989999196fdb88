#include "gfx/PreparedText.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

namespace gfx {

namespace {

constexpr std::string_view zeroWidthSpace = "\u200B";
constexpr std::string_view wordJoiner = "\u2060";
constexpr std::string_view zeroWidthJoiner = "\u200D";
// One stands in for the other in place.
static_assert(zeroWidthJoiner.size() == wordJoiner.size());
constexpr std::string_view graphemeJoiner = "\u034F";

// What the scan needs to know of one code point.
struct CodePoint {
    UChar32 value = 0;
    int clusterBreak = U_GCB_OTHER;
    int lineBreak = U_LB_UNKNOWN;
    bool ignorable = false;
    // Letters, digits and ideographs: between two of these nothing but the
    // ideographic rules allows a break, so putting a break or a joiner there
    // changes no other rule (no line starts with a closing mark).
    bool letter = false;
    bool hangul = false;

    CodePoint() = default;
    explicit CodePoint(UChar32 c) : value(c) {
        if (c < 0) return;
        clusterBreak = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
        lineBreak = u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
        ignorable = u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
        switch (lineBreak) {
            case U_LB_H2:
            case U_LB_H3:
            case U_LB_JL:
            case U_LB_JV:
            case U_LB_JT:
                letter = true;
                hangul = true;
                break;
            case U_LB_ALPHABETIC:
            case U_LB_HEBREW_LETTER:
            case U_LB_AMBIGUOUS:
            case U_LB_NUMERIC:
            case U_LB_IDEOGRAPHIC: {
                letter = true;
                UErrorCode error = U_ZERO_ERROR;
                hangul = uscript_getScript(c, &error) == USCRIPT_HANGUL && U_SUCCESS(error);
                break;
            }
            default:
                break;
        }
    }

    // Text is mostly ASCII: its code points are looked up once.
    static CodePoint of(UChar32 c) {
        static const auto ascii = [] {
            std::array<CodePoint, 128> table;
            for (UChar32 i = 0; i < 128; ++i) table[static_cast<std::size_t>(i)] = CodePoint(i);
            return table;
        }();
        return c >= 0 && c < 128 ? ascii[static_cast<std::size_t>(c)] : CodePoint(c);
    }

    // Marks, U+200D and the other characters that extend the cluster before
    // them: what the shaper attaches to a base.
    bool continues() const {
        return clusterBreak == U_GCB_EXTEND || clusterBreak == U_GCB_ZWJ || clusterBreak == U_GCB_SPACING_MARK;
    }
    // Where a line may break anyway: the count of characters without a
    // break starts again after it.
    bool breaks() const {
        return value == '\t' || lineBreak == U_LB_SPACE || lineBreak == U_LB_MANDATORY_BREAK ||
               lineBreak == U_LB_CARRIAGE_RETURN || lineBreak == U_LB_LINE_FEED || lineBreak == U_LB_NEXT_LINE ||
               lineBreak == U_LB_ZWSPACE;
    }
};

// Whether the zero-width joiner that ends just before `at` follows a
// pictograph and nothing but extending marks.
bool joinerFollowsPictograph(const std::uint8_t* bytes, std::int32_t at) {
    std::int32_t i = at;
    UChar32 value = 0;
    U8_PREV(bytes, 0, i, value);  // the joiner
    while (i > 0) {
        U8_PREV(bytes, 0, i, value);
        if (u_hasBinaryProperty(value, UCHAR_EXTENDED_PICTOGRAPHIC)) return true;
        if (u_getIntPropertyValue(value, UCHAR_GRAPHEME_CLUSTER_BREAK) != U_GCB_EXTEND) return false;
    }
    return false;
}

// Whether `c`, at `at` in `bytes`, starts a new cluster after `previous`
// (the extended grapheme cluster rules, with a regional indicator's pair
// told by how many came before it, and a zero-width joiner joining a
// pictograph to the cluster before only where it follows one and nothing
// but extending marks: `a` ZWJ emoji, or ZWJ ZWJ emoji, are two clusters to
// Pango, and a text of them repeated would otherwise be one cluster no
// piece could end in).
bool startsCluster(const CodePoint& previous, const CodePoint& c, int regionalIndicatorsBefore,
                   const std::uint8_t* bytes, std::int32_t at) {
    if (c.continues()) return false;
    switch (previous.clusterBreak) {
        case U_GCB_CR:
            return c.clusterBreak != U_GCB_LF;
        case U_GCB_PREPEND:
            return c.clusterBreak == U_GCB_CONTROL || c.clusterBreak == U_GCB_CR || c.clusterBreak == U_GCB_LF;
        case U_GCB_L:
            return !(c.clusterBreak == U_GCB_L || c.clusterBreak == U_GCB_V || c.clusterBreak == U_GCB_LV ||
                     c.clusterBreak == U_GCB_LVT);
        case U_GCB_LV:
        case U_GCB_V:
            return !(c.clusterBreak == U_GCB_V || c.clusterBreak == U_GCB_T);
        case U_GCB_LVT:
        case U_GCB_T:
            return c.clusterBreak != U_GCB_T;
        case U_GCB_ZWJ:
            return !(u_hasBinaryProperty(c.value, UCHAR_EXTENDED_PICTOGRAPHIC) && joinerFollowsPictograph(bytes, at));
        case U_GCB_REGIONAL_INDICATOR:
            return !(c.clusterBreak == U_GCB_REGIONAL_INDICATOR && regionalIndicatorsBefore % 2 == 1);
        default:
            return true;
    }
}

// Calls `visit(offset, c, previous, starts)` for each code point of
// `text`, `starts` telling whether it starts a cluster.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    CodePoint previous;
    int regionalIndicators = 0;
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t at = i;
        UChar32 value = 0;
        U8_NEXT(bytes, i, length, value);
        const CodePoint c = CodePoint::of(value);
        visit(static_cast<std::size_t>(at), c, previous,
              at == 0 || startsCluster(previous, c, regionalIndicators, bytes, at));
        regionalIndicators = c.clusterBreak == U_GCB_REGIONAL_INDICATOR ? regionalIndicators + 1 : 0;
        previous = c;
    }
}

// Walks a text's code points, telling `put` what to put before each;
// `spaced(from, to)` tells whether the caller's bytes [from, to) are all in
// one stretch whose letters are spaced.
template <class Spaced, class Put>
void scanText(std::string_view text, bool wordBreaks, Spaced spaced, Put put) {
    CodePoint base;  // the first code point of the cluster before
    std::size_t baseAt = 0;
    int continuing = 0;
    int sinceBreak = 0;
    forEachCodePoint(text, [&](std::size_t at, const CodePoint& c, const CodePoint& previous, bool starts) {
        if (c.value == 0x034F) {
            // A joiner already there ends the run as one put in would.
            continuing = 0;
        } else if (c.continues()) {
            if (++continuing > PreparedText::longestContinuingRun) {
                put(at, graphemeJoiner);
                continuing = 1;
            }
        } else if (!c.ignorable) {
            // Zero-width spaces and joiners between marks are skipped by the
            // shaper's look back as the marks are: they do not end the run.
            continuing = 0;
        }

        if (wordBreaks && starts) {
            if (c.breaks()) {
                sinceBreak = 0;
            } else if (at > 0) {
                const bool letters = base.letter && c.letter;
                ++sinceBreak;
                if (sinceBreak > PreparedText::longestUnbrokenRun &&
                    (letters || sinceBreak > 2 * PreparedText::longestUnbrokenRun)) {
                    put(at, zeroWidthSpace);
                    sinceBreak = 1;
                } else if (letters && (base.hangul || c.hangul)) {
                    // Between two Hangul letters whose spacing is set, a
                    // joiner that ends the letter's cluster instead of
                    // standing as one of its own: letter spacing goes over
                    // it as over a mark, so it needs no cut of the spacing,
                    // which would make every letter an item of its own.
                    // Only between Hangul of one run, without marks, which
                    // share a face and an item: at the end of an item the
                    // joiner would take spacing.
                    const bool glued = base.hangul && previous.hangul && c.hangul && spaced(baseAt, at + 1);
                    put(at, glued ? zeroWidthJoiner : wordJoiner);
                }
            } else {
                sinceBreak = 1;
            }
        }
        if (starts) {
            base = c;
            baseAt = at;
        }
    });
}

}  // namespace

PreparedText::PreparedText(std::string_view text, std::span<const ByteRange> spaced) {
    std::size_t copied = 0;
    auto stretch = spaced.begin();
    auto inOneStretch = [&](std::size_t from, std::size_t to) {
        // Asked in the order of the text.
        while (stretch != spaced.end() && stretch->to <= from) ++stretch;
        return stretch != spaced.end() && stretch->from <= from && to <= stretch->to;
    };
    scanText(text, true, inOneStretch, [&](std::size_t at, std::string_view character) {
        text_.append(text.substr(copied, at - copied));
        copied = at;
        insert(at, character);
    });
    if (insertions_.empty()) {
        text_ = std::string(text);
    } else {
        text_.append(text.substr(copied));
    }
}

void PreparedText::insert(std::size_t callerOffset, std::string_view character) {
    const bool joins = character == zeroWidthJoiner;
    insertions_.push_back(Insertion{callerOffset, text_.size(), static_cast<std::uint8_t>(character.size()), joins});
    joinsClusters_ = joinsClusters_ || joins;
    text_.append(character);
}

std::size_t PreparedText::preparedOffset(std::size_t callerOffset) const {
    // The last insertion at or before the caller's offset.
    auto after = std::upper_bound(insertions_.begin(), insertions_.end(), callerOffset,
                                  [](std::size_t offset, const Insertion& i) { return offset < i.caller; });
    if (after == insertions_.begin()) return callerOffset;
    const Insertion& last = *std::prev(after);
    return last.prepared + last.length + (callerOffset - last.caller);
}

std::size_t PreparedText::callerOffset(std::size_t preparedOffset) const {
    auto after = std::upper_bound(insertions_.begin(), insertions_.end(), preparedOffset,
                                  [](std::size_t offset, const Insertion& i) { return offset < i.prepared; });
    if (after == insertions_.begin()) return preparedOffset;
    const Insertion& last = *std::prev(after);
    if (preparedOffset < last.prepared + last.length) return last.caller;
    return last.caller + (preparedOffset - last.prepared - last.length);
}

bool PreparedText::isInserted(std::size_t preparedOffset) const {
    auto after = std::upper_bound(insertions_.begin(), insertions_.end(), preparedOffset,
                                  [](std::size_t offset, const Insertion& i) { return offset < i.prepared; });
    if (after == insertions_.begin()) return false;
    const Insertion& last = *std::prev(after);
    return preparedOffset < last.prepared + last.length;
}

std::vector<PreparedText::Inserted> PreparedText::insertedRanges() const {
    std::vector<Inserted> out;
    out.reserve(insertions_.size());
    for (const Insertion& i : insertions_) out.push_back({i.prepared, i.length, i.joinsCluster});
    return out;
}

std::string PreparedText::withWordJoiners() const {
    std::string out = text_;
    for (const Insertion& i : insertions_) {
        if (i.joinsCluster) out.replace(i.prepared, i.length, wordJoiner);
    }
    return out;
}

std::vector<std::size_t> PreparedText::itemStarts() const {
    std::vector<std::size_t> out;
    if (text_.size() < 2 * itemBytes) return out;
    std::size_t last = 0;
    forEachCodePoint(text_, [&](std::size_t at, const CodePoint&, const CodePoint& previous, bool starts) {
        const std::size_t since = at - last;
        if (at == 0 || since < itemBytes) return;
        const bool afterBreak = previous.lineBreak == U_LB_SPACE || previous.lineBreak == U_LB_ZWSPACE;
        // A run of marks too long to wait for ends at a code point.
        if ((starts && (afterBreak || since >= 2 * itemBytes)) || since >= 3 * itemBytes) {
            out.push_back(at);
            last = at;
        }
    });
    return out;
}

std::size_t PreparedText::clusterStartFrom(std::size_t offset) const {
    if (offset == 0 || offset >= text_.size()) return std::min(offset, text_.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text_.data());
    const auto length = static_cast<std::int32_t>(text_.size());
    auto i = static_cast<std::int32_t>(offset);
    U8_SET_CP_START(bytes, 0, i);
    std::int32_t before = i;
    U8_BACK_1(bytes, 0, before);
    UChar32 value = 0;
    std::int32_t next = before;
    U8_NEXT(bytes, next, length, value);
    CodePoint previous = CodePoint::of(value);
    if (i < static_cast<std::int32_t>(offset)) {
        // Inside a character: start at the one after it.
        U8_NEXT(bytes, i, length, value);
        previous = CodePoint::of(value);
    }
    while (i < length) {
        const std::int32_t at = i;
        U8_NEXT(bytes, i, length, value);
        const CodePoint c = CodePoint::of(value);
        // Without the count of regional indicators before, never between two.
        const bool pair =
            previous.clusterBreak == U_GCB_REGIONAL_INDICATOR && c.clusterBreak == U_GCB_REGIONAL_INDICATOR;
        if (!pair && startsCluster(previous, c, 0, bytes, at)) return static_cast<std::size_t>(at);
        previous = c;
    }
    return text_.size();
}

std::string streamSafeText(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    scanText(
        text, false, [](std::size_t, std::size_t) { return false; },
        [&](std::size_t at, std::string_view character) {
            out.append(text.substr(copied, at - copied));
            copied = at;
            out.append(character);
        });
    out.append(text.substr(copied));
    return out;
}

}  // namespace gfx
