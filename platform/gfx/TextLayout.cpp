#include "gfx/TextLayout.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "foundation/RecentlyUsed.h"
#include "gfx/Error.h"
#include "gfx/PreparedText.h"
#include "gfx/TextLayoutRanges.h"
#include "gfx/detail/FaceMeasures.h"
#include "gfx/detail/TextBackend.h"

namespace gfx {

namespace {

constexpr double kPangoUnits = PANGO_SCALE;
// A line of this many bytes may be wider than Pango's 32-bit line width.
constexpr int kLongLineBytes = 16384;
// Of a longer paragraph whose lines past a limit are dropped, the layout
// first lays out only this much of its start.
constexpr std::size_t kFirstCutBytes = 512;
// Short paragraphs one after another are laid out this many at most, and
// within this many bytes, in one Pango layout.
constexpr std::size_t kGroupedParagraphs = 16;
constexpr std::size_t kGroupedBytes = 1024;
// A wrapped paragraph whose lines are all kept is laid out in pieces of
// about this many bytes where it is more than twice as long.
constexpr std::size_t kWrappedPieceBytes = 2048;
// A wrapped line of more bytes than this (characters that take no width)
// is found in pieces of kPieceBytes and laid out as a line cut anyway: Pango
// appends each run of a line to the line's list from its start.
constexpr std::size_t kLongestWrappedLineBytes = 4096;
// A line that is not wrapped and runs past this many bytes is laid out in
// pieces, each its own Pango layout placed after the one before: Pango
// reorders a line's runs of both directions and places its tabs in time
// that grows with the square of what the line holds.
constexpr std::size_t kLongUnwrappedBytes = 4096;
// A piece ends at the first place it may after this many bytes, runs of
// one direction or tabs.
constexpr std::size_t kPieceBytes = 1024;
constexpr int kPieceDirectionRuns = 32;
constexpr int kPieceTabs = 32;
// A piece cut where no cut keeps Pango's result holds at most this many
// tabs and runs of one level.
constexpr int kForcedPieceTabs = 32;
constexpr int kForcedPieceRuns = 32;
// Where a stretch as long as that does not order alike, a piece of this
// many code points is tried first, then twice as many each time; no try
// holds more than twice what the piece kept holds, or kLongestFirstTry.
constexpr std::size_t kFirstForcedPiecePoints = 2;
constexpr std::size_t kLongestFirstTry = 32;
// A paragraph of this many bytes or more lays its letters spaced by a kern
// out in items of many letters (spacedBytes).
constexpr std::size_t kLongSpacedBytes = 1024;
// A head or middle ellipsis over more than this many bytes is measured on
// the ends it shows, each some widths of the line long, not on all of it.
constexpr std::size_t kLongEllipsizedBytes = 4096;
// Of each end shown, the layout first takes this many bytes, then four
// times as many until they are twice the line's width.
constexpr std::size_t kEllipsizedEndBytes = 256;

guint16 pangoColorComponent(double c) {
    return static_cast<guint16>(std::lround(c * 65535));
}

gpointer copyAttachmentData(gconstpointer data) {
    return new TextAttachment(*static_cast<const TextAttachment*>(data));
}

void destroyAttachmentData(gpointer data) {
    delete static_cast<TextAttachment*>(data);
}

Rect attachmentBounds(const TextAttachment& attachment) {
    if (!attachment.bounds.isEmpty()) return attachment.bounds.standardized();
    return Rect{Point{}, attachment.image.size()};
}

void insertPangoAttribute(PangoAttrList* list, PangoAttribute* attr, std::size_t start, std::size_t end) {
    attr->start_index = static_cast<guint>(start);
    attr->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attr);
}

PangoEllipsizeMode pangoEllipsizeFor(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::byTruncatingHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::byTruncatingMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::byTruncatingTail:
            return PANGO_ELLIPSIZE_END;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

// A stretch of the prepared text placed in a Pango layout's text at `at`.
struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
    std::size_t at = 0;
};

// The text's runs over stretches of the prepared text: what each Pango
// layout is given of them, whatever part of the text it holds.
class RunsOverPrepared {
public:
    RunsOverPrepared(const AttributedString& text, const PreparedText& prepared)
        : text_(text), prepared_(prepared) {}

    // Calls `visit(run, start, end)` for each run over `span`, with the run's
    // part of it in the layout's offsets.
    template <class Visit>
    void forEach(const Span& span, Visit visit) const {
        if (span.to <= span.from) return;
        const std::size_t unit = text_.utf16Offset(prepared_.callerOffset(span.from));
        const auto& runs = text_.runs();
        auto run = std::upper_bound(runs.begin(), runs.end(), unit,
                                    [](std::size_t at, const AttributedString::Run& r) { return at < r.range.end(); });
        for (; run != runs.end(); ++run) {
            const std::size_t start = startOf(run->range.location);
            if (start >= span.to) break;
            const std::size_t end = startOf(run->range.end());
            const std::size_t from = std::max(start, span.from);
            const std::size_t to = std::min(end, span.to);
            if (to > from) visit(*run, from - span.from + span.at, to - span.from + span.at);
        }
    }

    // Where a run starting at the caller's unit starts in the prepared text.
    std::size_t startOf(std::size_t unit) const { return prepared_.preparedOffset(text_.byteOffset(unit)); }

private:
    const AttributedString& text_;
    const PreparedText& prepared_;
};

// Sorted offsets of the prepared text within `span`, in the layout's offsets.
std::vector<std::size_t> offsetsWithin(const std::vector<std::size_t>& offsets, const Span& span) {
    std::vector<std::size_t> out;
    for (auto it = std::upper_bound(offsets.begin(), offsets.end(), span.from); it != offsets.end() && *it < span.to;
         ++it) {
        out.push_back(*it - span.from + span.at);
    }
    return out;
}

// Attributes gathered in any order and handed to Pango in the order of
// their starts. Pango's list keeps them so ordered and finds the place of
// one that starts before its last by walking from its first and moving
// the rest up: a run's letter spacing cut around what was put in, after
// its faces cut into items, cost the square of the letters. Sorted stably,
// the list is the one inserting them one by one makes.
class SortedAttributes {
public:
    SortedAttributes() = default;
    SortedAttributes(const SortedAttributes&) = delete;
    SortedAttributes& operator=(const SortedAttributes&) = delete;
    ~SortedAttributes() {
        for (PangoAttribute* attr : attributes_) pango_attribute_destroy(attr);
    }

    // Takes `attr`.
    void add(PangoAttribute* attr, std::size_t start, std::size_t end) {
        attr->start_index = static_cast<guint>(start);
        attr->end_index = static_cast<guint>(end);
        attributes_.push_back(attr);
    }

    // Copies of `attr` over [start, end) cut at each of `cuts` (sorted)
    // inside it; takes `attr`.
    void addCut(PangoAttribute* attr, std::size_t start, std::size_t end, const std::vector<std::size_t>& cuts) {
        std::size_t from = start;
        for (auto cut = std::upper_bound(cuts.begin(), cuts.end(), start); cut != cuts.end() && *cut < end; ++cut) {
            add(pango_attribute_copy(attr), from, *cut);
            from = *cut;
        }
        add(attr, from, end);
    }

    // A new list holding them all; none is left here.
    PangoAttrList* release() {
        std::stable_sort(attributes_.begin(), attributes_.end(), [](const PangoAttribute* a, const PangoAttribute* b) {
            return a->start_index < b->start_index;
        });
        PangoAttrList* list = pango_attr_list_new();
        for (PangoAttribute* attr : attributes_) pango_attr_list_insert(list, attr);
        attributes_.clear();
        return list;
    }

private:
    std::vector<PangoAttribute*> attributes_;
};

// What a layout needs of the whole text to give Pango one piece of it.
struct ShapingContext {
    const AttributedString& text;
    const PreparedText& prepared;
    RunsOverPrepared runs;
    // Where a long text starts new items, so that no item is wider than
    // Pango's 32-bit widths hold (offsets in the prepared text).
    std::vector<std::size_t> itemStarts;
    std::vector<PreparedText::Inserted> inserted;
    std::optional<Font> defaultFont;
    Style style;
    // Whether the zero-width joiners put in stand as word joiners, each a
    // cluster of its own kept out of the letter spacing, as in
    // PreparedText::withWordJoiners.
    bool joinersApart = false;
};

// The attributes that decide the glyphs and their places, over the spans:
// faces (cut where a long text starts new items), letter spacing (kept off
// what was put in as a cluster of its own, which Pango would otherwise
// space as a character of its own) and attachments. Colours and underlines
// move no glyph and are applied line by line once the lines are made
// (LayoutBuilder::applyDrawn).
PangoAttrList* shapingAttributes(const ShapingContext& c, const std::vector<Span>& spans) {
    SortedAttributes list;
    // A face's description is made once for the runs of that face in a row
    // (or in turn with one other): a text whose face changes at every
    // letter has as many runs as letters.
    struct Described {
        const Font* font = nullptr;
        PangoFontDescription* description = nullptr;
    };
    std::array<Described, 2> described{};
    std::size_t older = 0;
    auto descriptionOf = [&](const Font& font) {
        for (const Described& d : described) {
            if (d.font && *d.font == font) return d.description;
        }
        Described& replaced = described[older];
        older = 1 - older;
        if (replaced.description) pango_font_description_free(replaced.description);
        replaced = {&font, detail::newFontDescription(font)};
        return replaced.description;
    };
    // Pango starts an item wherever an attribute that chooses or spaces
    // the glyphs starts or ends, even one that gives the face before it
    // again. Runs of one face in a row take one face attribute: a colour or
    // an underline changing between two letters keeps their kerning and
    // ligatures, and Pango, which takes each such attribute out of its
    // list one by one, each time moving the rest, has fewer to move.
    struct Face {
        const Font* font = nullptr;
        std::size_t start = 0;
        std::size_t end = 0;
    };
    std::vector<Face> faces;
    auto addItemAttribute = [&](PangoAttribute* attr, std::size_t start, std::size_t end) {
        list.add(attr, start, end);
    };
    for (const Span& span : spans) {
        const std::vector<std::size_t> cuts = offsetsWithin(c.itemStarts, span);
        faces.clear();
        c.runs.forEach(span, [&](const AttributedString::Run& run, std::size_t start, std::size_t end) {
            const TextAttributes& a = run.attributes;
            const std::optional<Font>& font = a.font ? a.font : c.defaultFont;
            if (font && (a.font || !c.itemStarts.empty())) faces.push_back({&*font, start, end});
            if (a.kern && std::isfinite(*a.kern) && *a.kern != 0) {
                PangoAttribute* spacing =
                    pango_attr_letter_spacing_new(static_cast<int>(std::lround(*a.kern * kPangoUnits)));
                // Around each stretch of characters put in, but over a joiner
                // within a cluster: a cut ends Pango's item.
                auto gap = std::lower_bound(c.inserted.begin(), c.inserted.end(), start - span.at + span.from,
                                            [](const PreparedText::Inserted& g, std::size_t at) {
                                                return g.offset + g.length <= at;
                                            });
                std::size_t from = start;
                for (; gap != c.inserted.end() && gap->offset - span.from + span.at < end; ++gap) {
                    if (gap->joinsCluster && !c.joinersApart) continue;
                    const std::size_t gapStart = gap->offset - span.from + span.at;
                    if (gapStart > from) addItemAttribute(pango_attribute_copy(spacing), from, gapStart);
                    from = gapStart + gap->length;
                }
                if (from < end) {
                    addItemAttribute(spacing, from, end);
                } else {
                    pango_attribute_destroy(spacing);
                }
            }
            if (a.attachment) {
                const Rect b = attachmentBounds(*a.attachment);
                // Pango's y grows downward from the baseline; the attachment's up.
                PangoRectangle logical{static_cast<int>(std::lround(b.minX() * kPangoUnits)),
                                       static_cast<int>(std::lround(-b.maxY() * kPangoUnits)),
                                       static_cast<int>(std::lround(b.width() * kPangoUnits)),
                                       static_cast<int>(std::lround(b.height() * kPangoUnits))};
                addItemAttribute(pango_attr_shape_new_with_data(&logical, &logical, new TextAttachment(*a.attachment),
                                                                copyAttachmentData, destroyAttachmentData),
                                 start, end);
                // The attachment's character (U+FFFC) stands for a picture,
                // which no face draws: without this, Pango would look through
                // the system's fonts for one that has it, load that face and
                // lay out its language's sample text to learn its metrics.
                addItemAttribute(pango_attr_fallback_new(FALSE), start, end);
            }
        });
        for (std::size_t i = 0; i < faces.size();) {
            Face face = faces[i];
            for (++i; i < faces.size() && faces[i].start == face.end && *faces[i].font == *face.font;
                 ++i) {
                face.end = faces[i].end;
            }
            list.addCut(pango_attr_font_desc_new(descriptionOf(*face.font)), face.start, face.end, cuts);
        }
    }
    for (const Described& d : described) {
        if (d.description) pango_font_description_free(d.description);
    }
    return list.release();
}

// Colours and underlines over the spans, or nothing where there are none.
PangoAttrList* drawnAttributes(const ShapingContext& c, const std::vector<Span>& spans) {
    PangoAttrList* list = nullptr;
    auto insert = [&](PangoAttribute* attr, std::size_t start, std::size_t end) {
        if (!list) list = pango_attr_list_new();
        insertPangoAttribute(list, attr, start, end);
    };
    for (const Span& span : spans) {
        c.runs.forEach(span, [&](const AttributedString::Run& run, std::size_t start, std::size_t end) {
            const TextAttributes& a = run.attributes;
            if (a.foregroundColor) {
                const Rgba rgba = a.foregroundColor->rgba(c.style);
                insert(pango_attr_foreground_new(pangoColorComponent(rgba.red), pangoColorComponent(rgba.green),
                                                 pangoColorComponent(rgba.blue)),
                       start, end);
                // Pango reads alpha 0 as "not set"; 1/65535 is invisible anyway.
                insert(pango_attr_foreground_alpha_new(std::max<guint16>(1, pangoColorComponent(rgba.alpha))), start,
                       end);
            }
            if (a.underlineStyle && *a.underlineStyle != UnderlineStyle::none) {
                const PangoUnderline underline =
                    *a.underlineStyle == UnderlineStyle::double_ ? PANGO_UNDERLINE_DOUBLE : PANGO_UNDERLINE_SINGLE;
                insert(pango_attr_underline_new(underline), start, end);
                if (a.underlineColor) {
                    const Rgba rgba = a.underlineColor->rgba(c.style);
                    insert(pango_attr_underline_color_new(pangoColorComponent(rgba.red),
                                                          pangoColorComponent(rgba.green),
                                                          pangoColorComponent(rgba.blue)),
                           start, end);
                }
            }
        });
    }
    return list;
}

// Where the paragraph starting at `text`'s start ends: its delimiter's
// offset and the offset after the delimiter (both text.size() at the end).
// A line feed, a carriage return, both, a paragraph separator, and the other
// mandatory breaks (a line separator, NEL, a vertical tab, a form feed) each
// end one: Pango splits paragraphs at the first four only, breaks a line at
// a line separator inside one Pango paragraph, and draws NEL as a glyph.
// `pangoSplits` tells whether Pango itself would start a paragraph there.
struct ParagraphEnd {
    std::size_t delimiter = 0;
    std::size_t next = 0;
    bool pangoSplits = true;
};

ParagraphEnd paragraphEnd(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        if (b == '\n') return {i, i + 1, true};
        if (b == '\r') return {i, i + 1 < n && bytes[i + 1] == '\n' ? i + 2 : i + 1, true};
        if (b == 0x0B || b == 0x0C) return {i, i + 1, false};
        if (b == 0xC2 && i + 1 < n && bytes[i + 1] == 0x85) return {i, i + 2, false};
        if (b == 0xE2 && i + 2 < n && bytes[i + 1] == 0x80 && (bytes[i + 2] == 0xA8 || bytes[i + 2] == 0xA9)) {
            return {i, i + 3, bytes[i + 2] == 0xA9};
        }
    }
    return {n, n, true};
}

