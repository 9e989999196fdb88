/*
 * Keeps UTF-8 text together with attribute runs whose positions count UTF-16 units, and edits
 * both. The constructor repairs the text, then derives from it an offset table that translates
 * between units and bytes; lengths, range checks and substrings read that table. Edits of a single
 * range split the runs at its ends, change the pieces inside and merge equal neighbours again,
 * while the overload for many ranges and withEachRun build a merged list in one walk. Copies share
 * a run list until one of them changes its own, so changes to runs go through edit() or replace().
 */
#include "gfx/AttributedString.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "gfx/Error.h"

namespace gfx {

namespace {

// Decodes one UTF-8 sequence at `pos`; returns the code point and its byte
// length, or nothing for an invalid sequence (overlong, surrogate, truncated,
// beyond U+10FFFF).
std::optional<std::pair<char32_t, std::size_t>> decodeUtf8At(std::string_view s, std::size_t pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) return std::pair<char32_t, std::size_t>{b0, 1};
    std::size_t length;
    char32_t cp;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot begin a sequence.
        return std::nullopt;
    }
    // Checked before the loop, which would otherwise read past the end of the view.
    if (pos + length > s.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by sequence length, so the first two entries are not read. C0 80 decodes to 0, below
    // the 0x80 that two bytes must reach, and is refused.
    static constexpr char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return std::pair<char32_t, std::size_t>{cp, length};
}

// Valid UTF-8 with every bad sequence replaced by U+FFFD.
std::string sanitizedUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        if (auto decoded = decodeUtf8At(s, pos)) {
            out.append(s.substr(pos, decoded->second));
            pos += decoded->second;
        } else {
            out.append("\xEF\xBF\xBD");
            // Only one byte is skipped, so the bytes after a bad lead get their own chance to
            // decode. E2 82 followed by 'A' yields two replacement characters and then the 'A'.
            ++pos;
        }
    }
    return out;
}

// offsets[i] = byte offset of UTF-16 unit i, plus the total size at the end.
std::vector<std::size_t> utf16OffsetsOf(std::string_view s) {
    // For an "a", a four-byte emoji and a "b" the table is {0, 1, 1, 5, 6}: four units and the
    // size. An empty text gets an empty table, which length() reads as 0.
    std::vector<std::size_t> offsets;
    if (s.empty()) return offsets;
    offsets.reserve(s.size() + 1);
    for (std::size_t pos = 0; pos < s.size();) {
        const auto decoded = decodeUtf8At(s, pos);
        const std::size_t length = decoded ? decoded->second : 1;
        offsets.push_back(pos);
        // The repeated offset is what marks a surrogate pair; substring looks for equal neighbours
        // to avoid cutting one.
        if (decoded && decoded->first >= 0x10000) offsets.push_back(pos);  // the low surrogate
        pos += length;
    }
    offsets.push_back(s.size());
    return offsets;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const TextRange& r) {
    return os << "{" << r.location << ", " << r.length << "}";
}

// Each case tests the variant before it assigns, so a mismatch throws with the attributes
// unchanged. A new key needs a case here and in remove and has, and a line in merge.
void TextAttributes::set(AttributeKey key, const AttributeValue& value) {
    auto mismatch = [key]() {
        return Error("attribute value does not fit key " + std::to_string(static_cast<int>(key)));
    };
    switch (key) {
        case AttributeKey::font:
            if (!std::holds_alternative<Font>(value)) throw mismatch();
            font = std::get<Font>(value);
            return;
        case AttributeKey::foregroundColor:
            if (!std::holds_alternative<Color>(value)) throw mismatch();
            foregroundColor = std::get<Color>(value);
            return;
        case AttributeKey::paragraphStyle:
            if (!std::holds_alternative<ParagraphStyle>(value)) throw mismatch();
            paragraphStyle = std::get<ParagraphStyle>(value);
            return;
        case AttributeKey::kern:
            if (!std::holds_alternative<double>(value)) throw mismatch();
            kern = std::get<double>(value);
            return;
        case AttributeKey::underlineStyle:
            if (!std::holds_alternative<UnderlineStyle>(value)) throw mismatch();
            underlineStyle = std::get<UnderlineStyle>(value);
            return;
        case AttributeKey::underlineColor:
            if (!std::holds_alternative<Color>(value)) throw mismatch();
            underlineColor = std::get<Color>(value);
            return;
        case AttributeKey::attachment:
            if (!std::holds_alternative<TextAttachment>(value)) throw mismatch();
            attachment = std::get<TextAttachment>(value);
            return;
    }
    // Reached only by a key outside the enumerators, since the cases above return or throw.
    throw mismatch();
}

