#include <gtest/gtest.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/Logger.h"
#include "gfx/Canvas.h"
#include "gfx/Error.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "gfx/detail/FaceMeasures.h"
#include "gfx/detail/TextBackend.h"

using gfx::Font;

namespace {

const char* const kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A copy of DejaVu Sans whose PostScript name is `postScriptName` (ten
// letters, as "DejaVuSans") and, given one, whose family is `family`
// (eleven, as "DejaVu Sans"): a face that exists only once this process
// registers the file.
std::string renamedFontFile(const std::string& postScriptName = "QevTstSans", const std::string& family = {}) {
    std::ifstream in(kDejaVuSansPath, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto replaceAll = [&data](const std::string& from, const std::string& to) {
        for (auto pos = data.find(from); pos != std::string::npos; pos = data.find(from, pos + to.size())) {
            data.replace(pos, from.size(), to);
        }
    };
    auto utf16be = [](const std::string& ascii) {
        std::string out;
        for (char c : ascii) out += {'\0', c};
        return out;
    };
    replaceAll("DejaVuSans", postScriptName);
    replaceAll(utf16be("DejaVuSans"), utf16be(postScriptName));
    if (!family.empty()) {
        replaceAll("DejaVu Sans", family);
        replaceAll(utf16be("DejaVu Sans"), utf16be(family));
    }
    const std::filesystem::path dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "fonts";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (postScriptName + ".ttf")).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
    return path;
}

TEST(FontTest, RegisteredFileIsFoundByPostScriptName) {
    ASSERT_FALSE(Font::find("QevTstSans", 17)) << "the face must not exist before registration";
    ASSERT_TRUE(Font::registerFontFile(renamedFontFile()));
    const auto font = Font::find("QevTstSans", 17);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), "QevTstSans");
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
    EXPECT_EQ(font->pointSize(), 17);
    EXPECT_TRUE(Font::registerFontFile(renamedFontFile())) << "registering again is harmless";
}

TEST(FontTest, UnknownFaceOrUnreadableFileIsAnErrorTheCallerSees) {
    try {
        Font::named("Pretendard-NoSuchWeight", 17);
        ADD_FAILURE() << "found a face that does not exist";
    } catch (const gfx::Error& e) {
        EXPECT_NE(std::string(e.what()).find("'Pretendard-NoSuchWeight'"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Font::find("", 12));
    EXPECT_THROW(Font::named("DejaVuSans", 0), gfx::Error);
    EXPECT_THROW(Font::named("DejaVuSans", -3), gfx::Error);
    std::vector<std::string> logged;
    foundation::Logger::shared().setSink(
        [&](foundation::Logger::Level, std::string_view line) { logged.emplace_back(line); });
    EXPECT_FALSE(Font::registerFontFile("/nonexistent/font.otf"));
    foundation::Logger::shared().setSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("/nonexistent/font.otf"), std::string::npos);
}

TEST(FontTest, PlatformSystemFacesMapToInstalledKoreanFaces) {
    const Font bold = Font::named("AppleSDGothicNeo-Bold", 30);
    EXPECT_EQ(bold.fontName(), "AppleSDGothicNeo-Bold");
    EXPECT_EQ(bold.faceName(), "NotoSansCJKkr-Bold");
    EXPECT_EQ(bold.familyName(), "Noto Sans CJK KR");
    EXPECT_EQ(Font::systemFont(17).faceName(), "NotoSansCJKkr-Regular");
    EXPECT_EQ(Font::systemFont(17, Font::Weight::semibold).faceName(), "NotoSansCJKkr-Bold");
    EXPECT_EQ(Font::boldSystemFont(12).pointSize(), 12);
}

TEST(FontTest, MetricsFollowThePlatformSigns) {
    const Font font = Font::named("DejaVuSans", 20);
    EXPECT_GT(font.ascender(), 0);
    EXPECT_LT(font.descender(), 0);
    EXPECT_DOUBLE_EQ(font.lineHeight(), font.ascender() - font.descender());
    // Metrics scale with the size.
    EXPECT_NEAR(font.withSize(40).ascender(), 2 * font.ascender(), 1e-6);
}

TEST(FontTest, ASizeNoFaceTakesIsLaidOutAtTheLargestOneAFaceTakesWhenDrawn) {
    // FreeType takes no face of 65,536 pixels or more: drawn at three times
    // its size, 22,000 points is one, and 70,000 is one at any scale. Such
    // text is laid out and drawn as at 16,000 points (no leak, no garbage
    // measures), while the font keeps the size it was asked for.
    const gfx::TextLayout largest("Ag", Font::systemFont(16000));
    ASSERT_GT(largest.size().width, 0);
    for (const double size : {22000.0, 70000.0, 1e6}) {
        const Font font = Font::systemFont(size);
        EXPECT_EQ(font.pointSize(), size);
        const gfx::TextLayout layout("Ag", font);
        EXPECT_EQ(layout.size(), largest.size()) << size;
        gfx::Canvas canvas({100, 100}, 3.0);
        canvas.drawText(layout, {0, 0});
    }
}

// A font map set up as the text stack's is, left to Pango to measure its
// fonts (as a host's own would be). Use with the text lock held.
struct PangosOwnFontMap {
    PangosOwnFontMap() {
        PangoContext* ours = gfx::detail::pangoContext();
        map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), gfx::detail::fontConfig());
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
        context = pango_font_map_create_context(map);
        pango_cairo_context_set_font_options(context, pango_cairo_context_get_font_options(ours));
        pango_context_set_round_glyph_positions(context, FALSE);
        pango_context_set_language(context, pango_context_get_language(ours));
    }
    ~PangosOwnFontMap() {
        g_object_unref(context);
        g_object_unref(map);
    }
    PangosOwnFontMap(const PangosOwnFontMap&) = delete;
    PangosOwnFontMap& operator=(const PangosOwnFontMap&) = delete;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
};

