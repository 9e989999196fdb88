/*
 * Makes fonts from one table of named styles, each a face name and a size. The public getters pass
 * their own entry to a shared lookup, which returns a font or throws, so none of them hands back
 * an empty result. The module's faces must be registered before a getter that uses them runs. For
 * Chinese, a second path walks the whole table and lays out a sample character per style, so that
 * later screens find their fallback faces open.
 */
#include "Define/UIFont.h"

#include <string>
#include <string_view>

#include "Define/FontRegistration.h"
#include "Resources/R.h"
#include "Util/FatalError.h"
#include "gfx/TextLayout.h"

namespace qev::UIFont {

namespace {

constexpr std::string_view kPretendardBold = "Pretendard-Bold";
constexpr std::string_view kPretendardSemiBold = "Pretendard-SemiBold";
constexpr std::string_view kPretendardMedium = "Pretendard-Medium";
constexpr std::string_view kPretendardRegular = "Pretendard-Regular";
constexpr std::string_view kPretendardFamily = "Pretendard";
constexpr std::string_view kAppleSDGothicNeoBold = "AppleSDGothicNeo-Bold";

// The view does not own its text, so face must point at storage that lasts as long as the process,
// as the string literals above do.
struct Style {
    std::string_view face;
    double size;
};

// Each style constant must also be listed in kStyles below, the only list the fallback warm-up
// sees. One left out still works, but meets the fallback cost on its first Chinese text.
constexpr Style kNavigationTitle{kPretendardBold, 18};
constexpr Style kLoginSubtitle{kPretendardFamily, 21};
constexpr Style kLoginTitle{kPretendardBold, 39};
constexpr Style kLoginButtonTitle{kPretendardSemiBold, 16};
constexpr Style kMiddleTitle{kPretendardBold, 24};
constexpr Style kMiddleSubTitle{kPretendardMedium, 16};
constexpr Style kSmallLeftTitle{kPretendardBold, 20};
constexpr Style kSmallLeftSemiTitle{kPretendardSemiBold, 20};
constexpr Style kLabelCheckButton{kPretendardFamily, 16};
constexpr Style kButtonTitle{kAppleSDGothicNeoBold, 30};
constexpr Style kNextButtonTitle{kPretendardFamily, 18};
constexpr Style kTextField{kPretendardMedium, 16};
constexpr Style kTextFieldTitle{kPretendardMedium, 14};
constexpr Style kAlert{kPretendardFamily, 13};
constexpr Style kB0_34{kPretendardBold, 34};
constexpr Style kB1_26{kPretendardBold, 26};
// Equal to kSmallLeftTitle but independent of it: changing one leaves the other alone.
constexpr Style kB2_20{kPretendardBold, 20};
constexpr Style kB3_17{kPretendardBold, 17};
constexpr Style kB4_15{kPretendardBold, 15};
constexpr Style kB5_11{kPretendardBold, 11};
constexpr Style kB6_12{kPretendardBold, 12};
constexpr Style kB7_32{kPretendardBold, 32};
constexpr Style kM1_17{kPretendardMedium, 17};
constexpr Style kM2_15{kPretendardMedium, 15};
constexpr Style kM3_12{kPretendardMedium, 12};
constexpr Style kR1_17{kPretendardRegular, 17};
constexpr Style kR2_15{kPretendardRegular, 15};
constexpr Style kR3_12{kPretendardRegular, 12};
// Shares index 2 with kR2_15, so only the size in the name tells the two apart.
constexpr Style kR2_11{kPretendardRegular, 11};

// Every style above, for opening their fallback faces ahead of use.
constexpr Style kStyles[] = {kNavigationTitle,
                             kLoginSubtitle,
                             kLoginTitle,
                             kLoginButtonTitle,
                             kMiddleTitle,
                             kMiddleSubTitle,
                             kSmallLeftTitle,
                             kSmallLeftSemiTitle,
                             kLabelCheckButton,
                             kButtonTitle,
                             kNextButtonTitle,
                             kTextField,
                             kTextFieldTitle,
                             kAlert,
                             kB0_34,
                             kB1_26,
                             kB2_20,
                             kB3_17,
                             kB4_15,
                             kB5_11,
                             kB6_12,
                             kB7_32,
                             kM1_17,
                             kM2_15,
                             kM3_12,
                             kR1_17,
                             kR2_15,
                             kR3_12,
                             kR2_11};

// Looks the face up on every call and keeps no result, so a read that throws before registration
// can succeed after it. The message names the face but not the size or the style.
gfx::Font fontOfStyle(const Style& style) {
    if (auto font = gfx::Font::find(style.face, style.size)) return *font;
    throw FatalError("Unexpectedly found nil while implicitly unwrapping an Optional value: font face \"" +
                     std::string(style.face) + "\" is not available");
}

}  // namespace

void registerFontsIfNeeded() {
    // A bundle that was not found is passed on as null, and R::bundle() is then not called.
    FontRegistration::shared().registerFontsIfNeeded(R::isBundleFound() ? R::bundle() : nullptr);
}

bool openFallbackFacesFor(const std::string& language) {
    // Tests position 0 only: "zh" and "zh-Hans" pass, while "ko", an empty string and upper-case
    // "ZH" return false before any font is looked up.
    if (language.rfind("zh", 0) != 0) return false;
    // A Han character laid out in every style. The first layout in a weight
    // opens the fallback face (the text stack keeps faces open); each new
    // face and size has the text stack find its fallback again (a sorted
    // list of faces, made on a thread that Chinese text waits for) and make
    // the fallback face at that size.
    for (const Style& style : kStyles) {
        // A style whose face is not found is skipped here, where fontOfStyle would throw. The
        // layout is a temporary, gone at the end of the statement; only what the text stack keeps
        // from making it matters.
        if (const auto font = gfx::Font::find(style.face, style.size)) gfx::TextLayout(std::string_view("中"), *font);
    }
    return true;
}

// Throws until the face is registered, so neither this nor the other getters of the module's faces
// should be read from a static initialiser.
gfx::Font navigationTitle() {
    return fontOfStyle(kNavigationTitle);
}
gfx::Font loginSubtitle() {
    return fontOfStyle(kLoginSubtitle);
}
gfx::Font loginTitle() {
    return fontOfStyle(kLoginTitle);
}
gfx::Font loginButtonTitle() {
    return fontOfStyle(kLoginButtonTitle);
}
gfx::Font middleTitle() {
    return fontOfStyle(kMiddleTitle);
}
gfx::Font middleSubTitle() {
    return fontOfStyle(kMiddleSubTitle);
}
gfx::Font smallLeftTitle() {
    return fontOfStyle(kSmallLeftTitle);
}
gfx::Font smallLeftSemiTitle() {
    return fontOfStyle(kSmallLeftSemiTitle);
}
gfx::Font labelCheckButton() {
    return fontOfStyle(kLabelCheckButton);
}
gfx::Font buttonTitle() {
    return fontOfStyle(kButtonTitle);
}
gfx::Font nextButtonTitle() {
    return fontOfStyle(kNextButtonTitle);
}
gfx::Font textField() {
    return fontOfStyle(kTextField);
}
gfx::Font textFieldTitle() {
    return fontOfStyle(kTextFieldTitle);
}
gfx::Font alert() {
    return fontOfStyle(kAlert);
}
gfx::Font B0_34() {
    return fontOfStyle(kB0_34);
}
gfx::Font B1_26() {
    return fontOfStyle(kB1_26);
}
gfx::Font B2_20() {
    return fontOfStyle(kB2_20);
}
gfx::Font B3_17() {
    return fontOfStyle(kB3_17);
}
gfx::Font B4_15() {
    return fontOfStyle(kB4_15);
}
gfx::Font B5_11() {
    return fontOfStyle(kB5_11);
}
gfx::Font B6_12() {
    return fontOfStyle(kB6_12);
}
gfx::Font B7_32() {
    return fontOfStyle(kB7_32);
}
gfx::Font M1_17() {
    return fontOfStyle(kM1_17);
}
gfx::Font M2_15() {
    return fontOfStyle(kM2_15);
}
gfx::Font M3_12() {
    return fontOfStyle(kM3_12);
}
gfx::Font R1_17() {
    return fontOfStyle(kR1_17);
}
gfx::Font R2_15() {
    return fontOfStyle(kR2_15);
}
gfx::Font R3_12() {
    return fontOfStyle(kR3_12);
}
gfx::Font R2_11() {
    return fontOfStyle(kR2_11);
}

}  // namespace qev::UIFont
