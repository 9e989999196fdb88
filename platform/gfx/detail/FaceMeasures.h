#pragma once

// Internal to the gfx layer: how the fonts of the text stack's font map
// answer for their measures.

#include <pango/pangocairo.h>

namespace gfx::detail {

// Makes the fonts of `map` give their measures from their faces instead of
// from laid-out or loaded glyphs, where that gives what layout reads.
//
// Metrics: Pango measures a font anew for each language a run of text is
// tagged with (Hangul runs, Latin ones and Chinese ones all differ in a
// Korean context), and each time lays out a sample sentence and the ten
// digits, in a font set of their own, to estimate the font's character
// widths: a fontconfig search for each, and for a CJK face dozens of
// outlines loaded that no screen shows. A font of `map` is measured once,
// for every language: what layout reads (ascent, descent, height, the
// underline's and the strikethrough's place and thickness) comes from the
// face alone and is Pango's own; the estimated widths, which nothing here
// reads, come from the face's advances for `context`'s language's sample
// sentence and the digits.
//
// Glyph extents: Pango asks for each glyph's ink and logical rectangles to
// measure a line, and Cairo loads the glyph's outline to answer, which it
// loads again to draw it. A glyph of a font of `map` is measured from the
// face's tables by HarfBuzz instead: the logical rectangle is the font's
// (its height and place are the same for every glyph) with the glyph's
// advance, as Pango's. Pango asks for the ink rectangle too, though for
// text without underlines nothing reads it (lines are placed and sized by
// their logical rectangles): there it is given as the logical one, because
// reading a glyph's bounds means reading its outline through a second
// mapping of the face (for a CFF face, running its charstring and
// subroutines), a few fresh pages of the file for each new glyph, the
// largest part of a first open's text in Chinese. Where Pango places an
// underline by the glyphs' ink (a line of runs in several fonts), the
// ink rectangle is read from the face while an `InkBoxesNeeded` is alive on
// the thread, once for each glyph of a font while the same glyphs recur (a
// few hundred kept on each font): within a five-hundredth of the size of Cairo's (a TrueType
// glyph's stored bounds against its points' bounds; a CFF glyph's within
// 1/1024 point).
//
// Both only for fonts whose metrics are unhinted and which are neither
// transformed nor emboldened or slanted by the configuration; other fonts,
// and fonts of other font maps (a host's own), are measured as Pango
// measures them (metrics in `context`'s language for `map`'s). Call with
// the text lock held, before any font of `map` is measured.
void measureFontsByTheirFaces(PangoFontMap* map, PangoContext* context);

// While alive, glyphs of the text stack's fonts give their true ink
// rectangles on this thread: around laying out and drawing underlined text.
class InkBoxesNeeded {
public:
    explicit InkBoxesNeeded(bool needed);
    ~InkBoxesNeeded();
    InkBoxesNeeded(const InkBoxesNeeded&) = delete;
    InkBoxesNeeded& operator=(const InkBoxesNeeded&) = delete;

private:
    bool needed_;
};

}  // namespace gfx::detail