struct MeasuredFace {
    const char* description;
    bool hasTheSample;  // the Korean sample sentence's characters
};
const MeasuredFace kMeasuredFaces[] = {{"Noto Sans CJK KR 12", true},
                                       {"Noto Sans CJK KR Bold 26.5", true},
                                       {"DejaVu Sans 15", false},
                                       {"DejaVu Sans Bold 33.3", false}};

// The same font from the text stack's map and from Pango's own.
struct FontPair {
    FontPair(const char* description, const PangosOwnFontMap& pangos) {
        PangoFontDescription* d = pango_font_description_from_string(description);
        ours = pango_font_map_load_font(gfx::detail::fontMap(), gfx::detail::pangoContext(), d);
        theirs = pango_font_map_load_font(pangos.map, pangos.context, d);
        pango_font_description_free(d);
    }
    ~FontPair() {
        if (ours) g_object_unref(ours);
        if (theirs) g_object_unref(theirs);
    }
    FontPair(const FontPair&) = delete;
    FontPair& operator=(const FontPair&) = delete;
    PangoFont* ours = nullptr;
    PangoFont* theirs = nullptr;
};

// The text stack's fonts are measured once, whatever language a run of text
// is tagged with, and without laying a sample out; what layout reads of
// the metrics is Pango's own for that language, and the estimated widths
// stay near Pango's. A font map left to Pango is measured as before, one
// language differently from another.
TEST(FontTest, AFontIsMeasuredOnceAsPangoMeasuresItInEveryLanguage) {
    std::lock_guard lock(gfx::detail::textMutex());
    const PangosOwnFontMap pangos;
    const char* const languages[] = {"ko", "en", "zh-cn", "ja", "xx"};
    for (const MeasuredFace& face : kMeasuredFaces) {
        SCOPED_TRACE(face.description);
        const FontPair fonts(face.description, pangos);
        ASSERT_TRUE(fonts.ours && fonts.theirs);
        PangoFontMetrics* first = pango_font_get_metrics(fonts.ours, pango_language_from_string("ko"));
        PangoFontMetrics* pangosKorean = pango_font_get_metrics(fonts.theirs, pango_language_from_string("ko"));
        for (const char* language : languages) {
            SCOPED_TRACE(language);
            PangoFontMetrics* m = pango_font_get_metrics(fonts.ours, pango_language_from_string(language));
            PangoFontMetrics* pango = pango_font_get_metrics(fonts.theirs, pango_language_from_string(language));
            EXPECT_EQ(pango_font_metrics_get_ascent(m), pango_font_metrics_get_ascent(pango));
            EXPECT_EQ(pango_font_metrics_get_descent(m), pango_font_metrics_get_descent(pango));
            EXPECT_EQ(pango_font_metrics_get_height(m), pango_font_metrics_get_height(pango));
            EXPECT_EQ(pango_font_metrics_get_underline_position(m), pango_font_metrics_get_underline_position(pango));
            EXPECT_EQ(pango_font_metrics_get_underline_thickness(m), pango_font_metrics_get_underline_thickness(pango));
            EXPECT_EQ(pango_font_metrics_get_strikethrough_position(m),
                      pango_font_metrics_get_strikethrough_position(pango));
            EXPECT_EQ(pango_font_metrics_get_strikethrough_thickness(m),
                      pango_font_metrics_get_strikethrough_thickness(pango));
            EXPECT_EQ(pango_font_metrics_get_approximate_char_width(m),
                      pango_font_metrics_get_approximate_char_width(first));
            pango_font_metrics_unref(pango);
            pango_font_metrics_unref(m);
        }
        const double digit = pango_font_metrics_get_approximate_digit_width(first);
        EXPECT_NEAR(digit, pango_font_metrics_get_approximate_digit_width(pangosKorean), 0.1 * digit);
        if (face.hasTheSample) {
            const double character = pango_font_metrics_get_approximate_char_width(first);
            EXPECT_NEAR(character, pango_font_metrics_get_approximate_char_width(pangosKorean), 0.1 * character);
        }
        PangoFontMetrics* pangosEnglish = pango_font_get_metrics(fonts.theirs, pango_language_from_string("en"));
        EXPECT_NE(pango_font_metrics_get_approximate_char_width(pangosEnglish),
                  pango_font_metrics_get_approximate_char_width(pangosKorean));
        pango_font_metrics_unref(pangosEnglish);
        pango_font_metrics_unref(pangosKorean);
        pango_font_metrics_unref(first);
    }
}

