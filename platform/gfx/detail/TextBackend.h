#pragma once

// Internal to the gfx layer: the one Pango/fontconfig setup every text
// operation shares. Not for use outside platform/gfx.

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <mutex>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace gfx {

class Font;
class Image;
class TextLayout;

namespace detail {

// Pango font maps and fontconfig configs are not thread-safe; every call
// into them holds this lock. Recursive because layouts build fonts.
std::recursive_mutex& textMutex();

// The process's font setup, created on first use: a fontconfig config with
// the system fonts plus the fonts registered by the process, and a Cairo FT
// font map over it at 72 dpi (one point is one unit). Call with the lock held.
FcConfig* fontConfig();
PangoFontMap* fontMap();
// A context with fixed font options (no hinting, grey antialiasing, unhinted
// metrics, fractional glyph positions) and a fixed language, so the same text
// always measures the same. Call with the lock held.
PangoContext* pangoContext();
// Whether the text stack's font configuration, the system's less the rule
// files that name no face of the platform's own families, chooses as the
// whole one would among these installed families.
bool reducedFontConfigCovers(const std::vector<std::string>& installedFamilies);
// Tells Pango that the fontconfig set changed. Call with the lock held.
void fontSetChanged();

// A new description for the font; free with pango_font_description_free.
PangoFontDescription* newFontDescription(const Font& font);

// Pango's shape renderer for image attachments; installed on the context.
void drawAttachmentShape(cairo_t* cr, PangoAttrShape* attr, gboolean doPath, gpointer data);

// Draws a layout's lines with their top-left corner at `origin`.
void drawTextLayout(cairo_t* cr, const TextLayout& layout, Point origin);

// Image pixels for Cairo, without exposing the bitmap to the rest of the code.
struct ImagePixels {
    // Paints the image, oriented, stretched into `rect` (user space of cr).
    static void paint(cairo_t* cr, const Image& image, const Rect& rect);
};

}  // namespace detail
}  // namespace gfx