void TextAttributes::remove(AttributeKey key) {
    switch (key) {
        case AttributeKey::font:
            font.reset();
            break;
        case AttributeKey::foregroundColor:
            foregroundColor.reset();
            break;
        case AttributeKey::paragraphStyle:
            paragraphStyle.reset();
            break;
        case AttributeKey::kern:
            kern.reset();
            break;
        case AttributeKey::underlineStyle:
            underlineStyle.reset();
            break;
        case AttributeKey::underlineColor:
            underlineColor.reset();
            break;
        case AttributeKey::attachment:
            attachment.reset();
            break;
    }
}

bool TextAttributes::has(AttributeKey key) const {
    switch (key) {
        case AttributeKey::font:
            return font.has_value();
        case AttributeKey::foregroundColor:
            return foregroundColor.has_value();
        case AttributeKey::paragraphStyle:
            return paragraphStyle.has_value();
        case AttributeKey::kern:
            return kern.has_value();
        case AttributeKey::underlineStyle:
            return underlineStyle.has_value();
        case AttributeKey::underlineColor:
            return underlineColor.has_value();
        case AttributeKey::attachment:
            return attachment.has_value();
    }
    return false;
}

// Can add or replace but not clear, because an absent value in `other` is skipped.
// UnderlineStyle::none is a present value and does replace an underline.
void TextAttributes::merge(const TextAttributes& other) {
    if (other.font) font = other.font;
    if (other.foregroundColor) foregroundColor = other.foregroundColor;
    if (other.paragraphStyle) paragraphStyle = other.paragraphStyle;
    if (other.kern) kern = other.kern;
    if (other.underlineStyle) underlineStyle = other.underlineStyle;
    if (other.underlineColor) underlineColor = other.underlineColor;
    if (other.attachment) attachment = other.attachment;
}

bool TextAttributes::empty() const {
    // Goes through the defaulted comparison, so a field added to the struct counts here without a
    // change.
    return *this == TextAttributes{};
}

// The offsets are computed from text_, not from the argument, which relies on text_ being declared
// before offsets_. An empty text gets no run, so its attributes are dropped.
AttributedString::AttributedString(std::string_view text, const TextAttributes& attributes)
    : text_(sanitizedUtf8(text)), offsets_(utf16OffsetsOf(text_)) {
    if (length() > 0) runs_.edit().push_back(Run{TextRange{0, length()}, attributes});
}

// The three bytes are U+FFFC, one UTF-16 unit, so the result has length 1 and a single run.
AttributedString AttributedString::withAttachment(const TextAttachment& attachment) {
    TextAttributes attributes;
    attributes.attachment = attachment;
    return AttributedString("\xEF\xBF\xBC", attributes);
}