// A letter written right to left, or a control that changes the direction
// of what follows it.
bool rightToLeftOrControl(UChar32 c) {
    switch (u_charDirection(c)) {
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_ARABIC_NUMBER:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT:
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
        case U_POP_DIRECTIONAL_ISOLATE:
            return true;
        default:
            return false;
    }
}

// Where a long line that is not wrapped may be cut into pieces laid out
// apart (offsets into `text`, one paragraph of the prepared text, base
// direction `rtl`), each piece holding a bounded number of bytes, runs of
// one direction and tabs. A cut comes after a space, a tab or a zero-width
// space and before a letter of the paragraph's own direction, outside any
// embedding: the bidirectional algorithm then orders each piece as it
// orders the whole, and the pieces follow each other in the paragraph's
// direction. In a line with tabs, cuts come only after a tab, where the
// next piece starts on a tab stop. None where the line has none of these.
// `bounded` is false where a piece would run on past four times its
// length, runs or tabs for want of such a place (the line is then cut as
// forcedPieces cuts it).
struct UnwrappedCuts {
    std::vector<std::size_t> cuts;
    bool bounded = true;
};

UnwrappedCuts unwrappedCuts(std::string_view text, bool rtl) {
    UnwrappedCuts out;
    std::vector<std::size_t>& cuts = out.cuts;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    bool hasTabs = false;
    bool needsLevels = rtl;
    for (std::int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            hasTabs = hasTabs || bytes[i] == '\t';
            ++i;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (rightToLeftOrControl(c)) needsLevels = true;
    }
    if (rtl && hasTabs) {
        // Pango sets tabs from the left only.
        out.bounded = text.size() < 4 * kPieceBytes;
        return out;
    }

    // The levels of the code points, where any may be right to left.
    std::vector<UBiDiLevel> levels;
    if (needsLevels) {
        std::vector<UChar> units;
        units.reserve(text.size());
        for (std::int32_t i = 0; i < length;) {
            UChar32 c = 0;
            U8_NEXT(bytes, i, length, c);
            if (c < 0) c = 0xFFFD;
            if (U16_LENGTH(c) == 2) {
                units.push_back(U16_LEAD(c));
                units.push_back(U16_TRAIL(c));
            } else {
                units.push_back(static_cast<UChar>(c));
            }
        }
        UErrorCode error = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(units.size()), 0, &error);
        if (U_SUCCESS(error)) {
            ubidi_setPara(bidi, units.data(), static_cast<int32_t>(units.size()), rtl ? 1 : 0, nullptr, &error);
        }
        const UBiDiLevel* unitLevels = U_SUCCESS(error) ? ubidi_getLevels(bidi, &error) : nullptr;
        if (U_FAILURE(error) || !unitLevels) {
            if (bidi) ubidi_close(bidi);
            out.bounded = text.size() < 4 * kPieceBytes;
            return out;
        }
        levels.reserve(units.size());
        for (std::size_t u = 0; u < units.size(); u += U16_IS_LEAD(units[u]) && u + 1 < units.size() ? 2 : 1) {
            levels.push_back(unitLevels[u]);
        }
        ubidi_close(bidi);
    }

    const UBiDiLevel base = rtl ? 1 : 0;
    std::size_t since = 0;  // the last cut
    int runs = 0;
    int tabs = 0;
    UChar32 previous = -1;
    int previousLevel = base;
    std::size_t index = 0;  // of the code point
    for (std::int32_t i = 0; i < length; ++index) {
        const std::int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        const int level = levels.empty() ? base : levels[index];
        if (index > 0 && level != previousLevel) ++runs;
        const bool full = static_cast<std::size_t>(at) - since >= kPieceBytes || runs >= kPieceDirectionRuns ||
                          tabs >= kPieceTabs;
        if (full && level == base && previousLevel == base) {
            const UCharDirection direction = u_charDirection(c);
            const bool ownDirection = rtl ? (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC)
                                          : direction == U_LEFT_TO_RIGHT;
            const bool after = hasTabs ? previous == '\t'
                                       : (previous == ' ' || previous == '\t' || previous == 0x200B ||
                                          u_charDirection(previous) == U_WHITE_SPACE_NEUTRAL);
            if (ownDirection && after) {
                cuts.push_back(static_cast<std::size_t>(at));
                since = static_cast<std::size_t>(at);
                runs = 0;
                tabs = 0;
            }
        }
        if (static_cast<std::size_t>(at) - since >= 4 * kPieceBytes || runs >= 4 * kPieceDirectionRuns ||
            tabs >= 4 * kPieceTabs) {
            out.bounded = false;
            return out;
        }
        if (c == '\t') ++tabs;
        previous = c;
        // A zero-width space takes no level of its own.
        if (c != 0x200B) previousLevel = level;
    }
    return out;
}

// The text a Pango layout is given, with each explicit directional
// initiator the bidirectional algorithm drops as overflowing (past level
// 125) and the terminator that closes it written as a word joiner (U+2060,
// as long in UTF-8, also one that takes no part in the ordering): fribidi,
// which Pango resolves levels with, writes past its own arrays where
// overflowing embeddings are followed by isolates opened and closed, and
// crashes. The algorithm drops those characters, so what is shown and its
// order stay the same. `scratch` holds the text where one is rewritten.
// The paragraph's level is unknown where Pango chooses it from the text:
// what overflows from either level is rewritten.
std::string_view withoutOverflowingControls(std::string_view text, std::optional<bool> rightToLeft,
                                            std::string& scratch) {
    auto isControl = [&](std::size_t i) {
        if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xE2) return false;
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        const auto b2 = static_cast<unsigned char>(text[i + 2]);
        return (b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) || (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9);
    };
    // No level passes 125 with fewer initiators than this.
    constexpr int kFewestOverflowing = 62;
    int controls = 0;
    for (std::size_t i = text.find('\xE2'); i != std::string_view::npos && controls < kFewestOverflowing;
         i = text.find('\xE2', i + 1)) {
        if (isControl(i)) ++controls;
    }
    if (controls < kFewestOverflowing) return text;

    constexpr int kDeepestLevel = 125;
    std::vector<bool> dropped(text.size(), false);
    bool any = false;
    for (const int base : {0, 1}) {
        if (rightToLeft && base != (*rightToLeft ? 1 : 0)) continue;
        struct Entry {
            int level;
            bool isolate;
        };
        std::vector<Entry> stack{{base, false}};
        int overflowIsolates = 0;
        int overflowEmbeddings = 0;
        int validIsolates = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\n' || c == '\r' || (i + 2 < text.size() && text.compare(i, 3, "\u2029") == 0)) {
                // Pango starts a paragraph: the levels start again.
                stack.assign(1, Entry{base, false});
                overflowIsolates = overflowEmbeddings = validIsolates = 0;
                continue;
            }
            if (!isControl(i)) continue;
            const char32_t point = 0x2000 + ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) +
                                   (static_cast<unsigned char>(text[i + 2]) & 0x3F);
            const int level = stack.back().level;
            const int nextOdd = level % 2 ? level + 2 : level + 1;
            const int nextEven = level % 2 ? level + 1 : level + 2;
            switch (point) {
                case 0x202A:  // LRE
                case 0x202D:  // LRO
                case 0x202B:  // RLE
                case 0x202E: {  // RLO
                    const int next = point == 0x202A || point == 0x202D ? nextEven : nextOdd;
                    if (next <= kDeepestLevel && overflowIsolates == 0 && overflowEmbeddings == 0) {
                        stack.push_back({next, false});
                    } else {
                        if (overflowIsolates == 0) ++overflowEmbeddings;
                        dropped[i] = true;
                    }
                    break;
                }
                case 0x2066:  // LRI
                case 0x2067:  // RLI
                case 0x2068: {  // FSI, either way: its direction is its content's
                    const int next = point == 0x2066 ? nextEven : point == 0x2067 ? nextOdd : std::max(nextOdd, nextEven);
                    if (next <= kDeepestLevel && overflowIsolates == 0 && overflowEmbeddings == 0) {
                        ++validIsolates;
                        stack.push_back({next, true});
                    } else {
                        ++overflowIsolates;
                        dropped[i] = true;
                    }
                    break;
                }
                case 0x2069:  // PDI
                    if (overflowIsolates > 0) {
                        --overflowIsolates;
                        dropped[i] = true;
                    } else if (validIsolates > 0) {
                        overflowEmbeddings = 0;
                        while (!stack.back().isolate) stack.pop_back();
                        stack.pop_back();
                        --validIsolates;
                    }
                    break;
                case 0x202C:  // PDF
                    if (overflowIsolates > 0) {
                    } else if (overflowEmbeddings > 0) {
                        --overflowEmbeddings;
                        dropped[i] = true;
                    } else if (!stack.back().isolate && stack.size() >= 2) {
                        stack.pop_back();
                    }
                    break;
                default:
                    break;
            }
            any = any || dropped[i];
            i += 2;
        }
    }
    if (!any) return text;
    scratch.assign(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (dropped[i]) scratch.replace(i, 3, "\u2060");
    }
    return scratch;
}

// A stretch of a long unwrapped line laid out as a Pango layout of its own
// where the line offers no cut that keeps Pango's result (forcedPieces):
// bytes [from, to) of the line, every character at `level` or above, the
// first and the last at `level`.
struct ForcedPiece {
    std::size_t from = 0;
    std::size_t to = 0;
    UBiDiLevel level = 0;
};

bool isolateControl(UChar32 c) {
    switch (u_charDirection(c)) {
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
        case U_POP_DIRECTIONAL_ISOLATE:
            return true;
        default:
            return false;
    }
}

// Whether the bidirectional class is one the algorithm takes out before it
// resolves levels (embeddings, overrides, their terminator, and the
// boundary neutrals such as zero-width spaces and joiners), whose levels
// ICU gives by convention.
bool removedByBidi(UChar32 c) {
    switch (u_charDirection(c)) {
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT:
        case U_BOUNDARY_NEUTRAL:
            return true;
        default:
            return false;
    }
}

