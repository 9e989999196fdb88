#include "gfx/TextLayout.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

#include "foundation/RecentlyUsed.h"
#include "gfx/Error.h"
#include "gfx/PreparedText.h"
#include "gfx/detail/FaceMeasures.h"
#include "gfx/detail/TextBackend.h"

namespace gfx {

namespace {

constexpr double kPangoUnits = PANGO_SCALE;
// A line of this many bytes may be wider than Pango's 32-bit line width.
constexpr int kLongLineBytes = 16384;
// Of a longer text whose lines past a limit are dropped, the layout first
// lays out only this much of its start.
constexpr std::size_t kFirstCutBytes = 512;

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

void insertPangoAttribute(PangoAttrList* list, PangoAttribute* attr, guint start, guint end) {
    attr->start_index = start;
    attr->end_index = end;
    pango_attr_list_insert(list, attr);
}

// Inserts copies of `attr` over [start, end) less the byte ranges in
// `gaps` (sorted); takes `attr`.
void insertPangoAttributeAround(PangoAttrList* list, PangoAttribute* attr, guint start, guint end,
                                const std::vector<PreparedText::Inserted>& gaps) {
    auto gap = std::lower_bound(gaps.begin(), gaps.end(), start,
                                [](const PreparedText::Inserted& g, guint at) { return g.offset + g.length <= at; });
    guint from = start;
    for (; gap != gaps.end() && gap->offset < end; ++gap) {
        if (gap->offset > from) insertPangoAttribute(list, pango_attribute_copy(attr), from, gap->offset);
        from = static_cast<guint>(gap->offset + gap->length);
    }
    if (from < end) {
        insertPangoAttribute(list, attr, from, end);
    } else {
        pango_attribute_destroy(attr);
    }
}

// Inserts copies of `attr` over [start, end) cut at each of `cuts` (sorted)
// inside it; takes `attr`.
void insertPangoAttributeCut(PangoAttrList* list, PangoAttribute* attr, guint start, guint end,
                             const std::vector<std::size_t>& cuts) {
    guint from = start;
    for (auto cut = std::upper_bound(cuts.begin(), cuts.end(), start); cut != cuts.end() && *cut < end; ++cut) {
        insertPangoAttribute(list, pango_attribute_copy(attr), from, static_cast<guint>(*cut));
        from = static_cast<guint>(*cut);
    }
    insertPangoAttribute(list, attr, from, end);
}

// The text's attributes over the prepared text. The font of each run (the
// layout's default where the run names none) is cut where a long text
// starts new items; letter spacing stays off what was put in, which Pango
// would otherwise space as a character of its own.
PangoAttrList* pangoAttributesFor(const AttributedString& text, const PreparedText& prepared,
                                  const std::vector<std::size_t>& itemStarts, Style style,
                                  const std::optional<Font>& defaultFont) {
    PangoAttrList* list = pango_attr_list_new();
    const std::vector<PreparedText::Inserted> inserted = prepared.insertedRanges();
    for (const AttributedString::Run& run : text.runs()) {
        const auto start = static_cast<guint>(prepared.preparedOffset(text.byteOffset(run.range.location)));
        const auto end = static_cast<guint>(prepared.preparedOffset(text.byteOffset(run.range.end())));
        const TextAttributes& a = run.attributes;
        const std::optional<Font>& font = a.font ? a.font : defaultFont;
        if (font && (a.font || !itemStarts.empty())) {
            PangoFontDescription* description = detail::newFontDescription(*font);
            insertPangoAttributeCut(list, pango_attr_font_desc_new(description), start, end, itemStarts);
            pango_font_description_free(description);
        }
        if (a.foregroundColor) {
            const Rgba c = a.foregroundColor->rgba(style);
            insertPangoAttribute(list,
                                 pango_attr_foreground_new(pangoColorComponent(c.red), pangoColorComponent(c.green),
                                                           pangoColorComponent(c.blue)),
                                 start, end);
            // Pango reads alpha 0 as "not set"; 1/65535 is invisible anyway.
            insertPangoAttribute(
                list, pango_attr_foreground_alpha_new(std::max<guint16>(1, pangoColorComponent(c.alpha))), start, end);
        }
        if (a.kern && std::isfinite(*a.kern) && *a.kern != 0) {
            insertPangoAttributeAround(
                list, pango_attr_letter_spacing_new(static_cast<int>(std::lround(*a.kern * kPangoUnits))), start, end,
                inserted);
        }
        if (a.underlineStyle && *a.underlineStyle != UnderlineStyle::none) {
            const PangoUnderline underline =
                *a.underlineStyle == UnderlineStyle::double_ ? PANGO_UNDERLINE_DOUBLE : PANGO_UNDERLINE_SINGLE;
            insertPangoAttribute(list, pango_attr_underline_new(underline), start, end);
            if (a.underlineColor) {
                const Rgba c = a.underlineColor->rgba(style);
                insertPangoAttribute(
                    list,
                    pango_attr_underline_color_new(pangoColorComponent(c.red), pangoColorComponent(c.green),
                                                   pangoColorComponent(c.blue)),
                    start, end);
            }
        }
        if (a.attachment) {
            const Rect b = attachmentBounds(*a.attachment);
            // Pango's y grows downward from the baseline; the attachment's up.
            PangoRectangle logical{static_cast<int>(std::lround(b.minX() * kPangoUnits)),
                                   static_cast<int>(std::lround(-b.maxY() * kPangoUnits)),
                                   static_cast<int>(std::lround(b.width() * kPangoUnits)),
                                   static_cast<int>(std::lround(b.height() * kPangoUnits))};
            insertPangoAttribute(list,
                                 pango_attr_shape_new_with_data(&logical, &logical, new TextAttachment(*a.attachment),
                                                                copyAttachmentData, destroyAttachmentData),
                                 start, end);
            // The attachment's character (U+FFFC) stands for a picture, which
            // no face draws: without this, Pango would look through the
            // system's fonts for one that has it, load that face and lay out
            // its language's sample text to learn its metrics.
            insertPangoAttribute(list, pango_attr_fallback_new(FALSE), start, end);
        }
    }
    return list;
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

}  // namespace

struct TextLayout::Impl {
    PangoLayout* layout = nullptr;
    // What Pango was given, and where it differs from the caller's text.
    std::shared_ptr<const PreparedText> prepared;
    std::vector<PangoLayoutLine*> pangoLines;  // owned by `layout`
    std::vector<double> drawOffsetX;           // line origin relative to its frame
    std::vector<Line> lines;
    Size size;
    double alignmentWidth = 0;
    bool truncated = false;
    // Whether Pango was given the width to wrap at.
    bool wraps = false;
    // Whether any of it is underlined: Pango places an underline by its
    // glyphs' ink.
    bool underlined = false;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        if (!layout) return;
        std::lock_guard lock(detail::textMutex());
        g_object_unref(layout);
    }
};

struct TextLayoutAccess {
    static const TextLayout::Impl& impl(const TextLayout& layout) { return *layout.impl_; }
};

namespace {

// A text lays out alike whatever its colours resolve from: the text with
// each dynamic colour fixed as it resolves for the style.
AttributedString layoutKey(const AttributedString& text, Style style) {
    AttributedString key = text;
    for (const AttributedString::Run& run : text.runs()) {
        const TextAttributes& a = run.attributes;
        const bool dynamic = (a.foregroundColor && a.foregroundColor->isDynamic()) ||
                             (a.underlineColor && a.underlineColor->isDynamic());
        if (!dynamic) continue;
        TextAttributes fixed = a;
        if (fixed.foregroundColor) fixed.foregroundColor = fixed.foregroundColor->resolved(style);
        if (fixed.underlineColor) fixed.underlineColor = fixed.underlineColor->resolved(style);
        key.setAttributes(fixed, run.range);
    }
    return key;
}

// Places each line across the alignment width by its paragraph's alignment.
void alignLines(TextLayout::Impl& impl, const AttributedString& text) {
    for (std::size_t i = 0; i < impl.lines.size(); ++i) {
        TextLayout::Line& line = impl.lines[i];
        const std::size_t styleUnit = std::min(line.range.location, text.length() - 1);
        const ParagraphStyle paragraph = text.attributes(styleUnit).paragraphStyle.value_or(ParagraphStyle{});
        const double free = impl.alignmentWidth - line.frame.width();
        const bool rtl = pango_layout_line_get_resolved_direction(impl.pangoLines[i]) == PANGO_DIRECTION_RTL;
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

// Whether Pango is given the width: a single line that clips is not wrapped
// at all (the text runs on and is cut at the edge).
bool wrapsAt(const AttributedString& text, const TextLayoutOptions& options) {
    const ParagraphStyle first = text.attributes(0).paragraphStyle.value_or(ParagraphStyle{});
    const bool truncating = pangoEllipsizeFor(first.lineBreakMode) != PANGO_ELLIPSIZE_NONE;
    if (options.maximumNumberOfLines == 1 && !truncating) return false;
    return std::isfinite(options.width) && options.width > 0;
}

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
            return sameText(entry) && !entry.impl->wraps && !entry.impl->truncated;
        });
        if (unwrapped == kept.end()) return nullptr;
        // Copied: keeping the new layout below moves the entries.
        const std::shared_ptr<const TextLayout::Impl> made = unwrapped->impl;
        const TextLayout::Impl& source = *made;
        const int limit = std::max(0, options.maximumNumberOfLines);
        if (limit > 0 && static_cast<int>(source.lines.size()) > limit) return nullptr;
        const bool wraps = wrapsAt(text, options);
        if (wraps) {
            // Pango breaks a line that does not fit in the width; strictly
            // narrower lines stay whole.
            const long wrapWidth = std::lround(options.width * kPangoUnits);
            for (const TextLayout::Line& line : source.lines) {
                if (std::lround(line.frame.width() * kPangoUnits) >= wrapWidth) return nullptr;
            }
        }
        auto impl = std::make_shared<TextLayout::Impl>();
        impl->layout = static_cast<PangoLayout*>(g_object_ref(source.layout));
        impl->prepared = source.prepared;
        impl->pangoLines = source.pangoLines;
        impl->drawOffsetX = source.drawOffsetX;
        impl->lines = source.lines;
        impl->size = source.size;
        impl->wraps = wraps;
        impl->underlined = source.underlined;
        impl->alignmentWidth = wraps ? options.width : source.size.width;
        alignLines(*impl, text);
        keep(AttributedString(key), options, serial, impl);
        return impl;
    }

