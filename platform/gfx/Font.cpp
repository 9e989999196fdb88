#include "gfx/Font.h"

#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "foundation/Logger.h"
#include "gfx/Error.h"
#include "gfx/detail/FaceMeasures.h"
#include "gfx/detail/TextBackend.h"

namespace gfx {

namespace {

// The platform's faces the module names, and the installed faces that stand
// in for them. Noto Sans CJK ships regular and bold only.
struct SystemFaceMapping {
    std::string_view platformName;
    std::string_view installedName;
};
constexpr SystemFaceMapping kSystemFaces[] = {
    {"AppleSDGothicNeo-Thin", "NotoSansCJKkr-Regular"},   {"AppleSDGothicNeo-UltraLight", "NotoSansCJKkr-Regular"},
    {"AppleSDGothicNeo-Light", "NotoSansCJKkr-Regular"},  {"AppleSDGothicNeo-Regular", "NotoSansCJKkr-Regular"},
    {"AppleSDGothicNeo-Medium", "NotoSansCJKkr-Regular"}, {"AppleSDGothicNeo-SemiBold", "NotoSansCJKkr-Bold"},
    {"AppleSDGothicNeo-Bold", "NotoSansCJKkr-Bold"},      {"AppleSDGothicNeo-ExtraBold", "NotoSansCJKkr-Bold"},
    {"AppleSDGothicNeo-Heavy", "NotoSansCJKkr-Bold"},
};
constexpr std::string_view kSystemRegularFace = "NotoSansCJKkr-Regular";
constexpr std::string_view kSystemBoldFace = "NotoSansCJKkr-Bold";

// Fallback picks faces for this language when a face lacks a character; the
// module's text is Korean. Fixed so that results do not follow $LANG.
constexpr const char* kFallbackLanguage = "ko";
// Named after every face's own family, so characters a face lacks (Chinese
// in a Korean face) come from the Korean variant of the CJK faces rather
// than whichever CJK font fontconfig happens to list first. The font
// configuration below names it (its first rule spells it out); only under
// a configuration of the user's do the descriptions.
constexpr std::string_view kFallbackFamily = "Noto Sans CJK KR";

// The system's font configuration, less the rule files that only name
// faces no package of the platform installs. fontconfig walks every rule on
// each substitution, and Debian's full set (a few hundred rules, lists of
// a hundred families spliced into every pattern) costs 0.3-0.6 M
// instructions a call, one call for each new face, size and language of
// text. The files below are replaced by the rules of theirs that name the
// installed faces (DejaVu; the CJK faces' own file stays), at the same place
// in the order, so every pattern resolves to the same fonts in the same
// fallback order, with the same render options, as under the full set.
struct RuleFileStandIn {
    std::string_view file;
    std::string_view rules;
};
constexpr RuleFileStandIn kRuleFileStandIns[] = {
    {"30-metric-aliases.conf", ""},
    {"40-nonlatin.conf", ""},
    {"45-generic.conf", ""},
    // With the faces the DejaVu files make stand in for.
    {"45-latin.conf",
     "<alias><family>Bitstream Vera Serif</family><default><family>serif</family></default></alias>"
     "<alias><family>DejaVu Serif</family><default><family>serif</family></default></alias>"
     "<alias><family>Bitstream Vera Sans</family><default><family>sans-serif</family></default></alias>"
     "<alias><family>DejaVu Sans</family><default><family>sans-serif</family></default></alias>"
     "<alias><family>Bitstream Vera Sans Mono</family><default><family>monospace</family></default></alias>"
     "<alias><family>DejaVu Sans Mono</family><default><family>monospace</family></default></alias>"},
    {"58-dejavu-lgc-sans-mono.conf", ""},
    {"58-dejavu-lgc-sans.conf", ""},
    {"58-dejavu-lgc-serif.conf", ""},
    {"60-latin.conf",
     "<alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>"
     "<alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>"
     "<alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>"},
    {"65-fonts-persian.conf", ""},
    {"65-nonlatin.conf", ""},
    {"69-unifont.conf", ""},
};

// The top file of the system configuration, as Debian ships it; its
// rule folder is included file by file below. Ahead of it, the Korean
// fallback every face of the platform's is described with (see
// kFallbackFamily), for requests that name no generic family: put in the
// description, it made Pango's font set for a font's metrics (described by
// the font's family alone) another font set than the text's, with its own
// substitution, match and fallback sort.
constexpr std::string_view kSystemConfigHead = R"(<?xml version="1.0"?>
<fontconfig>
<match target="pattern"><test qual="all" name="family" compare="not_eq"><string>Noto Sans CJK KR</string></test>
<test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
<test qual="all" name="family" compare="not_eq"><string>serif</string></test>
<test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
<edit name="family" mode="append_last" binding="strong"><string>Noto Sans CJK KR</string></edit></match>
<dir>/usr/share/fonts</dir>
<dir>/usr/local/share/fonts</dir>
<dir prefix="xdg">fonts</dir>
<dir>~/.fonts</dir>
<match target="pattern"><test qual="any" name="family"><string>mono</string></test>
<edit name="family" mode="assign" binding="same"><string>monospace</string></edit></match>
<match target="pattern"><test qual="any" name="family"><string>sans serif</string></test>
<edit name="family" mode="assign" binding="same"><string>sans-serif</string></edit></match>
<match target="pattern"><test qual="any" name="family"><string>sans</string></test>
<edit name="family" mode="assign" binding="same"><string>sans-serif</string></edit></match>
<match target="pattern"><test qual="any" name="family"><string>system ui</string></test>
<edit name="family" mode="assign" binding="same"><string>system-ui</string></edit></match>
<selectfont><rejectfont><glob>*.dpkg-tmp</glob></rejectfont></selectfont>
<selectfont><rejectfont><glob>*.dpkg-new</glob></rejectfont></selectfont>
)";
constexpr std::string_view kSystemConfigTail = R"(<cachedir>/var/cache/fontconfig</cachedir>
<cachedir prefix="xdg">fontconfig</cachedir>
<cachedir>~/.fontconfig</cachedir>
</fontconfig>
)";
constexpr const char* kSystemConfigFolder = "/etc/fonts/conf.d";