// The pixels of a layout of `text` made in `context`, with `decoration`
// over all of it, drawn in black on white.
std::vector<unsigned char> drawnPixels(PangoContext* context, const char* text, PangoAttribute* decoration) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 140);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 3.25, 4.5);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans 17");
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_width(layout, 120 * PANGO_SCALE);
    pango_layout_set_text(layout, text, -1);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, decoration);
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * 140);
    cairo_surface_destroy(surface);
    return pixels;
}

// A glyph of the text stack's fonts is measured from its face without
// loading its outline: its logical box is Pango's, and where its ink box is
// needed, within a five-hundredth of the font's size of Pango's (the bounds
// a TrueType glyph stores against those of its points). Laid out, a text
// has Pango's lines, sizes and places, and drawn, Pango's pixels: plain,
// and underlined once or twice where the ink boxes are needed (Pango places
// an underline under runs of several fonts by their ink).
TEST(FontTest, AGlyphIsMeasuredFromItsFaceAsPangoMeasuresIt) {
    std::lock_guard lock(gfx::detail::textMutex());
    const PangosOwnFontMap pangos;
    for (const MeasuredFace& face : kMeasuredFaces) {
        SCOPED_TRACE(face.description);
        const FontPair fonts(face.description, pangos);
        ASSERT_TRUE(fonts.ours && fonts.theirs);
        PangoFontDescription* described = pango_font_describe(fonts.ours);
        const int inkTolerance = pango_font_description_get_size(described) / 500;
        pango_font_description_free(described);
        const gfx::detail::InkBoxesNeeded inkBoxes(true);
        for (PangoGlyph glyph = 1; glyph < 3000; glyph += 7) {
            PangoRectangle ink, logical, pangosInk, pangosLogical;
            pango_font_get_glyph_extents(fonts.ours, glyph, &ink, &logical);
            pango_font_get_glyph_extents(fonts.theirs, glyph, &pangosInk, &pangosLogical);
            ASSERT_EQ(std::tie(logical.x, logical.y, logical.width, logical.height),
                      std::tie(pangosLogical.x, pangosLogical.y, pangosLogical.width, pangosLogical.height))
                << "glyph " << glyph;
            ASSERT_LE(std::max({std::abs(ink.x - pangosInk.x), std::abs(ink.y - pangosInk.y),
                                std::abs(ink.width - pangosInk.width), std::abs(ink.height - pangosInk.height)}),
                      inkTolerance)
                << "glyph " << glyph;
        }
    }
    const char* const texts[] = {"Total 합계 中文 0123", "송금 받는 분\n₩1,000,000", "Ñandú — “quoted” ½ (β)"};
    PangoContext* contexts[] = {gfx::detail::pangoContext(), pangos.context};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::array<PangoRectangle, 2> logical{};
        for (std::size_t i = 0; i < 2; ++i) {
            PangoLayout* layout = pango_layout_new(contexts[i]);
            PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans 17");
            pango_layout_set_font_description(layout, d);
            pango_font_description_free(d);
            pango_layout_set_width(layout, 120 * PANGO_SCALE);
            pango_layout_set_text(layout, text, -1);
            pango_layout_get_extents(layout, nullptr, &logical[i]);
            g_object_unref(layout);
        }
        EXPECT_EQ(std::tie(logical[0].x, logical[0].y, logical[0].width, logical[0].height),
                  std::tie(logical[1].x, logical[1].y, logical[1].width, logical[1].height));
        const PangoUnderline underlines[] = {PANGO_UNDERLINE_NONE, PANGO_UNDERLINE_SINGLE, PANGO_UNDERLINE_DOUBLE};
        for (const PangoUnderline underline : underlines) {
            const gfx::detail::InkBoxesNeeded inkBoxes(underline != PANGO_UNDERLINE_NONE);
            EXPECT_TRUE(drawnPixels(contexts[0], text, pango_attr_underline_new(underline)) ==
                        drawnPixels(contexts[1], text, pango_attr_underline_new(underline)))
                << "underline " << underline;
        }
    }
}

