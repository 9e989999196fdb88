#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// The text a TextLayout hands to Pango: the caller's UTF-8 with invisible
// characters put in where Pango and HarfBuzz would otherwise cost far more
// than the text shows, or break where the platform does not, and the map
// between the two texts. What is put in:
//
// - a zero-width space (U+200B) after each 32 characters that run on
//   without a space, tab, line break or zero-width space, between two
//   letters, digits or ideographs (after 64, between any two characters).
//   Pango breaks a word that does not fit its line at a cost that grows
//   with the square of the word's length; the word may now break there,
//   which it would have to anyway once it is wider than the line;
// - a combining grapheme joiner (U+034F) before the 31st of a run of
//   characters that continue a cluster (combining marks, U+200D, other
//   grapheme extenders), as Unicode's stream-safe text format splits such
//   runs: HarfBuzz looks back over every mark of a run for each mark's base,
//   and stops at the joiner;
// - a word joiner (U+2060) between a Hangul letter and the letter, digit or
//   ideograph beside it, so that a Korean word breaks at the spaces around
//   it, as the platform's labels break Korean, and between its characters
//   only when it alone is wider than its line. Between two Hangul letters
//   in one stretch whose letters are spaced, a zero-width joiner (U+200D)
//   instead: it forbids the break as well, but belongs to the cluster of
//   the letter before it, so letter spacing passes over it as over a mark
//   (a word joiner is a cluster of its own, which Pango would space);
//
// Each is put before a character of the caller's text, never inside a
// cluster. Nothing put in has a glyph or a width (TextLayout also keeps
// letter spacing off what is a cluster of its own), and nothing reports it:
// offsets go back to the caller's text through callerOffset.
class PreparedText {
public:
    // Zero-width spaces go after this many characters without a break.
    static constexpr int longestUnbrokenRun = 32;
    // A run of characters continuing a cluster is split after this many.
    static constexpr int longestContinuingRun = 30;

    // A stretch of the caller's text, in bytes.
    struct ByteRange {
        std::size_t from = 0;
        std::size_t to = 0;
    };

    // `text` is valid UTF-8 (an invalid byte passes through as it is).
    // `spaced`: where its letters are spaced, sorted, apart from each other.
    explicit PreparedText(std::string_view text, std::span<const ByteRange> spaced = {});

    // What Pango lays out.
    const std::string& text() const { return text_; }
    // False when nothing was put in: text() is the caller's text.
    bool changed() const { return !insertions_.empty(); }

    // The byte offset in text() of a byte offset of the caller's text: the
    // character itself, after anything put in before it.
    std::size_t preparedOffset(std::size_t callerOffset) const;
    // The caller's byte offset of a byte offset in text(); a character put
    // in maps to the caller's character after it.
    std::size_t callerOffset(std::size_t preparedOffset) const;

    // Whether the byte at `preparedOffset` in text() belongs to a character
    // put in.
    bool isInserted(std::size_t preparedOffset) const;

    // The byte ranges in text() of the characters put in, in order.
    struct Inserted {
        std::size_t offset = 0;
        std::size_t length = 0;
        // A zero-width joiner, part of the cluster before it.
        bool joinsCluster = false;
    };
    std::vector<Inserted> insertedRanges() const;

    // Whether a zero-width joiner was put in anywhere.
    bool joinsClusters() const { return joinsClusters_; }
    // text() with a word joiner in place of each zero-width joiner put in
    // (the same length): each letter a cluster of its own.
    std::string withWordJoiners() const;

    // Where Pango should start new items in a long text, so that no item
    // is wider than Pango's 32-bit widths hold: offsets in text(), at least
    // `itemBytes` apart, after a space or a zero-width space where one
    // comes within twice that, else at the next character that starts a
    // cluster. None for a text shorter than twice `itemBytes`.
    static constexpr std::size_t itemBytes = 2048;
    std::vector<std::size_t> itemStarts() const;
    // The first offset in text() at or after `offset` where a cluster
    // starts (text().size() when none does): where a layout of the text's
    // start may cut it.
    std::size_t clusterStartFrom(std::size_t offset) const;

private:
    struct Insertion {
        std::size_t caller = 0;    // the caller's offset it stands before
        std::size_t prepared = 0;  // its own offset in text_
        std::uint8_t length = 0;
        bool joinsCluster = false;
    };
    void insert(std::size_t callerOffset, std::string_view character);

    std::string text_;
    std::vector<Insertion> insertions_;
    bool joinsClusters_ = false;
};

// The stream-safe split alone: U+034F after each 30 characters that
// continue a cluster, as PreparedText puts it. Default-ignorable characters
// that start no cluster of their own (U+200B, U+2060) neither count nor end
// a run, so zero-width spaces inside a run of marks do not hide it. For
// text measured or shaped other than through TextLayout, which splits every
// text itself.
std::string streamSafeText(std::string_view text);

}  // namespace gfx