// The configuration text, or nothing where the system's is not Debian's
// usual layout (or a configuration of the user's is named), which is then
// loaded whole.
std::optional<std::string> reducedSystemConfig() {
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH") || std::getenv("FONTCONFIG_SYSROOT")) {
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file("/etc/fonts/fonts.conf", error)) return std::nullopt;
    std::vector<std::string> files;
    for (std::filesystem::directory_iterator it(kSystemConfigFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // fontconfig reads the folder's files named like these, in byte order.
        if (name.empty() || name.front() < '0' || name.front() > '9' || !name.ends_with(".conf")) continue;
        files.push_back(name);
    }
    if (error) return std::nullopt;
    std::sort(files.begin(), files.end());
    std::string text(kSystemConfigHead);
    for (const std::string& name : files) {
        const auto standIn = std::find_if(std::begin(kRuleFileStandIns), std::end(kRuleFileStandIns),
                                          [&](const RuleFileStandIn& s) { return s.file == name; });
        if (standIn != std::end(kRuleFileStandIns)) {
            text += standIn->rules;
            text += '\n';
            continue;
        }
        text += "<include ignore_missing=\"yes\">";
        text += kSystemConfigFolder;
        text += '/';
        text += name;
        text += "</include>\n";
    }
    text += kSystemConfigTail;
    return text;
}

struct LoadedFontConfig {
    FcConfig* config = nullptr;
    // Whether the configuration adds the Korean fallback itself.
    bool namesFallback = false;
};

std::vector<std::string> installedFamilies(FcConfig* config) {
    std::vector<std::string> families;
    FcPattern* any = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    if (FcFontSet* fonts = FcFontList(config, any, objects)) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
                families.emplace_back(reinterpret_cast<const char*>(family));
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(any);
    return families;
}

LoadedFontConfig loadFontConfig() {
    if (const std::optional<std::string> text = reducedSystemConfig()) {
        FcConfig* config = FcConfigCreate();
        if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text->c_str()), FcTrue) &&
            FcConfigBuildFonts(config) && detail::reducedFontConfigCovers(installedFamilies(config))) {
            return {config, true};
        }
        FcConfigDestroy(config);
    }
    return {FcInitLoadConfigAndFonts(), false};
}

struct FaceRecord {
    std::string faceName;
    std::string family;
    int weight = PANGO_WEIGHT_NORMAL;
    int style = PANGO_STYLE_NORMAL;
    int stretch = PANGO_STRETCH_NORMAL;
};

struct FontBackendState {
    FcConfig* config = nullptr;
    bool configNamesFallback = false;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::map<std::string, std::optional<FaceRecord>, std::less<>> faces;
};