// Appending costs what is appended: the offsets and runs already there stay
// as they are, and only the runs where the two meet may merge. Runs are
// merged everywhere else already.
void AttributedString::append(const AttributedString& other) {
    // Past this point `other` has at least one run, which the dereference of its first run below
    // depends on.
    if (other.empty()) return;
    // Its offsets would grow under the loop that reads them.
    if (&other == this) return append(AttributedString(other));
    // Both shifts are taken before text_ and offsets_ grow; afterwards they would include the new
    // text.
    const std::size_t shift = length();
    const std::size_t byteShift = text_.size();
    text_ += other.text_;
    if (!offsets_.empty()) offsets_.pop_back();  // the old size, now the first unit of `other`
    // With {0, 1, 2} for "ab" and {0, 1} for "c", the 2 is popped, then 0 + 2 and 1 + 2 are added,
    // giving {0, 1, 2, 3}.
    for (const std::size_t offset : other.offsets_) offsets_.push_back(offset + byteShift);
    // If both texts share one run list, edit() gives this one a copy first, so the pushes below do
    // not disturb the iterator into the runs of `other`.
    std::vector<Run>& runs = runs_.edit();
    auto run = other.runs().begin();
    if (!runs.empty() && runs.back().attributes == run->attributes) {
        runs.back().range.length += run->range.length;
        ++run;
    }
    for (; run != other.runs().end(); ++run) {
        runs.push_back(*run);
        runs.back().range.location += shift;
    }
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
    append(AttributedString(text, attributes));
}

// Runs are in order and cover the text: the run holding a unit is found by
// halving, so a text of many runs answers as fast as one of a few.
std::vector<AttributedString::Run>::const_iterator AttributedString::runContaining(std::size_t index) const {
    const std::vector<Run>& runs = runs_.get();
    // Finds the first run that starts beyond the index; the one before it holds the unit. With
    // runs starting at 0, 5 and 9, index 5 finds the run at 9 and steps back to the one at 5.
    const auto after = std::upper_bound(runs.begin(), runs.end(), index,
                                        [](std::size_t i, const Run& run) { return i < run.range.location; });
    // With no runs this is also the end iterator, so the caller must rule out an empty text before
    // dereferencing.
    return after == runs.begin() ? runs.begin() : std::prev(after);
}

const std::vector<AttributedString::Run>& AttributedString::SharedRuns::none() {
    // Allocated once and not freed, so references to it stay valid even while static objects are
    // being destroyed.
    static const auto* empty = new std::vector<Run>;
    return *empty;
}

// Only this holder's pointer changes; texts that shared the old list keep it.
void AttributedString::SharedRuns::replace(std::vector<Run> runs) {
    runs_ = std::make_shared<std::vector<Run>>(std::move(runs));
}

// Creates a list when there is none, copies one that is shared, and hands back one that is this
// text's alone. Ask again after the text has been copied: writing through a reference kept from
// before would change both texts.
std::vector<AttributedString::Run>& AttributedString::SharedRuns::edit() {
    if (!runs_) {
        runs_ = std::make_shared<std::vector<Run>>();
    } else if (runs_.use_count() > 1) {
        runs_ = std::make_shared<std::vector<Run>>(*runs_);
    }
    return *runs_;
}

void AttributedString::checkRange(TextRange range) const {
    // Compares by subtraction because location + length could wrap: with length 10, the range {4,
    // notFound} would sum to 3 and pass. The first test keeps the subtraction itself from
    // wrapping. {10, 0} is accepted as the empty range at the end.
    if (range.location > length() || range.length > length() - range.location) {
        throw std::out_of_range("range {" + std::to_string(range.location) + ", " + std::to_string(range.length) +
                                "} out of bounds; string length " + std::to_string(length()));
    }
}

// Cuts {0, 10} at 4 into {0, 4} and {4, 6}. An index on the edge of a run changes nothing, so the
// start and end of the text need no special case. The halves have equal attributes until editRange
// changes one or coalesce joins them.
void AttributedString::splitRunAt(std::size_t index) {
    std::vector<Run>& runs = runs_.edit();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Run& run = runs[i];
        if (index > run.range.location && index < run.range.end()) {
            // The tail is measured before the run is shortened. The insert may move the vector's
            // storage and leave `run` dangling, so nothing touches it afterwards.
            Run tail{TextRange{index, run.range.end() - index}, run.attributes};
            run.range.length = index - run.range.location;
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return;
        }
    }
}

