#pragma once

// Internal to the gfx layer: how the fonts of the text stack's font map
// answer for their metrics.

#include <pango/pangocairo.h>

namespace gfx::detail {

// Makes each font of `map` measure itself once, whatever language a caller
// asks its metrics in, without laying out text. Pango measures a font anew
// for each language a run of text is tagged with (Hangul runs, Latin ones
// and Chinese ones all differ in a Korean context), and each time lays out
// a sample sentence and the ten digits, in a font set of their own, to
// estimate the font's character widths: a fontconfig search for each, and
// for a CJK face dozens of outlines loaded that no screen shows. What
// layout reads (ascent, descent, height, the underline's and the
// strikethrough's place and thickness) comes from the face alone, the same
// in every language, as long as the metrics are unhinted and the font not
// transformed; those are taken as Pango takes them. The estimated widths,
// which nothing here reads, come from the face's advances for `context`'s
// language's sample sentence and the digits instead of from a layout.
// Fonts of other font maps (a host's own), and fonts hinted or
// transformed, are measured as Pango measures them. Call with the text
// lock held, before any font of `map` is measured.
void measureFontsInOneLanguage(PangoFontMap* map, PangoContext* context);

}  // namespace gfx::detail