FontBackendState& fontBackend() {
    // Never destroyed: fonts live as long as the process.
    static FontBackendState* state = [] {
        auto* s = new FontBackendState;
        const LoadedFontConfig loaded = loadFontConfig();
        s->config = loaded.config;
        s->configNamesFallback = loaded.namesFallback;
        // Every Pango font map, when made, loads fontconfig's current
        // configuration on a thread of its own: with ours current, that
        // thread finds it loaded instead of reading the same files again.
        FcConfigSetCurrent(s->config);
        s->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(s->fontMap), s->config);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(s->fontMap), 72.0);
        s->context = pango_font_map_create_context(s->fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        pango_cairo_context_set_font_options(s->context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(s->context, FALSE);
        pango_context_set_language(s->context, pango_language_from_string(kFallbackLanguage));
        pango_cairo_context_set_shape_renderer(s->context, detail::drawAttachmentShape, nullptr, nullptr);
        detail::measureFontsByTheirFaces(s->fontMap, s->context);
        return s;
    }();
    return *state;
}

std::optional<FaceRecord> findFaceLocked(std::string_view postScriptName) {
    FontBackendState& backend = fontBackend();
    if (auto it = backend.faces.find(postScriptName); it != backend.faces.end()) return it->second;
    const std::string name(postScriptName);
    std::optional<FaceRecord> record;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_POSTSCRIPT_NAME,
                                            static_cast<char*>(nullptr));
    FcFontSet* found = FcFontList(backend.config, pattern, objects);
    if (found && found->nfont > 0) {
        PangoFontDescription* description = pango_fc_font_description_from_pattern(found->fonts[0], FALSE);
        FaceRecord face;
        face.faceName = name;
        if (const char* family = pango_font_description_get_family(description)) face.family = family;
        face.weight = pango_font_description_get_weight(description);
        face.style = pango_font_description_get_style(description);
        face.stretch = pango_font_description_get_stretch(description);
        pango_font_description_free(description);
        record = face;
    }
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    backend.faces.emplace(name, record);
    return record;
}

// FreeType refuses a face of 65,536 pixels or more, and Pango then measures
// its text with garbage and cairo leaks the font it failed to make: text is
// laid out no larger than a face takes when drawn at four times its size.
constexpr double kLargestLaidOutSize = 16000;

void checkFontSize(double size, std::string_view name) {
    if (!(size > 0) || !std::isfinite(size)) {
        throw Error("font size " + std::to_string(size) + " for '" + std::string(name) + "' is not positive");
    }
}

}  // namespace

// Builds Font values; Font's fields are private so that only lookups make them.
struct FontAccess {
    // Called under the text lock. As many as the faces looked up under
    // each name asked for: a bounded set, as names that find no face make
    // no font.
    static const Font::Names* namesOf(std::string_view requestedName, const FaceRecord& face) {
        static auto* kept = new std::vector<std::unique_ptr<const Font::Names>>;
        for (const auto& names : *kept) {
            if (names->name == requestedName && names->faceName == face.faceName && names->family == face.family) {
                return names.get();
            }
        }
        kept->push_back(std::make_unique<const Font::Names>(
            Font::Names{std::string(requestedName), face.faceName, face.family}));
        return kept->back().get();
    }
    static Font make(std::string_view requestedName, const FaceRecord& face, double size) {
        Font f;
        f.names_ = namesOf(requestedName, face);
        f.size_ = size;
        f.weight_ = face.weight;
        f.style_ = face.style;
        f.stretch_ = face.stretch;
        return f;
    }
    static PangoFontDescription* describe(const Font& font) {
        PangoFontDescription* d = pango_font_description_new();
        std::string families = font.names_->family;
        if (families != kFallbackFamily && !fontBackend().configNamesFallback) {
            families += "," + std::string(kFallbackFamily);
        }
        pango_font_description_set_family(d, families.c_str());
        pango_font_description_set_weight(d, static_cast<PangoWeight>(font.weight_));
        pango_font_description_set_style(d, static_cast<PangoStyle>(font.style_));
        pango_font_description_set_stretch(d, static_cast<PangoStretch>(font.stretch_));
        pango_font_description_set_absolute_size(d, std::min(font.size_, kLargestLaidOutSize) * PANGO_SCALE);
        return d;
    }
};

