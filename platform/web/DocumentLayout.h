#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/TextLayout.h"
#include "web/HTMLDocument.h"

namespace gfx {
class Canvas;
}

namespace web {

// A document laid out for a page of a given width: every block's text set
// with Pango (gfx::TextLayout) at the width left inside the body's margins
// and the block's indents, stacked with the block spacing. The content size
// is what a scroll view needs: the page width (wider only where a
// preformatted line runs past it) by the stacked height, rounded up to whole
// points. The same document and width always give the same layout.
//
// Faces: the system face (bold for bold text), DejaVu Sans Oblique for
// italics and Noto Sans Mono CJK for monospace text; characters a face lacks
// come from another installed face. Links are blue and underlined. Table
// rows share their width evenly among their cells.
//
// Immutable; safe to share between threads once built.
class DocumentLayout {
public:
    struct LinkArea {
        gfx::Rect rect;
        // The link's href, shared with the document's runs.
        std::shared_ptr<const std::string> href;
    };
    struct PlacedText {
        gfx::TextLayout layout;
        gfx::Point origin;
    };

    DocumentLayout() = default;
    // A width that is not positive and finite lays out nothing.
    DocumentLayout(const HTMLDocument& document, double width);

    double width() const { return width_; }
    gfx::Size contentSize() const { return size_; }

    // Draws the text, markers and rules with the top-left of the page at the
    // canvas origin.
    void draw(gfx::Canvas& canvas) const;

    // The href (as written) of the link under `point` (page coordinates).
    std::optional<std::string> linkAt(gfx::Point point) const;
    const std::vector<LinkArea>& linkAreas() const { return links_; }
    // Every piece of text with where it sits, top to bottom.
    const std::vector<PlacedText>& texts() const { return texts_; }

private:
    std::vector<PlacedText> texts_;
    std::vector<gfx::Rect> rules_;
    std::vector<LinkArea> links_;
    double width_ = 0;
    gfx::Size size_;
};

}  // namespace web
