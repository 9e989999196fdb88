#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace gfx {

// A range of UTF-16 code units, as the platform's attributed strings count.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    // What a search that finds nothing reports.
    static constexpr std::size_t notFound = static_cast<std::size_t>(-1);

    constexpr std::size_t end() const { return location + length; }
    friend constexpr bool operator==(const TextRange&, const TextRange&) = default;
};

std::ostream& operator<<(std::ostream& os, const TextRange& r);

enum class TextAlignment { left, center, right, justified, natural };

enum class LineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle,
};

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;
    LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;
    // Extra space between lines, in points.
    double lineSpacing = 0;
    // Line height = the font's natural line height times this (0: natural),
    // then held within the minimum and maximum (0: no bound).
    double lineHeightMultiple = 0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

enum class UnderlineStyle { none, single, double_, thick };

// An image standing in the text for one character (U+FFFC). `bounds` is in
// points with y up from the baseline; an empty bounds uses the image's size
// sitting on the baseline.
struct TextAttachment {
    Image image;
    Rect bounds;

    friend bool operator==(const TextAttachment&, const TextAttachment&) = default;
};

enum class AttributeKey { font, foregroundColor, paragraphStyle, kern, underlineStyle, underlineColor, attachment };

// The value for a key: font → Font, foregroundColor and underlineColor →
// Color, paragraphStyle → ParagraphStyle, kern → double (points added
// between neighbouring characters of the run; Pango adds none after a run's
// last character, where the platform would), underlineStyle →
// UnderlineStyle, attachment → TextAttachment.
using AttributeValue = std::variant<Font, Color, ParagraphStyle, double, UnderlineStyle, TextAttachment>;

// The attributes of a run. An absent value means the default: the system
// font at 12 points, black, the default paragraph style, no kerning, no
// underline.
struct TextAttributes {
    // The empty initialisers let callers name only what they set:
    // `TextAttributes{.font = f, .foregroundColor = c}`.
    std::optional<Font> font{};
    std::optional<Color> foregroundColor{};
    std::optional<ParagraphStyle> paragraphStyle{};
    std::optional<double> kern{};
    std::optional<UnderlineStyle> underlineStyle{};
    std::optional<Color> underlineColor{};
    std::optional<TextAttachment> attachment{};

    // Throws gfx::Error when the value's type does not fit the key.
    void set(AttributeKey key, const AttributeValue& value);
    void remove(AttributeKey key);
    bool has(AttributeKey key) const;
    // Values present in `other` replace this one's; the rest stay.
    void merge(const TextAttributes& other);
    bool empty() const;

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

// Text with attribute runs. The text is UTF-8; every index and range counts
// UTF-16 code units, as the platform does, so an emoji outside the basic
// plane is two units and a Hangul syllable one. Ranges past the end throw
// std::out_of_range. Invalid UTF-8 given to the constructor is replaced by
// U+FFFD, so the text is always valid.
class AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string_view text, const TextAttributes& attributes = {});
    // One object replacement character carrying the attachment.
    static AttributedString withAttachment(const TextAttachment& attachment);

    const std::string& string() const { return text_; }
    // In UTF-16 code units.
    std::size_t length() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
    bool empty() const { return text_.empty(); }

    // Amortised constant time in the length already there: a text built
    // from many runs costs what it holds.
    void append(const AttributedString& other);
    void append(std::string_view text, const TextAttributes& attributes = {});

    // Replaces every attribute over the range.
    void setAttributes(const TextAttributes& attributes, TextRange range);
    // Adds (replacing the same keys) over the range.
    void addAttributes(const TextAttributes& attributes, TextRange range);
    void addAttribute(AttributeKey key, const AttributeValue& value, TextRange range);
    // Adds over every one of the ranges (in any order, overlapping or not),
    // as adding range by range would, in one pass over the runs: it costs
    // what the runs and ranges are, where range by range rebuilds the run
    // list once for each. A range past the end throws before anything
    // changes.
    void addAttributes(const TextAttributes& attributes, const std::vector<TextRange>& ranges);
    void removeAttribute(AttributeKey key, TextRange range);
    // The same text with every run's attributes given to `edit`, made in one
    // pass that merges the neighbours that come out equal: it costs what the
    // runs are, where editing them range by range rebuilds the run list once
    // for each.
    AttributedString withEachRun(const std::function<void(TextAttributes&)>& edit) const;

    // The attributes at a UTF-16 index and, when asked, the whole run that
    // has them. Throws std::out_of_range when index >= length().
    TextAttributes attributes(std::size_t index, TextRange* effectiveRange = nullptr) const;
    // A range cut through a surrogate pair keeps the whole character.
    AttributedString substring(TextRange range) const;

    // Adjacent runs with equal attributes are merged; together they cover
    // the text.
    const std::vector<Run>& runs() const { return runs_.get(); }

    // UTF-8 byte offset of a UTF-16 index (the second half of a surrogate
    // pair maps to the start of its character), and back.
    std::size_t byteOffset(std::size_t utf16Index) const;
    std::size_t utf16Offset(std::size_t byteOffset) const;

    friend bool operator==(const AttributedString& a, const AttributedString& b) {
        return a.text_ == b.text_ && a.runs() == b.runs();
    }

private:
    void checkRange(TextRange range) const;
    // The run holding the unit at `index` (< length()).
    std::vector<Run>::const_iterator runContaining(std::size_t index) const;
    void splitRunAt(std::size_t index);
    void coalesce();
    template <typename Edit>
    void editRange(TextRange range, Edit edit);

    std::string text_;
    // offsets_[i] is the byte offset of UTF-16 unit i; offsets_[length] is
    // the byte size. Empty for an empty string.
    std::vector<std::size_t> offsets_;
    // The runs, shared by the copies of a text until one of them changes
    // its own: a text whose attributes change at every letter has as many
    // runs as letters, and a copy of it (a label keeping what it is given)
    // then costs what its characters are.
    class SharedRuns {
    public:
        const std::vector<Run>& get() const { return runs_ ? *runs_ : none(); }
        // This text's own runs, copied first when another text shares them.
        std::vector<Run>& edit();
        // Runs made anew in place of these, without a copy of them first.
        void replace(std::vector<Run> runs);

    private:
        static const std::vector<Run>& none();
        std::shared_ptr<std::vector<Run>> runs_;
    };
    SharedRuns runs_;
};

}  // namespace gfx
