/*
 * Lays out a parsed HTML document for a given width and then answers drawing and link queries from
 * the result. The constructor does all the work in one pass: it moves y down block by block, turns
 * runs into attributed text and stores placed texts, rule rectangles and link rectangles in page
 * coordinates. draw and linkAt only read those lists, so another width needs another
 * DocumentLayout. The page can end up wider than asked when preformatted lines or table cells need
 * more room.
 */
#include "web/DocumentLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "gfx/AttributedString.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/TextLayoutRanges.h"
#include "web/TextBreaks.h"

namespace web {

namespace {

constexpr double layoutBodyMargin = 8;
constexpr double layoutCellSpacing = 2;
constexpr double layoutCellPadding = 1;
constexpr double layoutRuleHeight = 2;
// Between a list marker and its item's text, in ems.
constexpr double layoutMarkerGapEm = 0.5;

const gfx::Color& layoutLinkColor() {
    static const gfx::Color color(0, 0, 238.0 / 255.0);
    return color;
}

const gfx::Color& layoutRuleColor() {
    static const gfx::Color color = gfx::Color::fromWhite(0.6);
    return color;
}

// Faces looked up once per layout.
class LayoutFontCache {
public:
    gfx::Font font(const TextStyle& style) {
        // Monospace wins over italic, so an italic monospace run is drawn upright.
        const int kind = style.monospace ? 2 : style.italic ? 1 : 0;
        const auto key = std::make_tuple(kind, style.bold, style.fontSize);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        std::optional<gfx::Font> found;
        if (kind == 2) {
            found =
                gfx::Font::find(style.bold ? "NotoSansMonoCJKkr-Bold" : "NotoSansMonoCJKkr-Regular", style.fontSize);
        } else if (kind == 1) {
            found = gfx::Font::find(style.bold ? "DejaVuSans-BoldOblique" : "DejaVuSans-Oblique", style.fontSize);
        }
        // Covers plain text as well as a named face that was not found; in the latter case the
        // slant or fixed pitch is lost but the weight is kept.
        if (!found) {
            found = gfx::Font::systemFont(style.fontSize,
                                          style.bold ? gfx::Font::Weight::bold : gfx::Font::Weight::regular);
        }
        // The fallback is stored under the requested style too, so a missing face is looked up
        // only once.
        fonts_.emplace(key, *found);
        return *found;
    }

    gfx::Font plain(double size) {
        TextStyle style;
        style.fontSize = size;
        return font(style);
    }

private:
    std::map<std::tuple<int, bool, double>, gfx::Font> fonts_;
};

// Text narrower than this is not given to a block or a cell: indents stop
// growing and cells stop shrinking there, and a row of cells that needs
// more than the page widens the page. Squeezed to a point or two, every
// character would take a line of its own.
constexpr double layoutMinimumTextWidth = 120;
constexpr double layoutMinimumCellWidth = 48;

// A text ready for layout, with the range of each link in it. The ranges count in the units of
// string.length() and stay valid only while the string is unchanged.
struct LayoutText {
    gfx::AttributedString string;
    std::vector<std::pair<gfx::TextRange, std::shared_ptr<const std::string>>> links;
};

LayoutText layoutAttributed(const std::vector<TextRun>& runs, bool centered, bool wraps, LayoutFontCache& fonts) {
    LayoutText out;
    // Must hold one string per run, because broken[i] is used in place of runs[i].text below.
    // Preformatted text skips this and keeps its characters as they are.
    const std::vector<std::string> broken = wraps ? textWithBreaks(runs) : std::vector<std::string>();
    gfx::ParagraphStyle paragraph;
    paragraph.alignment = centered ? gfx::TextAlignment::center : gfx::TextAlignment::natural;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TextRun& run = runs[i];
        gfx::TextAttributes attributes;
        attributes.font = fonts.font(run.style);
        // Text without a colour is black: only links carry one, so a
        // paragraph of many runs hands the text layout fewer attributes.
        if (run.style.link) attributes.foregroundColor = layoutLinkColor();
        attributes.paragraphStyle = paragraph;
        if (run.style.link || run.style.underline) attributes.underlineStyle = gfx::UnderlineStyle::single;
        const std::size_t start = out.string.length();
        out.string.append(wraps ? broken[i] : run.text, attributes);
        const std::size_t end = out.string.length();
        // A link run that added no characters has no area to touch and is left out.
        if (run.style.link && end > start) out.links.push_back({{start, end - start}, run.style.link});
    }
    return out;
}

}  // namespace