// Restores the rule that neighbouring runs differ. Growing the previous length is enough, because
// the runs are in order and leave no gaps.
void AttributedString::coalesce() {
    std::vector<Run>& runs = runs_.edit();
    std::vector<Run> merged;
    merged.reserve(runs.size());
    for (Run& run : runs) {
        if (run.range.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().range.length += run.range.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs = std::move(merged);
}

// For a run {0, 10} and the range {3, 4}, the splits give {0, 3}, {3, 4} and {7, 3}, and only the
// middle one reaches `edit`. If that leaves it equal to its neighbours, coalesce brings {0, 10}
// back. The range is checked first, so a bad one throws with the runs untouched.
template <typename Edit>
void AttributedString::editRange(TextRange range, Edit edit) {
    checkRange(range);
    if (range.length == 0) return;
    splitRunAt(range.location);
    splitRunAt(range.end());
    for (Run& run : runs_.edit()) {
        if (run.range.location >= range.location && run.range.end() <= range.end()) edit(run.attributes);
    }
    coalesce();
}

// Passing empty attributes returns the range to the defaults.
void AttributedString::setAttributes(const TextAttributes& attributes, TextRange range) {
    editRange(range, [&](TextAttributes& a) { a = attributes; });
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
    editRange(range, [&](TextAttributes& a) { a.merge(attributes); });
}

void AttributedString::addAttribute(AttributeKey key, const AttributeValue& value, TextRange range) {
    TextAttributes one;
    one.set(key, value);  // a mismatched value throws before anything changes
    addAttributes(one, range);
}

// With a run {0, 10} and the spans {2, 3} and {4, 4}, the pieces are 0 to 2 plain, 2 to 5 and 5 to
// 8 merged, and 8 to 10 plain. The two merged pieces join, leaving {0, 2}, {2, 6} and {8, 2}.
void AttributedString::addAttributes(const TextAttributes& attributes, const std::vector<TextRange>& ranges) {
    for (const TextRange& range : ranges) checkRange(range);
    // In order of their starts, the spans can be walked once beside the
    // runs. Overlaps need no joining: adding the same attributes twice over
    // a unit is adding them once, and equal neighbours merge as they come.
    std::vector<TextRange> spans = ranges;
    std::sort(spans.begin(), spans.end(),
              [](const TextRange& a, const TextRange& b) { return a.location < b.location; });

    std::vector<Run> edited;
    // A span adds at most two cuts, so the list does not need to grow beyond this.
    edited.reserve(runs().size() + 2 * spans.size());
    // Joins a piece to the previous one when they are equal, which is right only because pieces
    // arrive in order and without gaps.
    const auto put = [&edited](std::size_t from, std::size_t to, TextAttributes&& a) {
        if (!edited.empty() && edited.back().attributes == a) {
            edited.back().range.length += to - from;
        } else {
            edited.push_back(Run{TextRange{from, to - from}, std::move(a)});
        }
    };
    auto span = spans.begin();
    for (const Run& run : runs()) {
        // Each piece of the run lies wholly inside a span or wholly outside.
        // A span ending at or before `at` is behind every piece still to
        // come; the first one after it starts no later than any other.
        for (std::size_t at = run.range.location; at < run.range.end();) {
            while (span != spans.end() && span->end() <= at) ++span;
            TextAttributes piece = run.attributes;
            std::size_t to = run.range.end();
            // Inside a span the piece stops at the end of the span or run, whichever is nearer;
            // ahead of a span it stops where that span starts; with no spans left it takes the
            // rest of the run. In each case `to` is beyond `at`, so the loop advances.
            if (span != spans.end() && span->location <= at) {
                piece.merge(attributes);
                to = std::min(to, span->end());
            } else if (span != spans.end()) {
                to = std::min(to, span->location);
            }
            put(at, to, std::move(piece));
            at = to;
        }
    }
    runs_.replace(std::move(edited));
}

void AttributedString::removeAttribute(AttributeKey key, TextRange range) {
    editRange(range, [&](TextAttributes& a) { a.remove(key); });
}

// `edit` is called once for each run, in text order, on the copy; this text stays as it was.
AttributedString AttributedString::withEachRun(const std::function<void(TextAttributes&)>& edit) const {
    AttributedString out;
    out.text_ = text_;
    out.offsets_ = offsets_;
    std::vector<Run>& runs = out.runs_.edit();
    runs.reserve(runs_.get().size());
    for (const Run& run : runs_.get()) {
        // Edited where it is kept, and taken back when it comes out as the
        // one before it.
        runs.push_back(run);
        edit(runs.back().attributes);
        // The previous run has already been edited, so this compares results, not the original
        // attributes.
        if (runs.size() > 1 && runs[runs.size() - 2].attributes == runs.back().attributes) {
            runs.pop_back();
            runs.back().range.length += run.range.length;
        }
    }
    return out;
}

TextAttributes AttributedString::attributes(std::size_t index, TextRange* effectiveRange) const {
    if (index >= length()) {
        throw std::out_of_range("index " + std::to_string(index) + " out of bounds; string length " +
                                std::to_string(length()));
    }
    const Run& run = *runContaining(index);
    // A caller can walk the text run by run by asking next for the index at the end of this range.
    if (effectiveRange) *effectiveRange = run.range;
    return run.attributes;
}

// Cuts bytes and runs separately after widening both ends to whole characters. With offsets {0, 1,
// 1, 5, 6}, the range {2, 1} begins in the middle of the emoji; the start moves back to 1, the end
// stays at 3, and the result holds bytes 1 to 5, two units.
AttributedString AttributedString::substring(TextRange range) const {
    checkRange(range);
    AttributedString out;
    if (range.length == 0) return out;
    // Needs no snapping, since both halves of a pair map to the same byte.
    const std::size_t firstByte = byteOffset(range.location);
    // The end snaps forward to the end of a character cut in half.
    std::size_t endIndex = range.end();
    while (endIndex < length() && offsets_[endIndex] == offsets_[endIndex - 1]) ++endIndex;
    std::size_t startIndex = range.location;
    while (startIndex > 0 && offsets_[startIndex] == offsets_[startIndex - 1]) --startIndex;
    const std::size_t lastByte = offsets_[endIndex];
    out.text_ = text_.substr(firstByte, lastByte - firstByte);
    out.offsets_ = utf16OffsetsOf(out.text_);
    for (auto run = runContaining(startIndex); run != runs().end() && run->range.location < endIndex; ++run) {
        const std::size_t from = std::max(run->range.location, startIndex);
        const std::size_t to = std::min(run->range.end(), endIndex);
        // Positions are counted from the widened start, so the new runs begin at 0 and match the
        // rebuilt offsets.
        if (from < to) out.runs_.edit().push_back(Run{TextRange{from - startIndex, to - from}, run->attributes});
    }
    return out;
}

std::size_t AttributedString::byteOffset(std::size_t utf16Index) const {
    if (utf16Index > length()) {
        throw std::out_of_range("index " + std::to_string(utf16Index) + " out of bounds; string length " +
                                std::to_string(length()));
    }
    // The index equal to length() is allowed and gives the byte size.
    return offsets_.empty() ? 0 : offsets_[utf16Index];
}

// A byte inside a character rounds up to the next one: with offsets {0, 1, 1, 5, 6}, byte 3 gives
// unit 3. Byte 1 gives unit 1, the first half of the pair, because lower_bound stops at the first
// of equal entries.
std::size_t AttributedString::utf16Offset(std::size_t byteOffset) const {
    if (byteOffset > text_.size()) {
        throw std::out_of_range("byte offset " + std::to_string(byteOffset) + " out of bounds");
    }
    if (offsets_.empty()) return 0;
    // First unit at or after the byte offset.
    const auto it = std::lower_bound(offsets_.begin(), offsets_.end(), byteOffset);
    return static_cast<std::size_t>(it - offsets_.begin());
}

}  // namespace gfx