// What fontconfig makes of a request, as Pango asks: the fonts in fallback
// order (each adding characters the ones before lack) and the render options
// of the first.
struct Resolved {
    std::vector<FcPattern*> fonts;
    std::string renderOptions;
    FcFontSet* sorted = nullptr;

    Resolved(FcConfig* config, const FcPattern* request) {
        FcPattern* pattern = FcPatternDuplicate(request);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultMatch;
        sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result);
        if (sorted) fonts.assign(sorted->fonts, sorted->fonts + sorted->nfont);
        if (!fonts.empty()) {
            FcPattern* prepared = FcFontRenderPrepare(config, pattern, fonts[0]);
            FcObjectSet* options = FcObjectSetBuild(FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA,
                                                    FC_LCD_FILTER, FC_EMBOLDEN, FC_EMBEDDED_BITMAP, FC_MATRIX,
                                                    FC_PIXEL_SIZE, static_cast<char*>(nullptr));
            FcPattern* kept = FcPatternFilter(prepared, options);
            FcChar8* text = FcNameUnparse(kept);
            renderOptions = reinterpret_cast<const char*>(text);
            std::free(text);
            FcPatternDestroy(kept);
            FcObjectSetDestroy(options);
            FcPatternDestroy(prepared);
        }
        FcPatternDestroy(pattern);
    }
    ~Resolved() {
        if (sorted) FcFontSetDestroy(sorted);
    }
    Resolved(const Resolved&) = delete;
    Resolved& operator=(const Resolved&) = delete;

    static bool has(const FcPattern* font, FcChar32 character) {
        FcCharSet* characters = nullptr;
        return FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch &&
               FcCharSetHasChar(characters, character);
    }
    // The font a character is drawn with: the first that has it.
    const FcPattern* fontFor(FcChar32 character) const {
        for (const FcPattern* font : fonts) {
            if (has(font, character)) return font;
        }
        return nullptr;
    }
};

