#include <gtest/gtest.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/Logger.h"
#include "gfx/Error.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "gfx/detail/FaceMeasures.h"
#include "gfx/detail/TextBackend.h"

using gfx::Font;

namespace {

const char* const kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A copy of DejaVu Sans whose PostScript name is "QevTstSans": a face that
// exists only once this process registers the file.
std::string renamedFontFile() {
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
    replaceAll("DejaVuSans", "QevTstSans");
    replaceAll(utf16be("DejaVuSans"), utf16be("QevTstSans"));
    const std::filesystem::path dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "fonts";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "QevTstSans.ttf").string();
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

// What fontconfig makes of a request: the fonts in fallback order and the
// render options of the first, as Pango asks for them.
std::string resolve(FcConfig* config, const FcPattern* request) {
    FcPattern* pattern = FcPatternDuplicate(request);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::string out;
    FcResult result = FcResultMatch;
    if (FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < sorted->nfont; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file);
            FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
            out += std::string(reinterpret_cast<const char*>(file)) + ":" + std::to_string(index) + " ";
        }
        if (sorted->nfont > 0) {
            FcPattern* prepared = FcFontRenderPrepare(config, pattern, sorted->fonts[0]);
            FcObjectSet* options = FcObjectSetBuild(FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA,
                                                    FC_LCD_FILTER, FC_EMBOLDEN, FC_EMBEDDED_BITMAP, FC_MATRIX,
                                                    FC_PIXEL_SIZE, static_cast<char*>(nullptr));
            FcPattern* kept = FcPatternFilter(prepared, options);
            FcChar8* text = FcNameUnparse(kept);
            out += "| " + std::string(reinterpret_cast<const char*>(text));
            std::free(text);
            FcPatternDestroy(kept);
            FcObjectSetDestroy(options);
            FcPatternDestroy(prepared);
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return out;
}

TEST(FontTest, TheTextStacksConfigurationResolvesAsTheSystemsWhole) {
    // The text stack leaves out the system's rule files that name no
    // installed face, and names the Korean fallback itself for a request
    // that names neither it nor a generic family (as a face's description
    // would otherwise); every request must still find the same fonts, in
    // the same fallback order, with the same render options, as the
    // system's whole configuration does with that fallback named.
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) {
        GTEST_SKIP() << "a configuration of the user's is loaded whole";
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
    struct Request {
        const char* families;
        int weight;
        double size;
    };
    const Request requests[] = {
        {"Noto Sans CJK KR", FC_WEIGHT_REGULAR, 15},
        {"Noto Sans CJK KR", FC_WEIGHT_BOLD, 34},
        {"DejaVu Sans,Noto Sans CJK KR", FC_WEIGHT_BOLD, 12},
        {"DejaVu Sans", FC_WEIGHT_REGULAR, 6},
        {"DejaVu Serif", FC_WEIGHT_SEMIBOLD, 30},
        {"sans-serif", FC_WEIGHT_BOLD, 24},
        {"serif", FC_WEIGHT_REGULAR, 17},
        {"monospace", FC_WEIGHT_REGULAR, 13},
        {"DejaVu Sans Mono", FC_WEIGHT_BOLD, 11},
        {"Bitstream Vera Sans", FC_WEIGHT_REGULAR, 16},
        {"Bitstream Vera Sans Mono", FC_WEIGHT_REGULAR, 16},
        {"DejaVu LGC Serif", FC_WEIGHT_BOLD, 9},
        {"emoji", FC_WEIGHT_REGULAR, 20},
        {"Helvetica", FC_WEIGHT_MEDIUM, 20},
        {"Noto Sans CJK KR,sans-serif", FC_WEIGHT_MEDIUM, 13.5},
        {"NoSuchFamily", FC_WEIGHT_BLACK, 40},
    };
    auto makeRequest = [](const std::string& families, const Request& r, const char* language) {
        FcPattern* request = FcPatternCreate();
        for (std::size_t start = 0; start <= families.size();) {
            const std::size_t end = std::min(families.find(',', start), families.size());
            const std::string family = families.substr(start, end - start);
            FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
            start = end + 1;
        }
        FcPatternAddInteger(request, FC_WEIGHT, r.weight);
        FcPatternAddDouble(request, FC_SIZE, r.size);
        FcPatternAddDouble(request, FC_PIXEL_SIZE, r.size);
        FcPatternAddString(request, FC_LANG, reinterpret_cast<const FcChar8*>(language));
        return request;
    };
    for (const Request& r : requests) {
        const std::string families = r.families;
        bool namesFallback = families.find("Noto Sans CJK KR") != std::string::npos;
        for (const char* generic : {"sans-serif", "serif", "monospace"}) {
            namesFallback = namesFallback || families.find(generic) != std::string::npos;
        }
        const std::string asDescribed = namesFallback ? families : families + ",Noto Sans CJK KR";
        for (const char* language : {"ko", "en", "zh-cn", "zh-tw", "ja", "fa", "c"}) {
            FcPattern* request = makeRequest(families, r, language);
            FcPattern* described = makeRequest(asDescribed, r, language);
            EXPECT_EQ(resolve(ours, request), resolve(system, described))
                << r.families << " " << r.size << " " << language;
            FcPatternDestroy(described);
            FcPatternDestroy(request);
        }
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