// A paragraph's code points with the bidirectional levels the algorithm
// resolves for the whole of it (base direction `rtl`), once: ICU's ubidi
// is linear where the layouts Pango resolves levels for are not.
class BidiParagraph {
public:
    BidiParagraph(std::string_view text, bool rtl) : baseLevel_(rtl ? 1 : 0) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        const auto length = static_cast<std::int32_t>(text.size());
        points_.reserve(text.size());
        starts_.reserve(text.size() + 1);
        units_.reserve(text.size());
        firstUnit_.reserve(text.size());
        for (std::int32_t i = 0; i < length;) {
            starts_.push_back(static_cast<std::size_t>(i));
            UChar32 c = 0;
            U8_NEXT(bytes, i, length, c);
            if (c < 0) c = 0xFFFD;
            points_.push_back(c);
            firstUnit_.push_back(static_cast<std::int32_t>(units_.size()));
            if (U16_LENGTH(c) == 2) {
                units_.push_back(U16_LEAD(c));
                units_.push_back(U16_TRAIL(c));
            } else {
                units_.push_back(static_cast<UChar>(c));
            }
        }
        starts_.push_back(text.size());
        levels_.assign(points_.size(), baseLevel_);
        std::vector<UBiDiLevel> unitLevels;
        if (resolve(0, static_cast<std::int32_t>(units_.size()), baseLevel_, unitLevels)) {
            for (std::size_t p = 0; p < points_.size(); ++p) {
                levels_[p] = unitLevels[static_cast<std::size_t>(firstUnit_[p])];
            }
        }
    }

    std::size_t count() const { return points_.size(); }
    UChar32 point(std::size_t p) const { return points_[p]; }
    UBiDiLevel level(std::size_t p) const { return levels_[p]; }
    UBiDiLevel baseLevel() const { return baseLevel_; }
    // The byte offset of a point (the text's length past the last).
    std::size_t start(std::size_t p) const { return starts_[p]; }
    // The point starting at a byte offset, or the first after it.
    std::size_t pointAt(std::size_t offset) const {
        return static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
    }

    // Whether [from, to) resolved alone in the direction of `level` puts
    // the characters the algorithm keeps in the order the paragraph's
    // levels put them, each in the same direction.
    // Isolate initiators and terminators take part in the ordering but show
    // nothing: where they land is not compared (a piece alone nests the
    // isolates its paragraph had already stopped nesting, and still orders
    // what it shows alike).
    bool ordersAlike(std::size_t from, std::size_t to, UBiDiLevel level) const {
        const std::int32_t first = unitOfPoint(from);
        if (!resolve(first, unitOfPoint(to) - first, level & 1, alone_)) return false;
        inParagraph_.clear();
        inPiece_.clear();
        shows_.clear();
        for (std::size_t p = from; p < to; ++p) {
            if (removedByBidi(points_[p])) continue;
            inParagraph_.push_back(levels_[p]);
            inPiece_.push_back(alone_[static_cast<std::size_t>(firstUnit_[p] - first)]);
            shows_.push_back(!isolateControl(points_[p]));
            if (shows_.back() && ((inParagraph_.back() ^ inPiece_.back()) & 1)) return false;
        }
        const auto kept = static_cast<std::int32_t>(inParagraph_.size());
        paragraphOrder_.assign(inParagraph_.size(), -1);
        pieceOrder_.assign(inParagraph_.size(), -2);
        ubidi_reorderVisual(inParagraph_.data(), kept, paragraphOrder_.data());
        ubidi_reorderVisual(inPiece_.data(), kept, pieceOrder_.data());
        // The characters shown, from left to right, in both.
        auto shown = [&](std::vector<std::int32_t>& order) {
            order.erase(std::remove_if(order.begin(), order.end(),
                                       [&](std::int32_t logical) { return !shows_[static_cast<std::size_t>(logical)]; }),
                        order.end());
        };
        shown(paragraphOrder_);
        shown(pieceOrder_);
        return paragraphOrder_ == pieceOrder_;
    }

    // Whether [from, until) takes the levels it has in the paragraph when
    // [from, to) (to >= until) is resolved alone in the paragraph's
    // direction, but for the characters the algorithm takes out.
    bool levelsAlike(std::size_t from, std::size_t until, std::size_t to) const {
        const std::int32_t first = unitOfPoint(from);
        if (!resolve(first, unitOfPoint(to) - first, baseLevel_, alone_)) return false;
        for (std::size_t p = from; p < until; ++p) {
            if (removedByBidi(points_[p])) continue;
            if (alone_[static_cast<std::size_t>(firstUnit_[p] - first)] != levels_[p]) return false;
        }
        return true;
    }

private:
    std::int32_t unitOfPoint(std::size_t p) const {
        return p < points_.size() ? firstUnit_[p] : static_cast<std::int32_t>(units_.size());
    }

    bool resolve(std::int32_t fromUnit, std::int32_t unitCount, UBiDiLevel paragraphLevel,
                 std::vector<UBiDiLevel>& out) const {
        out.clear();
        UErrorCode error = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_openSized(unitCount, 0, &error);
        if (U_SUCCESS(error)) ubidi_setPara(bidi, units_.data() + fromUnit, unitCount, paragraphLevel, nullptr, &error);
        const UBiDiLevel* levels = U_SUCCESS(error) ? ubidi_getLevels(bidi, &error) : nullptr;
        if (U_SUCCESS(error) && levels) out.assign(levels, levels + unitCount);
        if (bidi) ubidi_close(bidi);
        return !out.empty() || unitCount == 0;
    }

    UBiDiLevel baseLevel_;
    std::vector<UChar32> points_;
    std::vector<std::size_t> starts_;
    std::vector<UChar> units_;
    std::vector<std::int32_t> firstUnit_;
    std::vector<UBiDiLevel> levels_;
    // Scratch of the comparisons.
    mutable std::vector<UBiDiLevel> alone_;
    mutable std::vector<UBiDiLevel> inParagraph_;
    mutable std::vector<UBiDiLevel> inPiece_;
    mutable std::vector<bool> shows_;
    mutable std::vector<std::int32_t> paragraphOrder_;
    mutable std::vector<std::int32_t> pieceOrder_;
};

// The pieces of the stretch [from, to) of a paragraph's points (a line of
// it) that offers no cut keeping Pango's result: each bounded in bytes and
// tabs, cut where a cluster starts (`clusterStartFrom(offset)`: the first
// cluster start at or after a byte offset of the paragraph), in the order
// of the text, with the paragraph's levels. A piece holds a stretch whose
// first and last characters are at its lowest level, so that it moves as
// one when the line is put in visual order, and is laid out in the
// direction of that level. A piece is kept only where, resolved alone in
// that direction, it puts its characters in the order the paragraph's
// levels do, each in the same direction; else it is the longest start of
// it found so, doubling from a few characters; else the
// piece holds one level only, and where even that orders its characters
// otherwise (an override turning letters against their own direction), one
// cluster. Offsets are the paragraph's bytes.
template <class ClusterStart>
std::vector<ForcedPiece> forcedPieces(const BidiParagraph& bidi, std::size_t fromPoint, std::size_t toPoint,
                                      ClusterStart clusterStartFrom) {
    std::vector<ForcedPiece> pieces;
    const std::size_t end = toPoint;
    auto isClusterStart = [&](std::size_t p) {
        return p >= end || clusterStartFrom(bidi.start(p)) == bidi.start(p);
    };

    constexpr int kCandidates = 64;
    // Where the last stretch, and the last run of one level, found not to
    // order alike end: a piece starting within one is not tried so again,
    // so that each character is resolved alone a bounded number of times.
    std::size_t failedUntil = fromPoint;
    std::size_t runFailedUntil = fromPoint;
    for (std::size_t from = fromPoint; from < end;) {
        const UBiDiLevel level = bidi.level(from);
        // As far as the piece may reach: its bytes, tabs and runs of one
        // level, and no character below its level.
        std::size_t reach = from;
        int tabs = 0;
        int runs = 0;
        while (reach < end && bidi.level(reach) >= level && bidi.start(reach) - bidi.start(from) < kPieceBytes &&
               tabs < kForcedPieceTabs && runs < kForcedPieceRuns) {
            if (bidi.point(reach) == '\t') ++tabs;
            if (reach > from && bidi.level(reach) != bidi.level(reach - 1)) ++runs;
            ++reach;
        }
        // The last place within it where a cluster starts after a character
        // at the piece's level, the stretch's end counting as such a place.
        std::size_t to = from;
        for (std::size_t at = reach, tried = 0; at > from && tried < kCandidates; --at, ++tried) {
            if ((at == end || bidi.level(at - 1) == level) && isClusterStart(at)) {
                to = at;
                break;
            }
        }
        bool alike = false;
        if (to > from && from >= failedUntil) {
            alike = bidi.ordersAlike(from, to, level);
            if (!alike) failedUntil = to;
        }
        if (!alike) {
            // A shorter piece may still order alike (an isolate or override
            // opened within the stretch, which the paragraph had already
            // stopped nesting, turns only what follows it): twice as long
            // each time, from a few characters, as long as it does. A try
            // resolves at most twice what the piece kept holds (or a few
            // characters), so the tries cost what the pieces hold.
            std::size_t kept = from;
            for (std::size_t span = kFirstForcedPiecePoints;; span *= 2) {
                const std::size_t limit = std::min(reach, from + span);
                std::size_t cut = from;
                for (std::size_t at = limit, tried = 0; at > kept && tried < kCandidates; --at, ++tried) {
                    if ((at == end || bidi.level(at - 1) == level) && isClusterStart(at)) {
                        cut = at;
                        break;
                    }
                }
                if (cut > kept) {
                    if (cut - from > 2 * std::max(kept - from, kLongestFirstTry)) break;
                    if (!bidi.ordersAlike(from, cut, level)) break;
                    kept = cut;
                }
                if (limit == reach) break;
            }
            if (kept > from) {
                to = kept;
                alike = true;
            }
        }
        if (!alike) {
            // The characters at the piece's level alone, as far as a cluster
            // lets them end.
            to = from + 1;
            int levelTabs = bidi.point(from) == '\t' ? 1 : 0;
            while (to < end && bidi.level(to) == level && bidi.start(to) - bidi.start(from) < kPieceBytes &&
                   levelTabs < kForcedPieceTabs) {
                if (bidi.point(to) == '\t') ++levelTabs;
                ++to;
            }
            if (to < end) to = std::min(end, std::max(to, bidi.pointAt(clusterStartFrom(bidi.start(to)))));
            // Even at one level, an override turns letters against the
            // direction the piece alone gives them: one cluster a piece.
            const bool runAlike = from >= runFailedUntil && bidi.ordersAlike(from, to, level);
            if (!runAlike) {
                if (from >= runFailedUntil) runFailedUntil = to;
                to = std::min(end, std::max(from + 1, bidi.pointAt(clusterStartFrom(bidi.start(from + 1)))));
            }
        }
        pieces.push_back({bidi.start(from), bidi.start(to), level});
        from = to;
    }
    return pieces;
}

}  // namespace

// The Pango layouts a text was laid out in, and where each line's parts
// sit. Shared by the layouts that place the same lines across other widths.
struct ShapedLines {
    struct Piece {
        PangoLayout* layout = nullptr;
        // The prepared text's offset of the layout's first byte.
        std::size_t start = 0;
        // A piece showing the two ends of a line: from `gapAt` on, its
        // bytes are those from `tailStart` in the prepared text, where the
        // caller's unit `tailUnit` starts.
        std::size_t gapAt = std::numeric_limits<std::size_t>::max();
        std::size_t tailStart = 0;
        std::size_t tailUnit = 0;

        std::size_t preparedOffset(std::size_t local) const {
            return local < gapAt ? start + local : tailStart + (local - gapAt);
        }
    };
    // A Pango line placed in one of the layout's lines.
    struct Segment {
        PangoLayoutLine* line = nullptr;  // owned by its piece's layout
        std::uint32_t piece = 0;
        // From the line's left edge to the segment's.
        double x = 0;
        // The segment's origin relative to its left edge.
        double drawOffsetX = 0;
        double width = 0;
        // The caller's unit the segment starts at.
        std::size_t unit = 0;
    };

    std::shared_ptr<const PreparedText> prepared;
    std::vector<Piece> pieces;
    // In the order of the text; a line's segments are
    // [firstSegment[i], firstSegment[i + 1]).
    std::vector<Segment> segments;
    std::vector<std::uint32_t> firstSegment{0};
    std::vector<bool> rightToLeft;

    ShapedLines() = default;
    ShapedLines(const ShapedLines&) = delete;
    ShapedLines& operator=(const ShapedLines&) = delete;
    ~ShapedLines() {
        if (pieces.empty()) return;
        std::lock_guard lock(detail::textMutex());
        for (const Piece& piece : pieces) g_object_unref(piece.layout);
    }
};

struct TextLayout::Impl {
    std::shared_ptr<const ShapedLines> shaped;
    std::vector<Line> lines;
    Size size;
    double alignmentWidth = 0;
    bool truncated = false;
    // Whether Pango was given the width to wrap at.
    bool wraps = false;
    // Whether a line was laid out only as far as it can be seen.
    bool partial = false;
    // Whether any of it is underlined: Pango places an underline by its
    // glyphs' ink.
    bool underlined = false;
    // What its colours were resolved for.
    Style style = Style::light;
};

struct TextLayoutAccess {
    static const TextLayout::Impl& impl(const TextLayout& layout) { return *layout.impl_; }
};

