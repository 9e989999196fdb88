#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

namespace gfx {

struct TextLayoutOptions {
    // Lines wrap at this width (points); infinity puts each paragraph on one
    // line.
    double width = std::numeric_limits<double>::infinity();
    // 0: as many lines as the text needs. Otherwise lines past the limit are
    // dropped and, with a truncating line-break mode and a finite width, the
    // last kept line ends in an ellipsis.
    int maximumNumberOfLines = 0;
    // Resolves dynamic colours of the text.
    Style style = Style::light;
};

// Attributed text laid out with Pango at a width: lines, wrapping,
// truncation, alignment, line heights and spacing. Immutable once built,
// cheap to copy; safe to use from any thread.
//
// The layout's alignment, line-break mode and truncation come from the
// paragraph style of the text's first character; line heights and spacing
// from the paragraph style of each line's first character. Extra height
// from a line-height multiple or minimum goes above the text, as on the
// platform. Line spacing is added between lines, not after the last.
class TextLayout {
public:
    struct Line {
        // The characters on the line (UTF-16), ellipsis excluded.
        TextRange range;
        // The line box relative to the layout's top-left corner.
        Rect frame;
        // Distance of the baseline from the layout's top.
        double baseline = 0;
    };

    // An empty layout: no lines, zero size.
    TextLayout();
    explicit TextLayout(const AttributedString& text, const TextLayoutOptions& options = {});
    // Plain text in one font and colour.
    TextLayout(std::string_view text, const Font& font, const TextLayoutOptions& options = {},
               const ParagraphStyle& paragraph = {}, const Color& color = Color::black());

    // The lines of `made`, laid out from `text`, placed across the width of
    // `options`, where laying `text` out with them gives those lines: `made`
    // wrapped at a width at least as wide, kept all its lines, and none of
    // them is wider than the new width (a label measured at the screen's width and
    // drawn at the width it reported). Nothing otherwise. Costs the lines,
    // not the text.
    static std::optional<TextLayout> withSameLines(const TextLayout& made, const AttributedString& text,
                                                   const TextLayoutOptions& options);

    // Used size: the widest line by the stacked line heights, unrounded.
    Size size() const;
    // The used size rounded up to whole points, at the origin, as the
    // platform's text bounding rectangle is reported.
    Rect boundingRect() const;
    const std::vector<Line>& lines() const;
    int lineCount() const { return static_cast<int>(lines().size()); }
    // True when lines were dropped or text was replaced by an ellipsis.
    bool isTruncated() const;
    // Width the lines were aligned in (the wrap width, or the widest line).
    double alignmentWidth() const;

    // Where the characters of `range` (UTF-16 units of the text) sit: one
    // rectangle per line the range touches (more where a line's direction
    // changes within it), as tall as the line, in the layout's coordinates
    // (lines placed as lines() reports them), left to right within a line.
    // Empty for an empty range or one past the lines. Costs the lines the
    // range touches, not the text.
    std::vector<Rect> rectsFor(TextRange range) const;

    // Number of glyphs no installed font could draw (shown as boxes).
    int unknownGlyphCount() const;
    // Family names of the faces Pango chose, one per run of glyphs, in order
    // (for checking fallback).
    std::vector<std::string> fontFamiliesUsed() const;

    struct Impl;

private:
    friend struct TextLayoutAccess;
    std::shared_ptr<const Impl> impl_;
};

}  // namespace gfx