DocumentLayout::DocumentLayout(const HTMLDocument& document, double width) {
    // A zero, negative, NaN or infinite width places nothing.
    if (!(width > 0) || !std::isfinite(width)) return;
    width_ = width;
    LayoutFontCache fonts;
    double y = 0;
    // The right edge of the page; it starts at the requested width and only ever grows.
    double right = width;

    // Places text and notes where its links lie.
    const auto place = [&](const LayoutText& text, gfx::Point origin, double wrapWidth) -> const gfx::TextLayout& {
        gfx::TextLayoutOptions options;
        options.width = wrapWidth;
        texts_.push_back({gfx::TextLayout(text.string, options), origin});
        const gfx::TextLayout& layout = texts_.back().layout;
        // The paragraph's own layout says where each link lies, line by
        // line, all of them in one pass over the lines they are on.
        std::vector<gfx::TextRange> ranges;
        ranges.reserve(text.links.size());
        for (const auto& link : text.links) ranges.push_back(link.first);
        const std::vector<std::vector<gfx::Rect>> areas = gfx::rectsForRanges(layout, ranges);
        for (std::size_t i = 0; i < areas.size(); ++i) {
            for (gfx::Rect rect : areas[i]) {
                // The layout's rectangles are relative to the text, while links_ holds page
                // coordinates. A link broken over two lines adds a rectangle for each, sharing one
                // href.
                rect.origin.x += origin.x;
                rect.origin.y += origin.y;
                links_.push_back({rect, text.links[i].second});
            }
        }
        return layout;
    };

    const double content = width - 2 * layoutBodyMargin;
    // Indents give up what the text would need below its minimum width.
    const double indentRoom = std::max(0.0, content - layoutMinimumTextWidth);
    for (const auto& block : document.blocks()) {
        y += block.spaceBefore;
        const double indents = block.indentLeft + block.indentRight;
        // Shrinks both indents by the same factor. At width 200 the content is 184 and the room
        // 64, so a left indent of 80 is scaled by 0.8: x becomes 72 and 120 remains for the text.
        // The division is safe from zero because indents exceed a room of at least 0.
        const double kept = indents > indentRoom ? indentRoom / indents : 1.0;
        const double x = layoutBodyMargin + block.indentLeft * kept;
        // Pages narrower than the two margins would otherwise give a negative width.
        const double available = std::max(1.0, content - indents * kept);
        switch (block.kind) {
            case DocumentBlock::Kind::rule:
                rules_.push_back({x, y, available, layoutRuleHeight});
                y += layoutRuleHeight;
                break;
            case DocumentBlock::Kind::text: {
                double height = 0;
                std::optional<double> firstBaseline;
                if (!block.runs.empty()) {
                    const LayoutText text = layoutAttributed(block.runs, block.centered, !block.preformatted, fonts);
                    // Preformatted lines never wrap; the page is widened for them below.
                    const double wrap = block.preformatted ? std::numeric_limits<double>::infinity() : available;
                    const gfx::TextLayout& layout = place(text, {x, y}, wrap);
                    height = layout.size().height;
                    if (!layout.lines().empty()) firstBaseline = layout.lines().front().baseline;
                    if (block.preformatted) right = std::max(right, x + layout.size().width + layoutBodyMargin);
                } else {
                    // A block without runs still takes the height of one line, which also leaves
                    // room for its marker.
                    height = fonts.plain(block.fontSize).lineHeight();
                }
                if (!block.marker.empty()) {
                    const gfx::TextLayout marker(block.marker, fonts.plain(block.fontSize));
                    const double markerBaseline = marker.lines().empty() ? 0 : marker.lines().front().baseline;
                    const double baseline = firstBaseline.value_or(markerBaseline);
                    const double gap = layoutMarkerGapEm * block.fontSize;
                    // Right-aligns the marker before the text and puts both on one baseline. With
                    // x 48, font size 16 and a marker 10 wide it starts at 48 - 8 - 10 = 30; if
                    // the baselines are 15 and 12, it is moved down by 3.
                    texts_.push_back({marker, {x - gap - marker.size().width, y + baseline - markerBaseline}});
                }
                y += height;
                break;
            }
            case DocumentBlock::Kind::tableRow: {
                const double count = static_cast<double>(block.cells.size());
                // Cells share the row equally after the gaps, but not below the minimum. At width
                // 200, five cells would get (184 - 12) / 5 = 34.4 each, so they take 48 and the
                // right edge grows to 268.
                const double cellWidth = std::max(std::min(layoutMinimumCellWidth, available),
                                                  (available - layoutCellSpacing * (count + 1)) / count);
                right = std::max(right, x + layoutCellSpacing + count * (cellWidth + layoutCellSpacing) +
                                            layoutBodyMargin);
                double rowHeight = 2 * layoutCellPadding;
                for (std::size_t i = 0; i < block.cells.size(); ++i) {
                    const auto& cell = block.cells[i];
                    // An empty cell still keeps its column, since cellX is computed from the
                    // index.
                    if (cell.runs.empty()) continue;
                    const double cellX =
                        x + layoutCellSpacing + static_cast<double>(i) * (cellWidth + layoutCellSpacing);
                    const LayoutText text = layoutAttributed(cell.runs, cell.header, true, fonts);
                    const gfx::TextLayout& layout = place(text, {cellX + layoutCellPadding, y + layoutCellPadding},
                                                          std::max(1.0, cellWidth - 2 * layoutCellPadding));
                    // The tallest cell sets the height of the row; shorter ones stay at the top.
                    rowHeight = std::max(rowHeight, layout.size().height + 2 * layoutCellPadding);
                }
                y += rowHeight;
                break;
            }
        }
        y += block.spaceAfter;
    }
    y += document.spaceAfter();
    // Rounded up so that a fractional last point is not cut off.
    size_ = {std::ceil(right), std::ceil(y)};
}

void DocumentLayout::draw(gfx::Canvas& canvas) const {
    for (const auto& rule : rules_) canvas.fillRect(rule, layoutRuleColor());
    for (const auto& text : texts_) canvas.drawText(text.layout, text.origin);
}

std::optional<std::string> DocumentLayout::linkAt(gfx::Point point) const {
    // The first rectangle in document order that contains the point wins.
    for (const auto& link : links_) {
        if (link.rect.contains(point)) return *link.href;
    }
    return std::nullopt;
}

}  // namespace web