namespace {

// A text lays out alike whatever its colours resolve from: the text with
// each dynamic colour fixed as it resolves for the style.
// Made in one pass over the runs: a label's text of a few hundred letters
// whose colour changes at every other one has as many runs as letters, and
// setting each run's attributes apart rebuilt the run list for each.
AttributedString layoutKey(const AttributedString& text, Style style) {
    const bool dynamic = std::ranges::any_of(text.runs(), [](const AttributedString::Run& run) {
        const TextAttributes& a = run.attributes;
        return (a.foregroundColor && a.foregroundColor->isDynamic()) ||
               (a.underlineColor && a.underlineColor->isDynamic());
    });
    if (!dynamic) return text;
    return text.withEachRun([style](TextAttributes& a) {
        if (a.foregroundColor && a.foregroundColor->isDynamic()) a.foregroundColor = a.foregroundColor->resolved(style);
        if (a.underlineColor && a.underlineColor->isDynamic()) a.underlineColor = a.underlineColor->resolved(style);
    });
}

// Places each line across the alignment width by its paragraph's alignment.
void alignLines(TextLayout::Impl& impl, const AttributedString& text) {
    for (std::size_t i = 0; i < impl.lines.size(); ++i) {
        TextLayout::Line& line = impl.lines[i];
        const std::size_t styleUnit = std::min(line.range.location, text.length() - 1);
        const ParagraphStyle paragraph = text.attributes(styleUnit).paragraphStyle.value_or(ParagraphStyle{});
        const double free = impl.alignmentWidth - line.frame.width();
        const bool rtl = impl.shaped->rightToLeft[i];
        double x = 0;
        switch (paragraph.alignment) {
            case TextAlignment::left:
            case TextAlignment::justified:
                x = 0;
                break;
            case TextAlignment::right:
                x = free;
                break;
            case TextAlignment::center:
                x = free / 2;
                break;
            case TextAlignment::natural:
                x = rtl ? free : 0;
                break;
        }
        line.frame.origin.x = x;
    }
}

// Where the text's letters are spaced, in its bytes, in paragraphs long
// enough that laying each spaced letter out as an item of its own costs
// (PreparedText then joins their Hangul letters within their clusters):
// each run with a kern there. A shorter paragraph keeps its letters apart,
// as it fits and draws them exactly so (LayoutBuilder::layOutWrapped). None
// where lines break between any two characters, which Pango fits as it
// fits a word too wide for its line.
std::vector<PreparedText::ByteRange> spacedBytes(const AttributedString& text) {
    std::vector<PreparedText::ByteRange> out;
    const ParagraphStyle first = text.attributes(0).paragraphStyle.value_or(ParagraphStyle{});
    if (first.lineBreakMode == LineBreakMode::byCharWrapping) return out;
    const std::string& bytes = text.string();
    const auto& runs = text.runs();
    auto run = runs.begin();
    for (std::size_t start = 0; start < bytes.size() && run != runs.end();) {
        const ParagraphEnd paragraph = paragraphEnd(std::string_view(bytes).substr(start));
        const std::size_t delimiter = paragraph.delimiter;
        const std::size_t next = paragraph.next;
        const std::size_t end = start + delimiter;
        if (end - start >= kLongSpacedBytes) {
            for (; run != runs.end(); ++run) {
                const std::size_t from = std::max(start, text.byteOffset(run->range.location));
                const std::size_t to = std::min(end, text.byteOffset(run->range.end()));
                if (from >= end) break;
                const std::optional<double>& kern = run->attributes.kern;
                if (to > from && kern && std::isfinite(*kern) && *kern != 0) out.push_back({from, to});
                if (to == end) break;
            }
        }
        if (next <= delimiter) break;
        start += next;
    }
    return out;
}

// Whether Pango is given the width: a single line that clips is not wrapped
// at all (the text runs on and is cut at the edge).
bool wrapsAt(const AttributedString& text, const TextLayoutOptions& options) {
    const ParagraphStyle first = text.attributes(0).paragraphStyle.value_or(ParagraphStyle{});
    const bool truncating = pangoEllipsizeFor(first.lineBreakMode) != PANGO_ELLIPSIZE_NONE;
    if (options.maximumNumberOfLines == 1 && !truncating) return false;
    return std::isfinite(options.width) && options.width > 0;
}

// A context like the layer's own whose layouts, made not to choose their
// direction from their text, run left to right or right to left: a piece of
// a line laid out in its level's direction, whatever its first letter.
// Call with the lock held.
PangoContext* directedContext(bool rightToLeft) {
    static const auto made = [] {
        PangoContext* shared = detail::pangoContext();
        auto make = [&](PangoDirection direction) {
            PangoContext* context = pango_font_map_create_context(detail::fontMap());
            pango_cairo_context_set_font_options(context, pango_cairo_context_get_font_options(shared));
            pango_context_set_round_glyph_positions(context, pango_context_get_round_glyph_positions(shared));
            pango_context_set_language(context, pango_context_get_language(shared));
            pango_cairo_context_set_shape_renderer(context, detail::drawAttachmentShape, nullptr, nullptr);
            pango_context_set_base_dir(context, direction);
            return context;
        };
        return std::array<PangoContext*, 2>{make(PANGO_DIRECTION_LTR), make(PANGO_DIRECTION_RTL)};
    }();
    return made[rightToLeft ? 1 : 0];
}

// Whether the first letter of either direction in `text` is right to
// left, as Pango sets a paragraph's direction.
bool startsRightToLeft(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        switch (u_charDirection(c)) {
            case U_LEFT_TO_RIGHT:
                return false;
            case U_RIGHT_TO_LEFT:
            case U_RIGHT_TO_LEFT_ARABIC:
                return true;
            default:
                break;
        }
    }
    return false;
}

// Whether `text` holds no tab and nothing a right-to-left letter or a
// directional control: every letter is laid out left to right, whatever
// text stands before it.
bool leftToRightWithoutTabs(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            if (bytes[i] == '\t') return false;
            ++i;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (rightToLeftOrControl(c)) return false;
    }
    return true;
}

// A line's measures before it is stacked.
struct MeasuredLine {
    TextRange range;
    double width = 0;
    double ascent = 0;
    double descent = 0;
};

// The logical width of a Pango line. Pango adds a line's width up in 32
// bits, which a line this long may pass; each run's width (an item's at
// most) fits.
double pangoLineWidth(PangoLayoutLine* line, const PangoRectangle& logical) {
    if (line->length < kLongLineBytes) return logical.width / kPangoUnits;
    double runs = 0;
    for (GSList* run = line->runs; run; run = run->next) {
        runs += pango_glyph_string_get_width(static_cast<PangoGlyphItem*>(run->data)->glyphs);
    }
    return runs / kPangoUnits;
}

// Lays a text out paragraph by paragraph (each mandatory break ends one:
// \n, \r, \r\n, U+2028, U+2029, NEL, VT, FF), each paragraph its own Pango
// layout, so that what Pango's cost grows with is one paragraph, not the
// text.
class LayoutBuilder {
public:
    LayoutBuilder(const AttributedString& text, const TextLayoutOptions& options, TextLayout::Impl& impl,
                  ShapedLines& shaped)
        : text_(text),
          options_(options),
          impl_(impl),
          shaped_(shaped),
          prepared_(*shaped.prepared),
          bytes_(prepared_.text()),
          context_{text,
                   prepared_,
                   RunsOverPrepared(text, prepared_),
                   prepared_.itemStarts(),
                   prepared_.insertedRanges(),
                   Font::find("NotoSansCJKkr-Regular", 12),
                   options.style} {
        const ParagraphStyle first = text.attributes(0).paragraphStyle.value_or(ParagraphStyle{});
        mode_ = first.lineBreakMode;
        justify_ = first.alignment == TextAlignment::justified;
        truncating_ = pangoEllipsizeFor(mode_) != PANGO_ELLIPSIZE_NONE;
        maxLines_ = std::max(0, options.maximumNumberOfLines);
        wraps_ = wrapsAt(text, options);
        for (const AttributedString::Run& run : text.runs()) {
            const std::optional<double>& kern = run.attributes.kern;
            if (kern && std::isfinite(*kern)) widestSpacing_ = std::max(widestSpacing_, std::abs(*kern));
        }
    }

    void build() {
        std::size_t start = 0;
        while (true) {
            const Span paragraph = paragraphAt(start);
            const bool more = paragraph.at > paragraph.to;
            if (groups(paragraph)) {
                // With the short paragraphs after it, as one Pango layout.
                std::vector<Span> group{paragraph};
                while (group.back().at > group.back().to && group.size() < kGroupedParagraphs &&
                       pangoSplitsAfter(group.back())) {
                    const Span after = paragraphAt(group.back().at);
                    if (after.to - start > kGroupedBytes || !groups(after)) break;
                    group.push_back(after);
                }
                if (!layOutGroup(start, group.back().to, group.size())) {
                    for (const Span& alone : group) layOutAlone(alone, false);
                }
                if (group.back().at <= group.back().to) break;
                start = group.back().at;
                continue;
            }
            layOutAlone(paragraph, rightToLeft(paragraph));
            if (maxLines_ > 0 && static_cast<int>(measured_.size()) >= maxLines_) {
                if (more) impl_.truncated = true;
                break;
            }
            if (!more) break;
            start = paragraph.at;
        }
        stack();
    }

private:
    int linesLeft() const {
        return maxLines_ > 0 ? maxLines_ - static_cast<int>(measured_.size()) : std::numeric_limits<int>::max();
    }

    // Whether a paragraph is laid out in one Pango layout with the short
    // ones beside it: Pango's cost for each layout and each of its objects
    // is most of what a short paragraph costs. Only where every line is
    // kept, and where Pango lays each out in that layout as it would alone:
    // not empty (an empty paragraph takes the face at its line break), left
    // to right (Pango gives a paragraph without a letter the direction of
    // the one before it) and without spaced Hangul joined (which may be laid
    // out anew letter by letter).
    bool groups(const Span& paragraph) const {
        return maxLines_ == 0 && paragraph.to > paragraph.from && paragraph.to - paragraph.from <= kGroupedBytes &&
               !rightToLeft(paragraph) && !joinsClustersWithin(paragraph.from, paragraph.to);
    }

    // The paragraph starting at `start`: its text up to its delimiter
    // (`to`), and where the next one starts (`at`; `to` itself at the end).
    Span paragraphAt(std::size_t start) const {
        const ParagraphEnd end = paragraphEnd(std::string_view(bytes_).substr(start));
        return {start, start + end.delimiter, start + end.next};
    }

    // Whether Pango, given the paragraph with the one after it, starts a
    // paragraph between them as the layer does.
    bool pangoSplitsAfter(const Span& paragraph) const {
        return paragraphEnd(std::string_view(bytes_).substr(paragraph.to, paragraph.at - paragraph.to)).pangoSplits;
    }

    // Pango's direction for the paragraph laid out alone.
    bool rightToLeft(const Span& paragraph) const {
        return startsRightToLeft(std::string_view(bytes_).substr(paragraph.from, paragraph.to - paragraph.from));
    }

    void layOutAlone(const Span& paragraph, bool rtl) {
        if (wraps_) {
            layOutWrapped(paragraph.from, paragraph.to, paragraph.at);
        } else {
            layOutUnwrapped(paragraph.from, paragraph.to, paragraph.at, rtl);
        }
    }

    // Lays out the `count` paragraphs in [start, end) (delimiters between
    // them) as one Pango layout. False, with nothing laid out, where a
    // paragraph that is not wrapped takes more than one line (Pango breaks
    // at a line separator): each is then laid out alone, where its first
    // line is its line.
    bool layOutGroup(std::size_t start, std::size_t end, std::size_t count) {
        const std::uint32_t piece = newPiece({Span{start, end, 0}});
        PangoLayout* layout = layoutOf(piece);
        if (wraps_) {
            setWrapping(layout);
        } else if (static_cast<std::size_t>(pango_layout_get_line_count(layout)) != count) {
            g_object_unref(layout);
            shaped_.pieces.pop_back();
            return false;
        }
        for (GSList* node = pango_layout_get_lines_readonly(layout); node; node = node->next) {
            auto* line = static_cast<PangoLayoutLine*>(node->data);
            const std::size_t lineEnd = start + static_cast<std::size_t>(line->start_index + line->length);
            addLine({{piece, line}}, rangeOf(start, line, lineEnd), isRtl(line));
        }
        return true;
    }

    // A Pango layout of the spans, kept as a piece; `attributesTo` extends
    // the attributes of an empty paragraph over its delimiter, where Pango
    // finds the face of an empty line.
    // A piece laid out in a direction of its own, not its first letter's,
    // its tab stops counted from `indent` (Pango units).
    struct Direction {
        bool rightToLeft = false;
        int indent = 0;
    };

    std::uint32_t newPiece(const std::vector<Span>& spans, std::size_t attributesTo = 0,
                           std::optional<Direction> direction = std::nullopt) {
        std::string piece;
        for (const Span& span : spans) piece.append(pangoText(), span.from, span.to - span.from);
        PangoLayout* layout = pango_layout_new(direction ? directedContext(direction->rightToLeft) : detail::pangoContext());
        if (direction) {
            pango_layout_set_auto_dir(layout, FALSE);
            pango_layout_set_indent(layout, direction->indent);
        }
        std::string rewritten;
        const std::string_view given = withoutOverflowingControls(
            piece, direction ? std::optional<bool>(direction->rightToLeft) : std::nullopt, rewritten);
        pango_layout_set_text(layout, given.data(), static_cast<int>(given.size()));
        if (context_.defaultFont) {
            PangoFontDescription* description = detail::newFontDescription(*context_.defaultFont);
            pango_layout_set_font_description(layout, description);
            pango_font_description_free(description);
        }
        std::vector<Span> attributed = spans;
        if (attributesTo > spans.back().to) attributed.back().to = attributesTo;
        PangoAttrList* attributes = shapingAttributes(context_, attributed);
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
        // Pango sets tabs from the face at its text's start: every piece
        // keeps those of the text's start.
        if ((direction || spans.front().from > 0) && piece.find('\t') != std::string::npos) {
            PangoTabArray* tabs = pango_tab_array_new_with_positions(1, FALSE, PANGO_TAB_LEFT, tabWidth());
            pango_layout_set_tabs(layout, tabs);
            pango_tab_array_free(tabs);
        }
        ShapedLines::Piece made;
        made.layout = layout;
        made.start = spans.front().from;
        if (spans.size() > 1) {
            made.gapAt = spans[1].at;
            made.tailStart = spans[1].from;
            made.tailUnit = unitOf(spans[1].from);
        }
        shaped_.pieces.push_back(made);
        return static_cast<std::uint32_t>(shaped_.pieces.size() - 1);
    }