    void keep(AttributedString key, const TextLayoutOptions& options, guint serial,
              std::shared_ptr<const TextLayout::Impl> impl) {
        // Long texts (a document's paragraphs) are not kept: they would
        // crowd out the labels within the budget.
        if (key.string().size() > kLongestKept) return;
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
    AttributedString key = layoutKey(text, options.style);
    if (auto made = RecentTextLayouts::shared().find(key, text, options, serial)) {
        impl_ = std::move(made);
        return;
    }
    std::optional<Font> defaultFont = Font::find("NotoSansCJKkr-Regular", 12);
    impl->prepared = std::make_shared<const PreparedText>(text.string());
    const PreparedText& prepared = *impl->prepared;
    const std::string& shaped = prepared.text();
    const std::vector<std::size_t> itemStarts = prepared.itemStarts();

    PangoLayout* layout = pango_layout_new(detail::pangoContext());
    impl->layout = layout;
    pango_layout_set_text(layout, shaped.data(), static_cast<int>(shaped.size()));
    if (defaultFont) {
        PangoFontDescription* description = detail::newFontDescription(*defaultFont);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
    }
    PangoAttrList* attributes = pangoAttributesFor(text, prepared, itemStarts, options.style, defaultFont);
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    impl->underlined = std::ranges::any_of(text.runs(), [](const AttributedString::Run& run) {
        return run.attributes.underlineStyle && *run.attributes.underlineStyle != UnderlineStyle::none;
    });
    const detail::InkBoxesNeeded inkBoxes(impl->underlined);

    const ParagraphStyle first = text.attributes(0).paragraphStyle.value_or(ParagraphStyle{});
    const LineBreakMode mode = first.lineBreakMode;
    const bool truncating = pangoEllipsizeFor(mode) != PANGO_ELLIPSIZE_NONE;
    const int maxLines = std::max(0, options.maximumNumberOfLines);
    const bool wraps = wrapsAt(text, options);
    impl->wraps = wraps;
    if (wraps) {
        pango_layout_set_width(layout, static_cast<int>(std::lround(options.width * kPangoUnits)));
        pango_layout_set_wrap(layout, mode == LineBreakMode::byCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_justify(layout, first.alignment == TextAlignment::justified);
    }

    // Lines past the limit are never shown, and a tail ellipsis shows only
    // the start of the last kept line: of a long text, lay out only the
    // start, longer each time, until it fills more lines than are kept.
    // Pango breaks lines in order, so the kept ones are those of the whole
    // text. (A head or middle ellipsis shows the text's end.)
    std::size_t laidOut = shaped.size();
    if (wraps && maxLines > 0 && (!truncating || mode == LineBreakMode::byTruncatingTail)) {
        bool cut = false;
        for (std::size_t wanted = kFirstCutBytes; wanted < shaped.size(); wanted *= 4) {
            const std::size_t end = prepared.clusterStartFrom(wanted);
            if (end >= shaped.size()) break;
            cut = true;
            pango_layout_set_text(layout, shaped.data(), static_cast<int>(end));
            if (pango_layout_get_line_count(layout) > maxLines) {
                laidOut = end;
                break;
            }
        }
        if (cut && laidOut == shaped.size()) {
            pango_layout_set_text(layout, shaped.data(), static_cast<int>(shaped.size()));
        }
    }

    // Truncation: lay out once to learn the height of the lines that may
    // stay, then let Pango ellipsize within that height.
    int lineCount = pango_layout_get_line_count(layout);
    if (wraps && truncating && maxLines > 0 && lineCount > maxLines) {
        int keptHeight = 0;
        int nextHeight = 0;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        for (int i = 0; i <= maxLines; ++i) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            (i < maxLines ? keptHeight : nextHeight) += logical.height;
            if (!pango_layout_iter_next_line(iter)) break;
        }
        pango_layout_iter_free(iter);
        pango_layout_set_ellipsize(layout, pangoEllipsizeFor(mode));
        pango_layout_set_height(layout, keptHeight + std::max(1, std::min(PANGO_SCALE, nextHeight / 2)));
        lineCount = pango_layout_get_line_count(layout);
        impl->truncated = true;
    }
    const int kept = maxLines > 0 ? std::min(lineCount, maxLines) : lineCount;
    if (kept < lineCount) impl->truncated = true;
    if (pango_layout_is_ellipsized(layout)) impl->truncated = true;

    double y = 0;
    double widest = 0;
    int index = 0;
    for (GSList* node = pango_layout_get_lines_readonly(layout); node && index < kept; node = node->next, ++index) {
        auto* line = static_cast<PangoLayoutLine*>(node->data);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        double width = logical.width / kPangoUnits;
        if (line->length >= kLongLineBytes) {
            // Pango adds a line's width up in 32 bits, which a line this long
            // may pass; each run's width (an item's at most) fits.
            double runs = 0;
            for (GSList* run = line->runs; run; run = run->next) {
                runs += pango_glyph_string_get_width(static_cast<PangoGlyphItem*>(run->data)->glyphs);
            }
            width = runs / kPangoUnits;
        }
        const double natural = logical.height / kPangoUnits;
        const double ascent = -logical.y / kPangoUnits;
        const double descent = natural - ascent;

        const std::size_t startUnit =
            text.utf16Offset(prepared.callerOffset(static_cast<std::size_t>(line->start_index)));
        auto end = static_cast<std::size_t>(line->start_index + line->length);
        if (end == laidOut && laidOut < shaped.size() && pango_layout_is_ellipsized(layout)) {
            // An ellipsis stands for the rest of its paragraph, past the
            // start laid out.
            int delimiter = 0;
            int next = 0;
            pango_find_paragraph_boundary(shaped.data() + laidOut, static_cast<int>(shaped.size() - laidOut),
                                          &delimiter, &next);
            end = laidOut + static_cast<std::size_t>(delimiter);
        }
        const std::size_t endUnit = text.utf16Offset(prepared.callerOffset(end));
        const std::size_t styleUnit = std::min(startUnit, text.length() - 1);
        const ParagraphStyle paragraph = text.attributes(styleUnit).paragraphStyle.value_or(ParagraphStyle{});

        double height = natural;
        if (paragraph.lineHeightMultiple > 0) height *= paragraph.lineHeightMultiple;
        if (paragraph.minimumLineHeight > 0) height = std::max(height, paragraph.minimumLineHeight);
        if (paragraph.maximumLineHeight > 0) height = std::min(height, paragraph.maximumLineHeight);

        Line out;
        out.range = TextRange{startUnit, endUnit - startUnit};
        out.frame = Rect{0, y, width, height};
        out.baseline = y + height - descent;
        impl->lines.push_back(out);
        impl->pangoLines.push_back(line);
        impl->drawOffsetX.push_back(-logical.x / kPangoUnits);
        widest = std::max(widest, width);
        y += height;
        if (index + 1 < kept) y += paragraph.lineSpacing;
    }
    impl->size = Size{widest, y};
    impl->alignmentWidth = wraps ? options.width : widest;
    alignLines(*impl, text);
    RecentTextLayouts::shared().keep(std::move(key), options, serial, impl);
    impl_ = std::move(impl);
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
    std::vector<Rect> rects;
    const Impl& impl = *impl_;
    if (range.length == 0 || impl.lines.empty()) return rects;
    const std::string& shaped = impl.prepared->text();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(shaped.data());
    std::lock_guard lock(detail::textMutex());
    auto line = std::upper_bound(impl.lines.begin(), impl.lines.end(), range.location,
                                 [](std::size_t at, const Line& l) { return at < l.range.end(); });
    for (; line != impl.lines.end() && line->range.location < range.end(); ++line) {
        PangoLayoutLine* pangoLine = impl.pangoLines[static_cast<std::size_t>(line - impl.lines.begin())];
        const std::int32_t lineEnd = pangoLine->start_index + pangoLine->length;
        // The range's ends in Pango's text, counted from the line's start
        // in the caller's units (what was put in counts none).
        auto byteOf = [&](std::int32_t& at, std::size_t& unit, std::size_t wanted) {
            while (unit < wanted && at < lineEnd) {
                const bool inserted = impl.prepared->isInserted(static_cast<std::size_t>(at));
                UChar32 c = 0;
                U8_NEXT(bytes, at, lineEnd, c);
                if (!inserted) unit += c > 0xFFFF ? 2 : 1;
            }
            return at;
        };
        std::int32_t at = pangoLine->start_index;
        std::size_t unit = line->range.location;
        const std::int32_t start = byteOf(at, unit, std::max(range.location, line->range.location));
        const std::int32_t end = byteOf(at, unit, std::min(range.end(), line->range.end()));
        if (end <= start) continue;
        // Pango gives x from the layout's left edge, where its own alignment
        // put the line; the line's left edge is where its whole range starts.
        int* whole = nullptr;
        int wholeCount = 0;
        pango_layout_line_get_x_ranges(pangoLine, pangoLine->start_index, lineEnd, &whole, &wholeCount);
        const int left = wholeCount > 0 ? whole[0] : 0;
        g_free(whole);
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(pangoLine, start, end, &ranges, &count);
        for (int i = 0; i < count; ++i) {
            const double from = (ranges[2 * i] - left) / kPangoUnits;
            const double to = (ranges[2 * i + 1] - left) / kPangoUnits;
            rects.push_back(Rect{line->frame.minX() + from, line->frame.minY(), to - from, line->frame.height()});
        }
        g_free(ranges);
    }
    return rects;
}

int TextLayout::unknownGlyphCount() const {
    if (!impl_->layout) return 0;
    std::lock_guard lock(detail::textMutex());
    return pango_layout_get_unknown_glyphs_count(impl_->layout);
}

std::vector<std::string> TextLayout::fontFamiliesUsed() const {
    std::vector<std::string> families;
    std::lock_guard lock(detail::textMutex());
    for (PangoLayoutLine* line : impl_->pangoLines) {
        for (GSList* run = line->runs; run; run = run->next) {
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
    std::lock_guard lock(textMutex());
    const InkBoxesNeeded inkBoxes(impl.underlined);
    // Text without a colour attribute is black, as on the platform.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (std::size_t i = 0; i < impl.lines.size(); ++i) {
        const TextLayout::Line& line = impl.lines[i];
        cairo_move_to(cr, origin.x + line.frame.minX() + impl.drawOffsetX[i], origin.y + line.baseline);
        pango_cairo_show_layout_line(cr, impl.pangoLines[i]);
    }
}

}  // namespace gfx