namespace detail {

bool reducedFontConfigCovers(const std::vector<std::string>& installedFamilies) {
    // The rule files left out name no face of these families; any other
    // installed face may be one they would choose, so the system's whole
    // configuration is loaded instead.
    static constexpr std::string_view kCoveredFamilyPrefixes[] = {
        "DejaVu ", "Noto Sans CJK ", "Noto Serif CJK ", "Noto Sans Mono CJK "};
    return std::all_of(installedFamilies.begin(), installedFamilies.end(), [](const std::string& family) {
        return std::any_of(std::begin(kCoveredFamilyPrefixes), std::end(kCoveredFamilyPrefixes),
                           [&](std::string_view prefix) { return family.starts_with(prefix); });
    });
}

std::recursive_mutex& textMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

FcConfig* fontConfig() {
    return fontBackend().config;
}
PangoFontMap* fontMap() {
    return fontBackend().fontMap;
}
PangoContext* pangoContext() {
    return fontBackend().context;
}

void fontSetChanged() {
    FontBackendState& backend = fontBackend();
    backend.faces.clear();
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(backend.fontMap));
    pango_context_changed(backend.context);
}

PangoFontDescription* newFontDescription(const Font& font) {
    return FontAccess::describe(font);
}

}  // namespace detail

std::optional<Font> Font::find(std::string_view postScriptName, double size) {
    checkFontSize(size, postScriptName);
    std::lock_guard lock(detail::textMutex());
    if (auto face = findFaceLocked(postScriptName)) return FontAccess::make(postScriptName, *face, size);
    for (const SystemFaceMapping& mapping : kSystemFaces) {
        if (mapping.platformName != postScriptName) continue;
        if (auto face = findFaceLocked(mapping.installedName)) return FontAccess::make(postScriptName, *face, size);
    }
    return std::nullopt;
}

Font Font::named(std::string_view postScriptName, double size) {
    if (auto font = find(postScriptName, size)) return *font;
    throw Error("font face '" + std::string(postScriptName) + "' is not available");
}

Font Font::systemFont(double size, Weight weight) {
    const bool bold = weight >= Weight::semibold;
    return named(bold ? kSystemBoldFace : kSystemRegularFace, size);
}

bool Font::registerFontFile(const std::string& path) {
    std::lock_guard lock(detail::textMutex());
    const bool added = FcConfigAppFontAddFile(fontBackend().config, reinterpret_cast<const FcChar8*>(path.c_str()));
    if (!added) {
        foundation::Logger::shared().warning("gfx: cannot register font file " + path);
        return false;
    }
    detail::fontSetChanged();
    return true;
}

const Font::Names* Font::noNames() {
    static const Names* none = new Names;
    return none;
}

Font Font::withSize(double size) const {
    checkFontSize(size, names_->name);
    Font copy = *this;
    copy.size_ = size;
    return copy;
}

namespace {

PangoFontMetrics* loadFontMetricsLocked(const Font& font) {
    PangoFontDescription* description = detail::newFontDescription(font);
    PangoFont* loaded = pango_font_map_load_font(detail::fontMap(), detail::pangoContext(), description);
    pango_font_description_free(description);
    if (!loaded) return nullptr;
    PangoFontMetrics* metrics = pango_font_get_metrics(loaded, pango_context_get_language(detail::pangoContext()));
    g_object_unref(loaded);
    return metrics;
}

}  // namespace

double Font::ascender() const {
    std::lock_guard lock(detail::textMutex());
    PangoFontMetrics* metrics = loadFontMetricsLocked(*this);
    if (!metrics) return 0;
    const double value = double(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    return value;
}

double Font::descender() const {
    std::lock_guard lock(detail::textMutex());
    PangoFontMetrics* metrics = loadFontMetricsLocked(*this);
    if (!metrics) return 0;
    const double value = -double(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    return value;
}

double Font::lineHeight() const {
    return ascender() - descender();
}

}  // namespace gfx

// GCC says __SANITIZE_ADDRESS__; clang 14 only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QEV_FONT_LEAK_SUPPRESSIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEV_FONT_LEAK_SUPPRESSIONS 1
#endif
#endif

#if defined(QEV_FONT_LEAK_SUPPRESSIONS)
// fontconfig and Pango keep their font caches for the life of the process
// and never free them; LeakSanitizer would report those caches at exit in
// every program that draws text. Kept beside the font setup so that any
// program linking it gets the suppression. Leaks elsewhere still report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpangoft2-1.0.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