    // The distance between tab stops Pango gives the text's start.
    int tabWidth() {
        if (tabWidth_ < 0) {
            PangoLayout* probe = pango_layout_new(detail::pangoContext());
            pango_layout_set_text(probe, "\t", 1);
            if (context_.defaultFont) {
                PangoFontDescription* description = detail::newFontDescription(*context_.defaultFont);
                pango_layout_set_font_description(probe, description);
                pango_font_description_free(description);
            }
            PangoAttrList* attributes = shapingAttributes(context_, {Span{0, std::min<std::size_t>(1, bytes_.size()), 0}});
            pango_layout_set_attributes(probe, attributes);
            pango_attr_list_unref(attributes);
            PangoRectangle logical;
            pango_layout_get_extents(probe, nullptr, &logical);
            tabWidth_ = std::max(1, logical.width);
            g_object_unref(probe);
        }
        return tabWidth_;
    }

    // The text a Pango layout is given.
    const std::string& pangoText() const { return context_.joinersApart ? apartText_ : bytes_; }

    // Where a cluster of the text Pango is given starts, at `offset` or
    // after it: with the joiners apart, each a cluster of its own.
    std::size_t clusterStartFrom(std::size_t offset) const {
        const std::size_t at = preparedClusterStartFrom(offset);
        constexpr std::string_view zeroWidthJoiner = "\u200D";
        const std::size_t joiner = at - std::min(at, zeroWidthJoiner.size());
        if (context_.joinersApart && joiner >= offset && at > joiner &&
            std::string_view(bytes_).substr(joiner, at - joiner) == zeroWidthJoiner && prepared_.isInserted(joiner)) {
            return joiner;
        }
        return at;
    }

    // Where the first cluster of the prepared text at or after `offset`
    // starts. Finding it scans to the cluster's end, and a long cluster (an
    // emoji sequence of thousands) is asked for once for each piece cut
    // before its end: the last answer serves every offset up to it.
    std::size_t preparedClusterStartFrom(std::size_t offset) const {
        if (offset >= clusterAsked_ && offset <= clusterFound_) return clusterFound_;
        clusterAsked_ = offset;
        clusterFound_ = prepared_.clusterStartFrom(offset);
        return clusterFound_;
    }

    // Where a piece of about `bytes` from `from` ends: at `end` where no
    // more is left, else where the first cluster past that many starts.
    std::size_t pieceEnd(std::size_t from, std::size_t end, std::size_t bytes) const {
        return end - from <= bytes ? end : std::min(end, clusterStartFrom(from + bytes));
    }

    // Whether a zero-width joiner was put in within [start, end).
    bool joinsClustersWithin(std::size_t start, std::size_t end) const {
        if (!prepared_.joinsClusters()) return false;
        auto gap = std::lower_bound(context_.inserted.begin(), context_.inserted.end(), start,
                                    [](const PreparedText::Inserted& g, std::size_t at) { return g.offset < at; });
        for (; gap != context_.inserted.end() && gap->offset < end; ++gap) {
            if (gap->joinsCluster) return true;
        }
        return false;
    }

