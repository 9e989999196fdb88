#include "gfx/detail/FaceMeasures.h"

#include <dlfcn.h>
#include <hb.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

#include "gfx/detail/TextBackend.h"

namespace gfx::detail {

namespace {

using GetMetrics = PangoFontMetrics* (*)(PangoFont*, PangoLanguage*);
using GetGlyphExtents = void (*)(PangoFont*, PangoGlyph, PangoRectangle*, PangoRectangle*);
// Pango's own measure of a font's face, before any text is laid out.
// Exported by Pango's fontconfig backend for its Cairo one, but declared in
// no installed header: looked up, and done without where it is missing.
using BaseMetrics = PangoFontMetrics* (*)(PangoFcFont*, PangoContext*);

struct SharedMeasuring {
    GetMetrics pangoGetMetrics = nullptr;
    GetGlyphExtents pangoGetGlyphExtents = nullptr;
    BaseMetrics baseMetrics = nullptr;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    PangoLanguage* language = nullptr;
    GQuark measured = 0;
    GQuark byItsFace = 0;
};

SharedMeasuring& sharedMeasuring() {
    static auto* measuring = new SharedMeasuring;
    return *measuring;
}

bool isIdentity(const cairo_matrix_t& m) {
    return m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1 && m.x0 == 0 && m.y0 == 0;
}

// Whether the face's own measures are what Pango would give: its metrics
// unhinted, its outlines neither transformed nor made bolder or slanted.
bool facesMeasuresHold(PangoFont* font) {
    if (!PANGO_IS_CAIRO_FONT(font) || !PANGO_IS_FC_FONT(font)) return false;
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcBool emboldened = FcFalse;
    FcMatrix* matrix = nullptr;
    if (!pattern || (FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &emboldened) == FcResultMatch && emboldened) ||
        FcPatternGetMatrix(pattern, FC_MATRIX, 0, &matrix) == FcResultMatch) {
        return false;
    }
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return false;
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_get_font_options(scaled, options);
    const bool unhinted = cairo_font_options_get_hint_metrics(options) == CAIRO_HINT_METRICS_OFF;
    cairo_font_options_destroy(options);
    cairo_matrix_t ctm;
    cairo_scaled_font_get_ctm(scaled, &ctm);
    return unhinted && isIdentity(ctm);
}

// facesMeasuresHold, found once for each font of the map.
bool measuredByItsFace(PangoFont* font) {
    const SharedMeasuring& measuring = sharedMeasuring();
    gpointer known = g_object_get_qdata(G_OBJECT(font), measuring.byItsFace);
    if (!known) {
        known = GINT_TO_POINTER(facesMeasuresHold(font) ? 2 : 1);
        g_object_set_qdata(G_OBJECT(font), measuring.byItsFace, known);
    }
    return GPOINTER_TO_INT(known) == 2;
}

// Pango's estimates without laying text out: the mean advance of the
// sample sentence's characters the face has, a wide one counting twice as
// Pango counts it, and the widest digit's advance.
void estimateWidths(PangoFont* font, PangoLanguage* language, PangoFontMetrics& metrics) {
    hb_font_t* hb = pango_font_get_hb_font(font);
    if (!hb) return;
    auto advance = [hb](gunichar c) -> std::optional<hb_position_t> {
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(hb, c, &glyph)) return std::nullopt;
        return hb_font_get_glyph_h_advance(hb, glyph);
    };
    long long sum = 0;
    long long cells = 0;
    for (const char* p = pango_language_get_sample_string(language); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (g_unichar_iszerowidth(c)) continue;
        if (const auto a = advance(c)) {
            sum += *a;
            cells += g_unichar_iswide(c) ? 2 : 1;
        }
    }
    if (cells > 0) metrics.approximate_char_width = int(sum / cells);
    int widest = 0;
    for (gunichar digit = '0'; digit <= '9'; ++digit) widest = std::max(widest, advance(digit).value_or(0));
    metrics.approximate_digit_width = widest;
}

PangoFontMetrics* measureOnce(PangoFont* font) {
    SharedMeasuring& measuring = sharedMeasuring();
    PangoFontMetrics* metrics = nullptr;
    if (measuring.baseMetrics && measuredByItsFace(font)) {
        metrics = measuring.baseMetrics(PANGO_FC_FONT(font), measuring.context);
    }
    if (!metrics) return measuring.pangoGetMetrics(font, measuring.language);
    estimateWidths(font, measuring.language, *metrics);
    return metrics;
}

PangoFontMetrics* metricsInOneLanguage(PangoFont* font, PangoLanguage* language) {
    SharedMeasuring& measuring = sharedMeasuring();
    if (pango_font_get_font_map(font) != measuring.map) return measuring.pangoGetMetrics(font, language);
    auto* kept = static_cast<PangoFontMetrics*>(g_object_get_qdata(G_OBJECT(font), measuring.measured));
    if (!kept) {
        kept = measureOnce(font);
        g_object_set_qdata_full(G_OBJECT(font), measuring.measured, kept,
                                reinterpret_cast<GDestroyNotify>(pango_font_metrics_unref));
    }
    return pango_font_metrics_ref(kept);
}

// How many InkBoxesNeeded are alive on the thread.
thread_local int inkBoxesNeeded = 0;