std::string fontFile(const FcPattern* font) {
    if (!font) return "(none)";
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(font, FC_FILE, 0, &file);
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return std::string(reinterpret_cast<const char*>(file)) + ":" + std::to_string(index);
}

bool hasFamily(const FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int n = 0; font && FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        if (family == reinterpret_cast<const char*>(name)) return true;
    }
    return false;
}

// The fontconfig request Pango makes for a description, in a run of the
// given language, with `extraFamily` after the description's families.
FcPattern* requestFor(const PangoFontDescription* description, const char* language, const char* extraFamily) {
    FcPattern* request = FcPatternCreate();
    std::string families = pango_font_description_get_family(description);
    if (extraFamily) families += std::string(",") + extraFamily;
    for (std::size_t start = 0; start <= families.size();) {
        const std::size_t end = std::min(families.find(',', start), families.size());
        FcPatternAddString(request, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(families.substr(start, end - start).c_str()));
        start = end + 1;
    }
    FcPatternAddDouble(request, FC_WEIGHT, FcWeightFromOpenTypeDouble(pango_font_description_get_weight(description)));
    const PangoStyle style = pango_font_description_get_style(description);
    FcPatternAddInteger(request, FC_SLANT,
                        style == PANGO_STYLE_ITALIC    ? FC_SLANT_ITALIC
                        : style == PANGO_STYLE_OBLIQUE ? FC_SLANT_OBLIQUE
                                                       : FC_SLANT_ROMAN);
    const double size = static_cast<double>(pango_font_description_get_size(description)) / PANGO_SCALE;
    FcPatternAddDouble(request, FC_SIZE, size);
    FcPatternAddDouble(request, FC_PIXEL_SIZE, size);
    FcPatternAddString(request, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    return request;
}

// What the text stack promises for the fonts the module asks for, whatever
// else the machine has installed: the face is drawn first; a character it
// lacks comes from the Korean fallback when that has it; and the stack's
// configuration (reduced, where the system has only the platform's fonts)
// draws every character of the module's scripts from the same font, with the
// same render options, as the system's whole configuration does for the same
// description. Other fonts' places further down the fallback order are the
// system's business, not the module's.
TEST(FontTest, TheModulesFontsResolveAsTheTextStackPromises) {
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) {
        GTEST_SKIP() << "a configuration of the user's is loaded whole";
    }
    // The module's own faces are files it registers, of a family the
    // system's rules do not know; this copy stands in for them.
    ASSERT_TRUE(Font::registerFontFile(renamedFontFile("QevTstFace", "QevTst Face")));
    const Font fonts[] = {
        Font::named("QevTstFace", 15),
        Font::named("QevTstFace", 34),
        Font::systemFont(17),
        Font::systemFont(13, Font::Weight::semibold),
        Font::named("AppleSDGothicNeo-Bold", 28),
        Font::named("DejaVuSans-Oblique", 12),
        Font::named("DejaVuSans-BoldOblique", 16),
    };
    // Pango gives a run the context's language (Korean), its script's
    // (English for Latin, Japanese for kana), for Han the user's Chinese
    // where the environment names it, else none ("xx").
    const char* const languages[] = {"ko", "en", "ja", "zh-cn", "zh-tw", "xx"};
    // The module's scripts: Latin, digits and signs, Hangul, Han, full-width
    // digits from a pasted number, CJK punctuation, kana.
    const char* const sample =
        "Aa09.,:/()%&@-+*#\u20A9\u20AC\u203B\u2192\u2026\u00B7\uAC00\uD7A3\u3131\u314F"
        "\u4E2D\u570B\u6587\u7B80\u4F53\uFF10\uFF11\u300C\u300D\u3001\u3002\u3042\u30A2";
    std::vector<FcChar32> characters;
    for (const char* p = sample; *p;) {
        FcChar32 c = 0;
        const int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(p), &c, static_cast<int>(std::strlen(p)));
        ASSERT_GT(length, 0);
        characters.push_back(c);
        p += length;
    }
    std::lock_guard lock(gfx::detail::textMutex());
    FcConfig* ours = gfx::detail::fontConfig();
    FcConfig* system = FcInitLoadConfigAndFonts();
    ASSERT_NE(system, nullptr);
    // Files the process registered (other tests do) join both.
    if (FcFontSet* registered = FcConfigGetFonts(ours, FcSetApplication)) {
        for (int i = 0; i < registered->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(registered->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
                FcConfigAppFontAddFile(system, file);
            }
        }
    }
    const std::string fallback = "Noto Sans CJK KR";
    for (const Font& font : fonts) {
        PangoFontDescription* description = gfx::detail::newFontDescription(font);
        const std::string described = pango_font_description_get_family(description);
        // Where the stack's configuration adds the fallback itself, the
        // description leaves it out; the whole configuration needs it named.
        const bool namesFallback = described.find(fallback) != std::string::npos;
        for (const char* language : languages) {
            SCOPED_TRACE(font.fontName() + " " + std::to_string(font.pointSize()) + " " + language);
            FcPattern* request = requestFor(description, language, nullptr);
            FcPattern* wholeRequest = requestFor(description, language, namesFallback ? nullptr : fallback.c_str());
            const Resolved ourFonts(ours, request);
            const Resolved wholeFonts(system, wholeRequest);
            ASSERT_FALSE(ourFonts.fonts.empty());
            EXPECT_TRUE(hasFamily(ourFonts.fonts[0], font.familyName())) << fontFile(ourFonts.fonts[0]);
            EXPECT_EQ(ourFonts.renderOptions, wholeFonts.renderOptions);
            for (const FcChar32 c : characters) {
                const FcPattern* drawn = ourFonts.fontFor(c);
                const bool fallbackHasIt =
                    std::any_of(ourFonts.fonts.begin(), ourFonts.fonts.end(),
                                [&](const FcPattern* f) { return hasFamily(f, fallback) && Resolved::has(f, c); });
                if (drawn != ourFonts.fonts[0] && fallbackHasIt) {
                    EXPECT_TRUE(hasFamily(drawn, fallback)) << "U+" << std::hex << c << " from " << fontFile(drawn);
                }
                EXPECT_EQ(fontFile(drawn), fontFile(wholeFonts.fontFor(c))) << "U+" << std::hex << c;
            }
            FcPatternDestroy(wholeRequest);
            FcPatternDestroy(request);
        }
        pango_font_description_free(description);
    }
    FcConfigDestroy(system);
}