    // Whether a line of the wrapped layout is wider than the width, or
    // starts where no line may break but inside a word too wide for one, or
    // whether its last line comes within `spacing` of the width (where
    // Pango, fitting the rest of a paragraph item by item, counts the
    // spacing past its last letter).
    static bool overflowsOrBreaksAWord(PangoLayout* layout, int spacing) {
        int count = 0;
        const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout, &count);
        const char* text = pango_layout_get_text(layout);
        const int width = pango_layout_get_width(layout);
        const char* at = text;
        long index = 0;
        for (GSList* node = pango_layout_get_lines_readonly(layout); node; node = node->next) {
            auto* line = static_cast<PangoLayoutLine*>(node->data);
            if (node != pango_layout_get_lines_readonly(layout)) {
                const char* lineStart = text + line->start_index;
                index += g_utf8_pointer_to_offset(at, lineStart);
                at = lineStart;
                if (index < count && !attributes[index].is_line_break) return true;
            }
            PangoRectangle logical;
            pango_layout_line_get_extents(line, nullptr, &logical);
            if (logical.width > (node->next ? width : width - spacing)) return true;
        }
        return false;
    }

    std::size_t unitOf(std::size_t preparedOffset) const {
        return text_.utf16Offset(prepared_.callerOffset(preparedOffset));
    }

    PangoLayout* layoutOf(std::uint32_t piece) const { return shaped_.pieces[piece].layout; }

    // The letter spacing of the caller's unit.
    double spacingAt(std::size_t unit) const {
        if (unit >= text_.length()) return 0;
        const std::optional<double> kern = text_.attributes(unit).kern;
        return kern && std::isfinite(*kern) ? *kern : 0;
    }

    void setWrapping(PangoLayout* layout) const {
        pango_layout_set_width(layout, static_cast<int>(std::lround(options_.width * kPangoUnits)));
        pango_layout_set_wrap(layout, mode_ == LineBreakMode::byCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_justify(layout, justify_);
    }

    // The spans of the prepared text that [from, to) of a piece's layout
    // shows, in the layout's offsets.
    static std::vector<Span> spansOf(const ShapedLines::Piece& p, std::size_t from, std::size_t to) {
        std::vector<Span> spans;
        if (to <= p.gapAt) {
            spans.push_back({p.start + from, p.start + to, from});
        } else {
            if (from < p.gapAt) spans.push_back({p.start + from, p.start + p.gapAt, from});
            const std::size_t tailFrom = std::max(from, p.gapAt);
            spans.push_back({p.preparedOffset(tailFrom), p.preparedOffset(to), tailFrom});
        }
        return spans;
    }

    // Splits each run of a line of the piece by the colours and underlines
    // over it, as Pango splits runs by the attributes it was given once the
    // lines are broken. Each run is given only those over its own part of
    // the line: Pango walks the attributes it is given from their start for
    // each run. The split runs are appended at a kept tail: a line of one
    // long cluster holds runs by the thousand, and g_slist_concat walks the
    // whole list for each.
    void applyDrawn(std::uint32_t piece, PangoLayoutLine* line) const {
        const ShapedLines::Piece& p = shaped_.pieces[piece];
        const auto from = static_cast<std::size_t>(line->start_index);
        const auto to = static_cast<std::size_t>(line->start_index + line->length);
        const char* text = pango_layout_get_text(p.layout);
        GSList* split = nullptr;
        GSList* tail = nullptr;
        for (GSList* run = line->runs; run; run = run->next) {
            auto* glyphs = static_cast<PangoGlyphItem*>(run->data);
            const auto runFrom = std::max(from, static_cast<std::size_t>(glyphs->item->offset));
            const auto runTo = std::min(to, static_cast<std::size_t>(glyphs->item->offset + glyphs->item->length));
            PangoAttrList* drawn = runTo > runFrom ? drawnAttributes(context_, spansOf(p, runFrom, runTo)) : nullptr;
            GSList* pieces = nullptr;
            if (drawn) {
                pieces = pango_glyph_item_apply_attrs(glyphs, text, drawn);
                pango_attr_list_unref(drawn);
            } else {
                pieces = g_slist_prepend(nullptr, glyphs);
            }
            if (!pieces) continue;
            if (tail) {
                tail->next = pieces;
            } else {
                split = pieces;
            }
            tail = g_slist_last(pieces);
        }
        g_slist_free(line->runs);
        line->runs = split;
    }

    // Adds a line made of the segments (in the text's order), its range in
    // the caller's units.
    // `visualOrder`, where given, lists the segments from left to right.
    void addLine(const std::vector<std::pair<std::uint32_t, PangoLayoutLine*>>& parts, TextRange range, bool rtl,
                 const std::vector<std::size_t>* visualOrder = nullptr) {
        MeasuredLine line;
        line.range = range;
        std::vector<ShapedLines::Segment> segments;
        for (const auto& [piece, pangoLine] : parts) {
            applyDrawn(piece, pangoLine);
            PangoRectangle logical;
            pango_layout_line_get_extents(pangoLine, nullptr, &logical);
            ShapedLines::Segment segment;
            segment.line = pangoLine;
            segment.piece = piece;
            segment.width = pangoLineWidth(pangoLine, logical);
            segment.drawOffsetX = -logical.x / kPangoUnits;
            segment.unit = unitOf(shaped_.pieces[piece].preparedOffset(static_cast<std::size_t>(pangoLine->start_index)));
            line.ascent = std::max(line.ascent, -logical.y / kPangoUnits);
            line.descent = std::max(line.descent, (logical.y + logical.height) / kPangoUnits);
            segments.push_back(segment);
        }
        // Placed left to right: a right-to-left line's last part leftmost.
        // Pango spaces letters on a line but not past its ends: between
        // two pieces goes the spacing of the letters on either side.
        auto placed = [&](std::size_t i) -> std::size_t {
            if (visualOrder) return (*visualOrder)[i];
            return rtl ? segments.size() - 1 - i : i;
        };
        double x = 0;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            ShapedLines::Segment& segment = segments[placed(i)];
            if (i > 0) {
                const ShapedLines::Segment& before = segments[placed(i - 1)];
                const std::size_t boundary = std::max(before.unit, segment.unit);
                x += (spacingAt(boundary - 1) + spacingAt(boundary)) / 2;
            }
            segment.x = x;
            x += segment.width;
        }
        line.width = x;
        shaped_.segments.insert(shaped_.segments.end(), segments.begin(), segments.end());
        shaped_.firstSegment.push_back(static_cast<std::uint32_t>(shaped_.segments.size()));
        shaped_.rightToLeft.push_back(rtl);
        measured_.push_back(line);
    }

    // The caller's range of a Pango line of a piece laid out from `start`.
    TextRange rangeOf(std::size_t start, PangoLayoutLine* line, std::size_t end) const {
        const std::size_t from = unitOf(start + static_cast<std::size_t>(line->start_index));
        const std::size_t to = unitOf(end);
        return TextRange{from, to - from};
    }

    bool isRtl(PangoLayoutLine* line) const {
        return pango_layout_line_get_resolved_direction(line) == PANGO_DIRECTION_RTL;
    }

    // A paragraph not wrapped is one line, cut in pieces where it is long.
    // Clipped at a width, only the pieces that reach across it are laid out.
    void layOutUnwrapped(std::size_t start, std::size_t end, std::size_t following, bool rtl) {
        std::vector<std::size_t> cuts;
        if (end - start > kLongUnwrappedBytes) {
            UnwrappedCuts found = unwrappedCuts(std::string_view(bytes_).substr(start, end - start), rtl);
            if (!found.bounded) {
                layOutForced(start, end, rtl);
                return;
            }
            cuts = std::move(found.cuts);
        }
        std::vector<std::size_t> bounds{start};
        for (std::size_t cut : cuts) bounds.push_back(start + cut);
        bounds.push_back(end);
        const std::size_t count = bounds.size() - 1;
        const bool clipped = maxLines_ == 1 && std::isfinite(options_.width) && options_.width > 0;
        std::vector<std::pair<std::uint32_t, PangoLayoutLine*>> parts;
        double width = 0;
        // Shown from the line's start, or for a right-to-left line (whose
        // start is on the right) from its end.
        for (std::size_t n = 0; n < count; ++n) {
            const std::size_t i = rtl ? count - 1 - n : n;
            const std::uint32_t piece = newPiece({Span{bounds[i], bounds[i + 1], 0}},
                                                 bounds[i] == bounds[i + 1] ? following : 0);
            PangoLayoutLine* line = pango_layout_get_line_readonly(layoutOf(piece), 0);
            parts.emplace_back(piece, line);
            PangoRectangle logical;
            pango_layout_line_get_extents(line, nullptr, &logical);
            width += pangoLineWidth(line, logical);
            if (clipped && width > options_.width && n + 1 < count) {
                impl_.partial = true;
                break;
            }
        }
        if (rtl) std::reverse(parts.begin(), parts.end());
        const bool lineRtl = isRtl(parts.front().second);
        addLine(parts, TextRange{unitOf(start), unitOf(end) - unitOf(start)}, lineRtl);
    }

    // A long line with no cut that keeps Pango's result within a piece's
    // length: cut as forcedPieces cuts it, with the line's own levels.
    void layOutForced(std::size_t start, std::size_t end, bool rtl) {
        const BidiParagraph bidi(std::string_view(bytes_).substr(start, end - start), rtl);
        const bool clipped = maxLines_ == 1 && std::isfinite(options_.width) && options_.width > 0;
        layOutForcedLine(start, bidi, 0, bidi.count(), clipped);
    }

    // The points [from, to) of a paragraph starting at `start` (its levels
    // resolved in `bidi`) as one line, cut as forcedPieces cuts it, each
    // piece laid out in the direction of its level, its tabs stopping where
    // the line's would (Pango counts a tab stop from the line's start, in
    // the order of the text, and from the indent), the pieces placed in the
    // visual order of the paragraph's levels. `clipped` (the line's left
    // end is what is seen): a line without tabs is laid out from the left,
    // piece by piece in visual order, as far as it reaches across the width;
    // one with tabs running left to right, in the order of the text to a
    // piece at the line's own level past the width (whatever comes after it
    // is placed to its right). One with tabs running right to left, whose
    // tabs stop by the width of what comes before, is laid out whole.
    // A line that wraps (`wrapped`) shows no spaces at its end, as Pango's.
    void layOutForcedLine(std::size_t start, const BidiParagraph& bidi, std::size_t from, std::size_t to,
                          bool clipped, bool wrapped = false) {
        const std::size_t lineFrom = start + bidi.start(from);
        const std::size_t lineTo = start + bidi.start(to);
        std::size_t shown = to;
        while (wrapped && shown > from + 1 && bidi.point(shown - 1) == ' ') --shown;
        const std::vector<ForcedPiece> found = forcedPieces(bidi, from, shown, [&](std::size_t offset) {
            return std::min(preparedClusterStartFrom(start + offset), start + bidi.start(shown)) - start;
        });
        const TextRange range{unitOf(lineFrom), unitOf(lineTo) - unitOf(lineFrom)};
        const bool tabbed = std::string_view(bytes_).substr(lineFrom, lineTo - lineFrom).find('\t') !=
                            std::string_view::npos;
        if (clipped && !tabbed) {
            layOutSeenPieces(start, found, range, bidi.baseLevel() & 1);
            return;
        }
        std::vector<std::pair<std::uint32_t, PangoLayoutLine*>> parts;
        std::vector<UBiDiLevel> levels;
        parts.reserve(found.size());
        levels.reserve(found.size());
        long before = 0;  // Pango units of the pieces before, in the text's order
        for (const ForcedPiece& forced : found) {
            if (clipped && bidi.baseLevel() == 0 && forced.level == 0 &&
                before > std::lround(options_.width * kPangoUnits)) {
                impl_.partial = true;
                break;
            }
            const Span span{start + forced.from, start + forced.to, 0};
            const bool tabs = std::string_view(bytes_).substr(span.from, span.to - span.from).find('\t') !=
                              std::string_view::npos;
            const int indent = tabs ? static_cast<int>(before % tabWidth()) : 0;
            const std::uint32_t piece = newPiece({span}, 0, Direction{(forced.level & 1) != 0, indent});
            PangoLayoutLine* line = pango_layout_get_line_readonly(layoutOf(piece), 0);
            parts.emplace_back(piece, line);
            levels.push_back(forced.level);
            PangoRectangle logical;
            pango_layout_line_get_extents(line, nullptr, &logical);
            before += std::lround(pangoLineWidth(line, logical) * kPangoUnits);
        }
        std::vector<std::int32_t> visual(levels.size());
        ubidi_reorderVisual(levels.data(), static_cast<std::int32_t>(levels.size()), visual.data());
        std::vector<std::size_t> order(visual.begin(), visual.end());
        addLine(parts, range, bidi.baseLevel() & 1, &order);
    }

    // The pieces of a clipped line without tabs laid out from its left end,
    // in visual order, as far as they reach across the width.
    void layOutSeenPieces(std::size_t start, const std::vector<ForcedPiece>& found, TextRange range, bool rtl) {
        std::vector<UBiDiLevel> levels;
        levels.reserve(found.size());
        for (const ForcedPiece& forced : found) levels.push_back(forced.level);
        std::vector<std::int32_t> visual(levels.size());
        ubidi_reorderVisual(levels.data(), static_cast<std::int32_t>(levels.size()), visual.data());
        // The pieces seen: their indices in the text's order, and each's
        // Pango line by index.
        std::vector<std::pair<std::size_t, std::pair<std::uint32_t, PangoLayoutLine*>>> seen;
        double width = 0;
        for (std::size_t v = 0; v < visual.size(); ++v) {
            const ForcedPiece& forced = found[static_cast<std::size_t>(visual[v])];
            const std::uint32_t piece =
                newPiece({Span{start + forced.from, start + forced.to, 0}}, 0, Direction{(forced.level & 1) != 0, 0});
            PangoLayoutLine* line = pango_layout_get_line_readonly(layoutOf(piece), 0);
            seen.push_back({static_cast<std::size_t>(visual[v]), {piece, line}});
            PangoRectangle logical;
            pango_layout_line_get_extents(line, nullptr, &logical);
            width += pangoLineWidth(line, logical);
            if (width > options_.width && v + 1 < visual.size()) {
                impl_.partial = true;
                break;
            }
        }
        // In the text's order, with where each sits from the left.
        std::vector<std::size_t> byText(seen.size());
        std::iota(byText.begin(), byText.end(), std::size_t{0});
        std::sort(byText.begin(), byText.end(), [&](std::size_t a, std::size_t b) { return seen[a].first < seen[b].first; });
        std::vector<std::pair<std::uint32_t, PangoLayoutLine*>> parts;
        std::vector<std::size_t> textIndexOfSeen(seen.size());
        parts.reserve(seen.size());
        for (std::size_t i = 0; i < byText.size(); ++i) {
            parts.push_back(seen[byText[i]].second);
            textIndexOfSeen[byText[i]] = i;
        }
        addLine(parts, range, rtl, &textIndexOfSeen);
    }

    // Lines past the limit are never shown, and a tail ellipsis shows only
    // the start of the last kept line: of a long paragraph, lay out only the
    // start, longer each time, until it fills more lines than are kept.
    // Pango breaks lines in order, so the kept ones are those of the whole
    // paragraph. Returns where the piece laid out ends. Each start is given
    // the attributes over it alone: Pango takes a layout's attributes apart
    // each time it lays it out, in time that grows with the square of their
    // number (spaced letters each an item of their own have one each).
    std::size_t layOutStart(std::uint32_t piece, std::size_t start, std::size_t end, int left) const {
        PangoLayout* layout = layoutOf(piece);
        auto attributeOver = [&](std::size_t to) {
            PangoAttrList* attributes = shapingAttributes(context_, {Span{start, to, 0}});
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
        };
        std::string rewritten;
        auto textTo = [&](std::size_t to) {
            const std::string_view given = withoutOverflowingControls(
                std::string_view(pangoText()).substr(start, to - start), std::nullopt, rewritten);
            pango_layout_set_text(layout, given.data(), static_cast<int>(given.size()));
        };
        bool cut = false;
        for (std::size_t wanted = kFirstCutBytes; wanted < end - start; wanted *= 4) {
            const std::size_t at = clusterStartFrom(start + wanted);
            if (at >= end) break;
            cut = true;
            textTo(at);
            attributeOver(at);
            if (pango_layout_get_line_count(layout) > left) return at;
        }
        if (cut) {
            textTo(end);
            attributeOver(end);
        }
        return end;
    }

    // A long wrapped paragraph laid out in pieces of a bounded length, each
    // its own Pango layout starting where a line of the paragraph starts:
    // Pango walks a layout's attributes for each of its items, and filters
    // them, in time that grows with the square of their number (a face for
    // each colour or style run), resolves its levels, reorders its lines'
    // runs and places its tabs in time that may grow with the square of
    // what it holds (an isolate never closed looks for its end to the
    // paragraph's end). Pango breaks lines in order, each by what it holds:
    // the lines of a piece before its last are those of the paragraph, and
    // the last is laid out again as the next piece's first. Where the
    // paragraph holds letters of both directions, directional controls or
    // tabs, each piece is laid out in the paragraph's direction and the
    // paragraph's levels are resolved once; a piece's lines are Pango's
    // where the piece, resolved alone, gives their characters the levels
    // they have in the paragraph (what comes before a piece may open an
    // embedding or an isolate that runs into it), and else each line is laid
    // out again, cut in pieces placed by the paragraph's levels
    // (layOutForcedLine). A line longer than a few pieces is found piece by
    // piece (wrappedLineEnd). Not where spaced Hangul is joined (which may
    // be laid out anew letter by letter), nor where lines are dropped past a
    // limit in a paragraph running left to right without tabs (layOutStart
    // lays out only its start).
    bool layOutInPieces(std::size_t start, std::size_t end) {
        if (end - start <= 2 * kWrappedPieceBytes || joinsClustersWithin(start, end)) return false;
        const std::string_view paragraph = std::string_view(bytes_).substr(start, end - start);
        const bool plain = leftToRightWithoutTabs(paragraph);
        if (plain && maxLines_ != 0) return false;
        const bool rtl = !plain && startsRightToLeft(paragraph);
        // Resolved where a piece is compared with the paragraph, or a line
        // is cut anyway.
        std::optional<BidiParagraph> levels;
        auto bidi = [&]() -> const BidiParagraph& {
            if (!levels) levels.emplace(paragraph, rtl);
            return *levels;
        };
        const int left = linesLeft();
        int made = 0;
        auto pointOf = [&](std::size_t offset) { return bidi().pointAt(offset - start); };
        // Whether the line [lineFrom, lineTo) is the last one kept; if so,
        // with the paragraph going on past it, it is ellipsized.
        auto lastKept = [&](std::size_t lineFrom, std::size_t lineTo, bool ellipsized) {
            if (made + 1 < left || lineTo >= end) return false;
            impl_.truncated = true;
            if (!truncating_ || !ellipsized) return false;
            ellipsizeRest(lineFrom, end, rtl);
            return true;
        };
        std::size_t from = start;
        std::size_t wanted = kWrappedPieceBytes;
        while (true) {
            const std::size_t to = pieceEnd(from, end, wanted);
            const std::uint32_t piece = plain ? newPiece({Span{from, to, 0}})
                                              : newPiece({Span{from, to, 0}}, 0, Direction{rtl, 0});
            PangoLayout* layout = layoutOf(piece);
            setWrapping(layout);
            const int count = pango_layout_get_line_count(layout);
            if (to < end && count < 2) {
                g_object_unref(layout);
                shaped_.pieces.pop_back();
                if (wanted < kLongestWrappedLineBytes) {
                    wanted *= 2;
                    continue;
                }
                // A line longer than a few pieces, made so by characters that
                // take no width, or spaces hanging past the width.
                const std::size_t lineTo = wrappedLineEnd(from, end, rtl);
                if (lastKept(from, lineTo, mode_ != LineBreakMode::byTruncatingTail)) return true;
                layOutForcedLine(start, bidi(), pointOf(from), pointOf(lineTo), false, lineTo < end);
                if (++made == left || lineTo >= end) return true;
                from = lineTo;
                wanted = kWrappedPieceBytes;
                continue;
            }
            // The lines kept: all but the last, laid out again as the next
            // piece's first, where the paragraph goes on.
            std::vector<PangoLayoutLine*> lines;
            for (GSList* node = pango_layout_get_lines_readonly(layout); node; node = node->next) {
                lines.push_back(static_cast<PangoLayoutLine*>(node->data));
            }
            const std::size_t keptEnd = to < end ? from + static_cast<std::size_t>(lines.back()->start_index) : to;
            if (to < end) lines.pop_back();
            const bool alike = plain || bidi().levelsAlike(pointOf(from), pointOf(keptEnd), pointOf(to));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::size_t lineFrom = from + static_cast<std::size_t>(lines[i]->start_index);
                const std::size_t lineTo =
                    i + 1 < lines.size() ? from + static_cast<std::size_t>(lines[i + 1]->start_index) : keptEnd;
                if (lastKept(lineFrom, lineTo, true)) return true;
                if (alike) {
                    addLine({{piece, lines[i]}}, rangeOf(from, lines[i], lineTo), isRtl(lines[i]));
                } else {
                    layOutForcedLine(start, bidi(), pointOf(lineFrom), pointOf(lineTo), false, lineTo < end);
                }
                if (++made == left) return true;
            }
            if (keptEnd >= end) return true;
            from = keptEnd;
            wanted = kWrappedPieceBytes;
        }
    }

    // Where the line of a wrapped paragraph starting at `from` ends, where
    // more than kLongestWrappedLineBytes of it fit one line: found piece by
    // piece, each laid out with the width the line has taken before it as
    // its first line's indent.
    std::size_t wrappedLineEnd(std::size_t from, std::size_t end, bool rtl) {
        long taken = 0;
        std::size_t at = from;
        while (at < end) {
            const std::size_t to = pieceEnd(at, end, kPieceBytes);
            const auto indent = static_cast<int>(std::min<long>(taken, std::numeric_limits<int>::max()));
            const std::uint32_t piece = newPiece({Span{at, to, 0}}, 0, Direction{rtl, indent});
            PangoLayout* layout = layoutOf(piece);
            setWrapping(layout);
            PangoLayoutLine* first = pango_layout_get_line_readonly(layout, 0);
            std::size_t lineEnd = to;
            if (pango_layout_get_line_count(layout) > 1) {
                lineEnd = at + static_cast<std::size_t>(pango_layout_get_line_readonly(layout, 1)->start_index);
            } else {
                PangoRectangle logical;
                pango_layout_line_get_extents(first, nullptr, &logical);
                taken += std::lround(pangoLineWidth(first, logical) * kPangoUnits);
            }
            g_object_unref(layout);
            shaped_.pieces.pop_back();
            if (lineEnd < to || to == end) return std::max(lineEnd, at == from ? clusterStartFrom(from + 1) : at);
            at = to;
        }
        return end;
    }

    // The last line kept of a long paragraph laid out in pieces, from
    // `from`, ellipsized where the rest of the paragraph does not fit it.
    void ellipsizeRest(std::size_t from, std::size_t end, bool rtl) {
        if (mode_ != LineBreakMode::byTruncatingTail) {
            ellipsizeEnds(from, end);
            return;
        }
        const std::size_t to = pieceEnd(from, end, kLongestWrappedLineBytes);
        const std::uint32_t piece = newPiece({Span{from, to, 0}}, 0, Direction{rtl, 0});
        PangoLayout* layout = layoutOf(piece);
        setWrapping(layout);
        if (pango_layout_get_line_count(layout) > 1) ellipsize(layout, 1);
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        const std::size_t lineTo = pango_layout_is_ellipsized(layout)
                                       ? end
                                       : from + static_cast<std::size_t>(line->start_index + line->length);
        addLine({{piece, line}}, rangeOf(from, line, lineTo), isRtl(line));
    }

    void layOutWrapped(std::size_t start, std::size_t end, std::size_t following) {
        if (layOutInPieces(start, end)) return;
        const int left = linesLeft();
        // The layout's own copy of its text outlives the cuts made of it.
        const std::uint32_t piece = newPiece({Span{start, end, 0}}, start == end ? following : 0);
        PangoLayout* layout = layoutOf(piece);
        setWrapping(layout);
        std::size_t laidOut = end;
        const bool limited = maxLines_ > 0;
        const bool endEllipsis = truncating_ && mode_ == LineBreakMode::byTruncatingTail;
        if (limited && (!truncating_ || endEllipsis || end - start > kLongEllipsizedBytes)) {
            laidOut = layOutStart(piece, start, end, left);
        }
        int lineCount = pango_layout_get_line_count(layout);
        if (!context_.joinersApart && joinsClustersWithin(start, end) &&
            ((truncating_ && limited && lineCount > left) ||
             overflowsOrBreaksAWord(layout, static_cast<int>(std::lround(widestSpacing_ * kPangoUnits))))) {
            // Pango fits a break or an ellipsis inside an item by other sums
            // than one between two items, and hyphenates a break after the
            // joiner, where a word wider than its line breaks, but not after
            // a word joiner: where a word does not fit its line, the last
            // line nearly fills it, or a line ends in an ellipsis, the
            // paragraph is laid out with each spaced letter an item of its
            // own, as without the joiners.
            g_object_unref(layout);
            shaped_.pieces.pop_back();
            if (apartText_.empty()) apartText_ = prepared_.withWordJoiners();
            context_.joinersApart = true;
            layOutWrapped(start, end, following);
            context_.joinersApart = false;
            return;
        }
        if (limited && lineCount > left) {
            impl_.truncated = true;
            if (truncating_) {
                if (!endEllipsis && laidOut < end) {
                    ellipsizeEnds(piece, start, end, left);
                    return;
                }
                ellipsize(layout, left);
                lineCount = pango_layout_get_line_count(layout);
            }
        }
        if (pango_layout_is_ellipsized(layout)) impl_.truncated = true;
        const int kept = limited ? std::min(lineCount, left) : lineCount;
        int index = 0;
        for (GSList* node = pango_layout_get_lines_readonly(layout); node && index < kept;
             node = node->next, ++index) {
            auto* line = static_cast<PangoLayoutLine*>(node->data);
            auto lineEnd = start + static_cast<std::size_t>(line->start_index + line->length);
            // An ellipsis stands for the rest of its paragraph, past the
            // start laid out.
            if (lineEnd == laidOut && laidOut < end && pango_layout_is_ellipsized(layout)) lineEnd = end;
            addLine({{piece, line}}, rangeOf(start, line, lineEnd), isRtl(line));
        }
    }

    // Truncation: lay out once to learn the height of the lines that may
    // stay, then let Pango ellipsize within that height.
    static void ellipsize(PangoLayout* layout, int kept, PangoEllipsizeMode mode) {
        int keptHeight = 0;
        int nextHeight = 0;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        for (int i = 0; i <= kept; ++i) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            (i < kept ? keptHeight : nextHeight) += logical.height;
            if (!pango_layout_iter_next_line(iter)) break;
        }
        pango_layout_iter_free(iter);
        pango_layout_set_ellipsize(layout, mode);
        pango_layout_set_height(layout, keptHeight + std::max(1, std::min(PANGO_SCALE, nextHeight / 2)));
    }
    void ellipsize(PangoLayout* layout, int kept) const { ellipsize(layout, kept, pangoEllipsizeFor(mode_)); }

    // A head or middle ellipsis over a long rest of a paragraph: the lines
    // before the last kept one as laid out, and the last one made of the
    // ends it shows, each wider than the line, which Pango ellipsizes.
    void ellipsizeEnds(std::uint32_t piece, std::size_t start, std::size_t end, int left) {
        PangoLayout* layout = layoutOf(piece);
        PangoLayoutLine* last = pango_layout_get_line_readonly(layout, left - 1);
        const std::size_t restStart = start + static_cast<std::size_t>(last->start_index);
        int index = 0;
        for (GSList* node = pango_layout_get_lines_readonly(layout); node && index < left - 1;
             node = node->next, ++index) {
            auto* line = static_cast<PangoLayoutLine*>(node->data);
            addLine({{piece, line}}, rangeOf(start, line, start + static_cast<std::size_t>(line->start_index + line->length)),
                    isRtl(line));
        }
        ellipsizeEnds(restStart, end);
    }

    // The last line kept, from `restStart`, made of the ends of the rest of
    // its paragraph it shows, which Pango ellipsizes.
    void ellipsizeEnds(std::size_t restStart, std::size_t end) {
        const bool middle = mode_ == LineBreakMode::byTruncatingMiddle;
        const std::size_t headEnd = middle ? endReaching(restStart, end, true) : restStart;
        const std::size_t tailStart = std::max(headEnd, endReaching(restStart, end, false));
        std::vector<Span> spans;
        if (headEnd > restStart) spans.push_back({restStart, headEnd, 0});
        spans.push_back({tailStart, end, headEnd - restStart});
        const std::uint32_t ends = newPiece(spans);
        PangoLayout* endsLayout = layoutOf(ends);
        pango_layout_set_width(endsLayout, static_cast<int>(std::lround(options_.width * kPangoUnits)));
        pango_layout_set_ellipsize(endsLayout, pangoEllipsizeFor(mode_));
        PangoLayoutLine* line = pango_layout_get_line_readonly(endsLayout, 0);
        addLine({{ends, line}}, TextRange{unitOf(restStart), unitOf(end) - unitOf(restStart)}, isRtl(line));
    }

    // Where the stretch of [from, to) that is twice the width wide ends:
    // from its start (`head`) or from its end.
    std::size_t endReaching(std::size_t from, std::size_t to, bool head) {
        for (std::size_t wanted = kEllipsizedEndBytes; wanted < to - from; wanted *= 4) {
            const std::size_t cut = head ? clusterStartFrom(from + wanted) : clusterStartFrom(to - wanted);
            if (cut >= to || cut <= from) break;
            const Span span = head ? Span{from, cut, 0} : Span{cut, to, 0};
            PangoLayout* probe = pango_layout_new(detail::pangoContext());
            std::string rewritten;
            const std::string_view given = withoutOverflowingControls(
                std::string_view(pangoText()).substr(span.from, span.to - span.from), std::nullopt, rewritten);
            pango_layout_set_text(probe, given.data(), static_cast<int>(given.size()));
            if (context_.defaultFont) {
                PangoFontDescription* description = detail::newFontDescription(*context_.defaultFont);
                pango_layout_set_font_description(probe, description);
                pango_font_description_free(description);
            }
            PangoAttrList* attributes = shapingAttributes(context_, {span});
            pango_layout_set_attributes(probe, attributes);
            pango_attr_list_unref(attributes);
            PangoRectangle logical;
            pango_layout_get_extents(probe, nullptr, &logical);
            g_object_unref(probe);
            // Characters that take no width reach no width: the end stops
            // at a length a layout lays out in bounded time.
            if (logical.width / kPangoUnits > 2 * options_.width || wanted >= kLongestWrappedLineBytes) return cut;
        }
        return head ? to : from;
    }

    // Stacks the lines: heights from each line's paragraph style, spacing
    // between lines, not after the last.
    void stack() {
        double y = 0;
        double widest = 0;
        for (std::size_t i = 0; i < measured_.size(); ++i) {
            const MeasuredLine& m = measured_[i];
            const std::size_t styleUnit = std::min(m.range.location, text_.length() - 1);
            const ParagraphStyle paragraph = text_.attributes(styleUnit).paragraphStyle.value_or(ParagraphStyle{});
            const double natural = m.ascent + m.descent;
            double height = natural;
            if (paragraph.lineHeightMultiple > 0) height *= paragraph.lineHeightMultiple;
            if (paragraph.minimumLineHeight > 0) height = std::max(height, paragraph.minimumLineHeight);
            if (paragraph.maximumLineHeight > 0) height = std::min(height, paragraph.maximumLineHeight);
            TextLayout::Line out;
            out.range = m.range;
            out.frame = Rect{0, y, m.width, height};
            out.baseline = y + height - m.descent;
            impl_.lines.push_back(out);
            widest = std::max(widest, m.width);
            y += height;
            if (i + 1 < measured_.size()) y += paragraph.lineSpacing;
        }
        impl_.size = Size{widest, y};
        impl_.wraps = wraps_;
        impl_.alignmentWidth = wraps_ ? options_.width : widest;
    }

    const AttributedString& text_;
    const TextLayoutOptions& options_;
    TextLayout::Impl& impl_;
    ShapedLines& shaped_;
    const PreparedText& prepared_;
    const std::string& bytes_;
    ShapingContext context_;
    LineBreakMode mode_ = LineBreakMode::byWordWrapping;
    bool justify_ = false;
    bool truncating_ = false;
    int maxLines_ = 0;
    bool wraps_ = false;
    int tabWidth_ = -1;
    // The largest letter spacing of the text, either way.
    double widestSpacing_ = 0;
    std::vector<MeasuredLine> measured_;
    // The prepared text with word joiners, once a paragraph needs it.
    std::string apartText_;
    // The last cluster start found, and the offset it was asked for (none
    // while the offset is past the start).
    mutable std::size_t clusterAsked_ = 1;
    mutable std::size_t clusterFound_ = 0;
};