// The ink boxes a font's glyphs were last read with, by glyph: text repeats
// its glyphs, and Pango asks for each glyph's box to measure a line and
// again to draw it, each time a read of its outline (for a CFF glyph, a run
// of its charstring). Kept on the font, a few thousand bytes.
struct KeptInkBoxes {
    static constexpr std::size_t kSlots = 256;
    // PANGO_GLYPH_EMPTY, which is never read from the face, marks a free slot.
    std::array<PangoGlyph, kSlots> glyphs;
    std::array<hb_glyph_extents_t, kSlots> extents{};
    KeptInkBoxes() { glyphs.fill(PANGO_GLYPH_EMPTY); }
};

bool inkBoxFromTheFace(PangoFont* font, hb_font_t* hb, PangoGlyph glyph, hb_glyph_extents_t* extents) {
    static const GQuark quark = g_quark_from_static_string("gfx-kept-ink-boxes");
    // Fonts are shared by every thread; their measures are read under the
    // text lock.
    std::lock_guard lock(textMutex());
    auto* kept = static_cast<KeptInkBoxes*>(g_object_get_qdata(G_OBJECT(font), quark));
    if (!kept) {
        kept = new KeptInkBoxes;
        g_object_set_qdata_full(G_OBJECT(font), quark, kept,
                                [](gpointer data) { delete static_cast<KeptInkBoxes*>(data); });
    }
    const std::size_t slot = glyph % KeptInkBoxes::kSlots;
    if (kept->glyphs[slot] == glyph) {
        *extents = kept->extents[slot];
        return true;
    }
    if (!hb_font_get_glyph_extents(hb, glyph, extents)) return false;
    kept->glyphs[slot] = glyph;
    kept->extents[slot] = *extents;
    return true;
}

void glyphExtentsFromTheFace(PangoFont* font, PangoGlyph glyph, PangoRectangle* ink, PangoRectangle* logical) {
    const SharedMeasuring& measuring = sharedMeasuring();
    hb_font_t* hb = nullptr;
    hb_glyph_extents_t extents{};
    const bool inkFromTheFace = ink && inkBoxesNeeded > 0;
    // The empty glyph and a missing character's box are Pango's own, and
    // cost it nothing.
    if (glyph == PANGO_GLYPH_EMPTY || (glyph & PANGO_GLYPH_UNKNOWN_FLAG) ||
        pango_font_get_font_map(font) != measuring.map || !measuredByItsFace(font) ||
        !(hb = pango_font_get_hb_font(font)) || (inkFromTheFace && !inkBoxFromTheFace(font, hb, glyph, &extents))) {
        measuring.pangoGetGlyphExtents(font, glyph, ink, logical);
        return;
    }
    PangoRectangle box;
    measuring.pangoGetGlyphExtents(font, PANGO_GLYPH_EMPTY, nullptr, &box);
    box.width = hb_font_get_glyph_h_advance(hb, glyph);
    if (ink)
        *ink = inkFromTheFace ? PangoRectangle{extents.x_bearing, -extents.y_bearing, extents.width, -extents.height}
                              : box;
    if (logical) *logical = box;
}

}  // namespace

void measureFontsByTheirFaces(PangoFontMap* map, PangoContext* context) {
    SharedMeasuring& measuring = sharedMeasuring();
    if (measuring.map) return;
    // The fonts' class is Pango's own: registered by a function Pango
    // exports for its own use but declares in no installed header. Without
    // it, Pango measures them itself.
    using GetType = GType (*)();
    const auto fontType = reinterpret_cast<GetType>(::dlsym(RTLD_DEFAULT, "pango_cairo_fc_font_get_type"));
    if (!fontType || !g_type_is_a(fontType(), PANGO_TYPE_FC_FONT)) return;
    // Referenced for the rest of the process, as Pango's fonts keep it.
    auto* fontClass = static_cast<PangoFontClass*>(g_type_class_ref(fontType()));
    if (!fontClass->get_metrics || !fontClass->get_glyph_extents) return;
    measuring.pangoGetMetrics = fontClass->get_metrics;
    measuring.pangoGetGlyphExtents = fontClass->get_glyph_extents;
    // Its form is that of the Pango 1 releases that have it (from 1.44).
    if (pango_version() >= PANGO_VERSION_ENCODE(1, 44, 0) && pango_version() < PANGO_VERSION_ENCODE(2, 0, 0)) {
        measuring.baseMetrics =
            reinterpret_cast<BaseMetrics>(::dlsym(RTLD_DEFAULT, "pango_fc_font_create_base_metrics_for_context"));
    }
    measuring.map = map;
    measuring.context = context;
    measuring.language = pango_context_get_language(context);
    measuring.measured = g_quark_from_static_string("gfx-metrics-in-one-language");
    measuring.byItsFace = g_quark_from_static_string("gfx-measured-by-its-face");
    fontClass->get_metrics = metricsInOneLanguage;
    fontClass->get_glyph_extents = glyphExtentsFromTheFace;
}

InkBoxesNeeded::InkBoxesNeeded(bool needed) : needed_(needed) {
    if (needed_) ++inkBoxesNeeded;
}

InkBoxesNeeded::~InkBoxesNeeded() {
    if (needed_) --inkBoxesNeeded;
}

}  // namespace gfx::detail