TEST(FontTest, TheReducedConfigurationIsUsedOnlyAmongTheFamiliesItCovers) {
    struct Case {
        std::vector<std::string> families;
        bool covered;
    };
    const Case cases[] = {
        {{"DejaVu Sans", "DejaVu Math TeX Gyre", "Noto Sans CJK KR", "Noto Serif CJK JP", "Noto Sans Mono CJK TC"},
         true},
        {{}, true},
        // Faces the left-out rule files alias or prefer.
        {{"DejaVu Sans", "Liberation Sans"}, false},
        {{"Noto Sans CJK KR", "Noto Sans"}, false},
        {{"Noto Sans CJK KR", "Vazirmatn"}, false},
        {{"DejaVu"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gfx::detail::reducedFontConfigCovers(c.families), c.covered)
            << (c.families.empty() ? std::string("(none)") : c.families.back());
    }
}

TEST(FontTest, CharactersAFaceLacksComeFromAKoreanFallback) {
    // DejaVu Sans has neither Hangul nor Han; the Korean Bold face has both.
    const gfx::TextLayout mixed("Total 합계 中文", Font::named("DejaVuSans", 17));
    EXPECT_EQ(mixed.unknownGlyphCount(), 0);
    const auto families = mixed.fontFamiliesUsed();
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), "Noto Sans CJK KR"), families.end());
    for (const auto& family : families) {
        EXPECT_TRUE(family == "DejaVu Sans" || family == "Noto Sans CJK KR") << family;
    }

    const gfx::TextLayout korean("송금 中國", Font::named("AppleSDGothicNeo-Bold", 17));
    EXPECT_EQ(korean.unknownGlyphCount(), 0);
}

}  // namespace