// The layouts made last, with what they were made from. A label is
// measured, then drawn at the width it was given; a pass measures it again;
// a screen opened again shows the same texts. Each of these finds the layout
// made before instead of shaping its text anew: the same one for the same
// text and options, or, for a wider width or a looser line limit, the same
// lines (Pango breaks no line that already fits) placed across the new
// width. Kept under the text lock; a change of the font set (which moves
// the context's serial) leaves the layouts made before it unused.
class RecentTextLayouts {
public:
    static RecentTextLayouts& shared() {
        static auto* recent = new RecentTextLayouts;
        return *recent;
    }

    std::shared_ptr<const TextLayout::Impl> find(const AttributedString& key, const AttributedString& text,
                                                 const TextLayoutOptions& options, guint serial) {
        auto sameText = [&](const Entry& entry) {
            return entry.serial == serial && entry.key.string() == key.string() && entry.key == key;
        };
        if (const Entry* same = entries_.find([&](const Entry& entry) {
                return sameText(entry) && entry.width == options.width &&
                       entry.maximumNumberOfLines == options.maximumNumberOfLines;
            })) {
            return same->impl;
        }
        const auto& kept = entries_.entries();
        const auto unwrapped = std::find_if(kept.begin(), kept.end(), [&](const Entry& entry) {
            return sameText(entry) && !entry.impl->wraps && !entry.impl->truncated && !entry.impl->partial;
        });
        if (unwrapped == kept.end()) return nullptr;
        // Copied: keeping the new layout below moves the entries.
        const std::shared_ptr<const TextLayout::Impl> made = unwrapped->impl;
        const TextLayout::Impl& source = *made;
        const int limit = std::max(0, options.maximumNumberOfLines);
        if (limit > 0 && static_cast<int>(source.lines.size()) > limit) return nullptr;
        const bool wraps = wrapsAt(text, options);
        if (wraps) {
            // Pango breaks a line that does not fit in the width; a line
            // no wider stays whole.
            const long wrapWidth = std::lround(options.width * kPangoUnits);
            for (const TextLayout::Line& line : source.lines) {
                if (std::lround(line.frame.width() * kPangoUnits) > wrapWidth) return nullptr;
            }
        }
        auto impl = std::make_shared<TextLayout::Impl>();
        impl->shaped = source.shaped;
        impl->lines = source.lines;
        impl->size = source.size;
        impl->wraps = wraps;
        impl->underlined = source.underlined;
        impl->style = source.style;
        impl->alignmentWidth = wraps ? options.width : source.size.width;
        alignLines(*impl, text);
        keep(AttributedString(key), options, serial, impl);
        return impl;
    }

    // Long texts (a document's paragraphs) are not kept: they would crowd
    // out the labels within the budget.
    static bool keeps(const AttributedString& text) { return text.string().size() <= kLongestKept; }

    void keep(AttributedString key, const TextLayoutOptions& options, guint serial,
              std::shared_ptr<const TextLayout::Impl> impl) {
        if (!keeps(key)) return;
        entries_.keep(Entry{std::move(key), options.width, options.maximumNumberOfLines, serial, std::move(impl)});
    }

private:
    struct Entry {
        AttributedString key;
        double width = 0;
        int maximumNumberOfLines = 0;
        guint serial = 0;
        std::shared_ptr<const TextLayout::Impl> impl;
    };
    static constexpr std::size_t kLongestKept = 1024;
    // 128 layouts within 16 KB of text.
    foundation::RecentlyUsed<Entry> entries_{128, std::size_t(16) << 10,
                                             [](const Entry& entry) { return entry.key.string().size(); }};
};

}  // namespace

TextLayout::TextLayout() : impl_(std::make_shared<const Impl>()) {}

TextLayout::TextLayout(std::string_view text, const Font& font, const TextLayoutOptions& options,
                       const ParagraphStyle& paragraph, const Color& color)
    : TextLayout(
          AttributedString(text, TextAttributes{.font = font, .foregroundColor = color, .paragraphStyle = paragraph}),
          options) {}

TextLayout::TextLayout(const AttributedString& text, const TextLayoutOptions& options) {
    auto impl = std::make_shared<Impl>();
    if (text.empty()) {
        impl_ = std::move(impl);
        return;
    }
    std::lock_guard lock(detail::textMutex());
    const guint serial = pango_context_get_serial(detail::pangoContext());
    // A long text is neither kept nor found: no copy of it is made as a key.
    const bool kept = RecentTextLayouts::keeps(text);
    AttributedString key = kept ? layoutKey(text, options.style) : AttributedString();
    if (kept) {
        if (auto made = RecentTextLayouts::shared().find(key, text, options, serial)) {
            impl_ = std::move(made);
            return;
        }
    }
    auto shaped = std::make_shared<ShapedLines>();
    shaped->prepared = std::make_shared<const PreparedText>(text.string(), spacedBytes(text));
    impl->style = options.style;
    impl->underlined = std::ranges::any_of(text.runs(), [](const AttributedString::Run& run) {
        return run.attributes.underlineStyle && *run.attributes.underlineStyle != UnderlineStyle::none;
    });
    {
        const detail::InkBoxesNeeded inkBoxes(impl->underlined);
        LayoutBuilder(text, options, *impl, *shaped).build();
    }
    impl->shaped = std::move(shaped);
    alignLines(*impl, text);
    if (kept) RecentTextLayouts::shared().keep(std::move(key), options, serial, impl);
    impl_ = std::move(impl);
}

std::optional<TextLayout> TextLayout::withSameLines(const TextLayout& made, const AttributedString& text,
                                                    const TextLayoutOptions& options) {
    const Impl& source = *made.impl_;
    if (source.lines.empty() || !source.wraps || source.truncated || source.partial || source.style != options.style ||
        !wrapsAt(text, options) || options.width > source.alignmentWidth) {
        return std::nullopt;
    }
    // Pango spreads a justified line across the width it was given, and
    // breaking between any two characters it fits a line otherwise.
    const ParagraphStyle first = text.attributes(0).paragraphStyle.value_or(ParagraphStyle{});
    if (first.alignment == TextAlignment::justified || first.lineBreakMode == LineBreakMode::byCharWrapping) {
        return std::nullopt;
    }
    if (options.maximumNumberOfLines > 0 && static_cast<int>(source.lines.size()) > options.maximumNumberOfLines) {
        return std::nullopt;
    }
    // Pango breaks no line that fits (one as wide as the width fits it):
    // each line, the most of its paragraph that fitted the wider width, is
    // still the most that fits this one. Hinted faces give whole-point
    // advances, so a label's widest line is often the very width it
    // reports, and is drawn at.
    const long wrapWidth = std::lround(options.width * kPangoUnits);
    for (const Line& line : source.lines) {
        if (std::lround(line.frame.width() * kPangoUnits) > wrapWidth) return std::nullopt;
    }
    auto impl = std::make_shared<Impl>(source);
    impl->alignmentWidth = options.width;
    alignLines(*impl, text);
    TextLayout layout;
    layout.impl_ = std::move(impl);
    return layout;
}

Size TextLayout::size() const {
    return impl_->size;
}

Rect TextLayout::boundingRect() const {
    return Rect{0, 0, std::ceil(impl_->size.width - 1e-9), std::ceil(impl_->size.height - 1e-9)};
}

const std::vector<TextLayout::Line>& TextLayout::lines() const {
    return impl_->lines;
}

bool TextLayout::isTruncated() const {
    return impl_->truncated;
}

double TextLayout::alignmentWidth() const {
    return impl_->alignmentWidth;
}

std::vector<Rect> TextLayout::rectsFor(TextRange range) const {
    return std::move(rectsForRanges(*this, std::span<const TextRange>(&range, 1)).front());
}

std::vector<std::vector<Rect>> rectsForRanges(const TextLayout& layout, std::span<const TextRange> ranges) {
    using Line = TextLayout::Line;
    std::vector<std::vector<Rect>> out(ranges.size());
    const TextLayout::Impl& impl = TextLayoutAccess::impl(layout);
    if (impl.lines.empty()) return out;
    const ShapedLines& shaped = *impl.shaped;
    const PreparedText& prepared = *shaped.prepared;

    // Each line with the ranges over it, in the order of the lines.
    std::vector<std::pair<std::size_t, std::size_t>> touches;  // line, range
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const TextRange& range = ranges[r];
        if (range.length == 0) continue;
        auto line = std::upper_bound(impl.lines.begin(), impl.lines.end(), range.location,
                                     [](std::size_t at, const Line& l) { return at < l.range.end(); });
        for (; line != impl.lines.end() && line->range.location < range.end(); ++line) {
            touches.emplace_back(static_cast<std::size_t>(line - impl.lines.begin()), r);
        }
    }
    std::sort(touches.begin(), touches.end());

    std::lock_guard lock(detail::textMutex());
    for (std::size_t t = 0; t < touches.size();) {
        const std::size_t lineIndex = touches[t].first;
        std::size_t last = t;
        while (last < touches.size() && touches[last].first == lineIndex) ++last;
        const Line& line = impl.lines[lineIndex];
        const std::uint32_t firstSegment = shaped.firstSegment[lineIndex];
        const std::uint32_t endSegment = shaped.firstSegment[lineIndex + 1];
        // Each range's rectangles on this line, gathered over its segments.
        std::vector<std::vector<Rect>> found(last - t);
        for (std::uint32_t s = firstSegment; s < endSegment; ++s) {
            const ShapedLines::Segment& segment = shaped.segments[s];
            const ShapedLines::Piece& piece = shaped.pieces[segment.piece];
            PangoLayoutLine* pangoLine = segment.line;
            const std::size_t segmentEndUnit =
                s + 1 < endSegment ? shaped.segments[s + 1].unit : line.range.end();
            const auto lineStart = static_cast<std::size_t>(pangoLine->start_index);
            const auto lineEnd = static_cast<std::size_t>(pangoLine->start_index + pangoLine->length);
            // The ends of the ranges in this segment, in the caller's units,
            // walked to once in the order of the text.
            std::vector<std::size_t> wanted;
            for (std::size_t i = t; i < last; ++i) {
                const TextRange& range = ranges[touches[i].second];
                for (std::size_t unit : {range.location, range.end()}) {
                    if (unit > segment.unit && unit < segmentEndUnit) wanted.push_back(unit);
                }
            }
            std::sort(wanted.begin(), wanted.end());
            wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
            std::vector<std::size_t> wantedBytes(wanted.size(), lineEnd);
            {
                std::size_t at = lineStart;
                std::size_t unit = segment.unit;
                std::size_t next = 0;
                const auto* data = reinterpret_cast<const std::uint8_t*>(pango_layout_get_text(piece.layout));
                while (next < wanted.size() && at < lineEnd) {
                    if (at == piece.gapAt) {
                        // What the ellipsis stands for sits where it is.
                        while (next < wanted.size() && wanted[next] < piece.tailUnit) wantedBytes[next++] = at;
                        unit = std::max(unit, piece.tailUnit);
                    }
                    while (next < wanted.size() && wanted[next] <= unit) wantedBytes[next++] = at;
                    if (next == wanted.size()) break;
                    const bool inserted = prepared.isInserted(piece.preparedOffset(at));
                    auto i = static_cast<std::int32_t>(at);
                    UChar32 c = 0;
                    U8_NEXT(data, i, static_cast<std::int32_t>(lineEnd), c);
                    at = static_cast<std::size_t>(i);
                    if (!inserted) unit += c > 0xFFFF ? 2 : 1;
                }
            }
            auto byteOf = [&](std::size_t unit) {
                if (unit <= segment.unit) return lineStart;
                if (unit >= segmentEndUnit) return lineEnd;
                return wantedBytes[static_cast<std::size_t>(
                    std::lower_bound(wanted.begin(), wanted.end(), unit) - wanted.begin())];
            };
            // Pango gives x from the layout's left edge, where its own
            // alignment put the line; the segment's left edge is where its
            // whole range starts.
            int* whole = nullptr;
            int wholeCount = 0;
            pango_layout_line_get_x_ranges(pangoLine, pangoLine->start_index, static_cast<int>(lineEnd), &whole,
                                           &wholeCount);
            const int left = wholeCount > 0 ? whole[0] : 0;
            g_free(whole);
            for (std::size_t i = t; i < last; ++i) {
                const TextRange& range = ranges[touches[i].second];
                const std::size_t start = byteOf(std::max(range.location, line.range.location));
                const std::size_t end = byteOf(std::min(range.end(), line.range.end()));
                if (end <= start) continue;
                int* xs = nullptr;
                int count = 0;
                pango_layout_line_get_x_ranges(pangoLine, static_cast<int>(start), static_cast<int>(end), &xs, &count);
                for (int k = 0; k < count; ++k) {
                    const double from = (xs[2 * k] - left) / kPangoUnits;
                    const double to = (xs[2 * k + 1] - left) / kPangoUnits;
                    found[i - t].push_back(Rect{line.frame.minX() + segment.x + from, line.frame.minY(), to - from,
                                                line.frame.height()});
                }
                g_free(xs);
            }
        }
        for (std::size_t i = t; i < last; ++i) {
            std::vector<Rect>& rects = found[i - t];
            if (endSegment - firstSegment > 1) {
                std::stable_sort(rects.begin(), rects.end(),
                                 [](const Rect& a, const Rect& b) { return a.minX() < b.minX(); });
            }
            // Pango gives each run its own range: those that meet (where a
            // long text starts a new item, or a line a new piece) are one.
            std::vector<Rect>& into = out[touches[i].second];
            for (const Rect& rect : rects) {
                Rect* previous = into.empty() ? nullptr : &into.back();
                if (previous && previous->minY() == rect.minY() && std::abs(previous->maxX() - rect.minX()) < 1e-6) {
                    previous->size.width = rect.maxX() - previous->minX();
                } else {
                    into.push_back(rect);
                }
            }
        }
        t = last;
    }
    return out;
}

int TextLayout::unknownGlyphCount() const {
    if (!impl_->shaped) return 0;
    std::lock_guard lock(detail::textMutex());
    int count = 0;
    for (const ShapedLines::Piece& piece : impl_->shaped->pieces) {
        count += pango_layout_get_unknown_glyphs_count(piece.layout);
    }
    return count;
}

std::vector<std::string> TextLayout::fontFamiliesUsed() const {
    std::vector<std::string> families;
    if (!impl_->shaped) return families;
    std::lock_guard lock(detail::textMutex());
    for (const ShapedLines::Segment& segment : impl_->shaped->segments) {
        for (GSList* run = segment.line->runs; run; run = run->next) {
            const auto* item = static_cast<PangoGlyphItem*>(run->data);
            if (!item->item->analysis.font) continue;
            PangoFontDescription* description = pango_font_describe(item->item->analysis.font);
            const char* family = pango_font_description_get_family(description);
            families.emplace_back(family ? family : "");
            pango_font_description_free(description);
        }
    }
    return families;
}

void detail::drawAttachmentShape(cairo_t* cr, PangoAttrShape* attr, gboolean doPath, gpointer) {
    if (doPath || !attr->data) return;
    const auto* attachment = static_cast<const TextAttachment*>(attr->data);
    double x = 0, y = 0;
    cairo_get_current_point(cr, &x, &y);
    const Rect box{x + attr->logical_rect.x / kPangoUnits, y + attr->logical_rect.y / kPangoUnits,
                   attr->logical_rect.width / kPangoUnits, attr->logical_rect.height / kPangoUnits};
    detail::ImagePixels::paint(cr, attachment->image, box);
}

void detail::drawTextLayout(cairo_t* cr, const TextLayout& layout, Point origin) {
    const TextLayout::Impl& impl = TextLayoutAccess::impl(layout);
    if (impl.lines.empty()) return;
    const ShapedLines& shaped = *impl.shaped;
    std::lock_guard lock(textMutex());
    const InkBoxesNeeded inkBoxes(impl.underlined);
    // Text without a colour attribute is black, as on the platform.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    // What lies wholly outside the clip, by more than a line's height either
    // way (where a glyph's ink may reach past its advance), draws nothing: a
    // line clipped at the label's edge may be millions of points long.
    double clipX1 = 0;
    double clipY1 = 0;
    double clipX2 = 0;
    double clipY2 = 0;
    cairo_clip_extents(cr, &clipX1, &clipY1, &clipX2, &clipY2);
    for (std::size_t i = 0; i < impl.lines.size(); ++i) {
        const TextLayout::Line& line = impl.lines[i];
        const double margin = std::max(line.frame.height(), 64.0);
        if (origin.y + line.frame.maxY() < clipY1 - margin || origin.y + line.frame.minY() > clipY2 + margin) continue;
        for (std::uint32_t s = shaped.firstSegment[i]; s < shaped.firstSegment[i + 1]; ++s) {
            const ShapedLines::Segment& segment = shaped.segments[s];
            const double left = origin.x + line.frame.minX() + segment.x;
            if (left + segment.width < clipX1 - margin || left > clipX2 + margin) continue;
            cairo_move_to(cr, left + segment.drawOffsetX, origin.y + line.baseline);
            pango_cairo_show_layout_line(cr, segment.line);
        }
    }
}

}  // namespace gfx
