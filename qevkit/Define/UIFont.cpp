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

gfx::Font fontOfStyle(std::string_view face, double size) {
    if (auto font = gfx::Font::find(face, size)) return *font;
    throw FatalError("Unexpectedly found nil while implicitly unwrapping an Optional value: font face \"" +
                     std::string(face) + "\" is not available");
}

}  // namespace

void registerFontsIfNeeded() {
    FontRegistration::shared().registerFontsIfNeeded(R::isBundleFound() ? R::bundle() : nullptr);
}

void openFallbackFacesFor(const std::string& language) {
    if (language.rfind("zh", 0) != 0) return;
    // A Han character laid out in each weight the fallback has: laying out
    // opens the face it comes from (the text stack keeps faces open).
    for (const std::string_view face : {kPretendardRegular, kPretendardBold}) {
        if (const auto font = gfx::Font::find(face, 16)) gfx::TextLayout(std::string_view("中"), *font);
    }
}

gfx::Font navigationTitle() {
    return fontOfStyle(kPretendardBold, 18);
}
gfx::Font loginSubtitle() {
    return fontOfStyle(kPretendardFamily, 21);
}
gfx::Font loginTitle() {
    return fontOfStyle(kPretendardBold, 39);
}
gfx::Font loginButtonTitle() {
    return fontOfStyle(kPretendardSemiBold, 16);
}
gfx::Font middleTitle() {
    return fontOfStyle(kPretendardBold, 24);
}
gfx::Font middleSubTitle() {
    return fontOfStyle(kPretendardMedium, 16);
}
gfx::Font smallLeftTitle() {
    return fontOfStyle(kPretendardBold, 20);
}
gfx::Font smallLeftSemiTitle() {
    return fontOfStyle(kPretendardSemiBold, 20);
}
gfx::Font labelCheckButton() {
    return fontOfStyle(kPretendardFamily, 16);
}
gfx::Font buttonTitle() {
    return fontOfStyle(kAppleSDGothicNeoBold, 30);
}
gfx::Font nextButtonTitle() {
    return fontOfStyle(kPretendardFamily, 18);
}
gfx::Font textField() {
    return fontOfStyle(kPretendardMedium, 16);
}
gfx::Font textFieldTitle() {
    return fontOfStyle(kPretendardMedium, 14);
}
gfx::Font alert() {
    return fontOfStyle(kPretendardFamily, 13);
}

gfx::Font B0_34() {
    return fontOfStyle(kPretendardBold, 34);
}
gfx::Font B1_26() {
    return fontOfStyle(kPretendardBold, 26);
}
gfx::Font B2_20() {
    return fontOfStyle(kPretendardBold, 20);
}
gfx::Font B3_17() {
    return fontOfStyle(kPretendardBold, 17);
}
gfx::Font B4_15() {
    return fontOfStyle(kPretendardBold, 15);
}
gfx::Font B5_11() {
    return fontOfStyle(kPretendardBold, 11);
}
gfx::Font B6_12() {
    return fontOfStyle(kPretendardBold, 12);
}
gfx::Font B7_32() {
    return fontOfStyle(kPretendardBold, 32);
}
gfx::Font M1_17() {
    return fontOfStyle(kPretendardMedium, 17);
}
gfx::Font M2_15() {
    return fontOfStyle(kPretendardMedium, 15);
}
gfx::Font M3_12() {
    return fontOfStyle(kPretendardMedium, 12);
}
gfx::Font R1_17() {
    return fontOfStyle(kPretendardRegular, 17);
}
gfx::Font R2_15() {
    return fontOfStyle(kPretendardRegular, 15);
}
gfx::Font R3_12() {
    return fontOfStyle(kPretendardRegular, 12);
}
gfx::Font R2_11() {
    return fontOfStyle(kPretendardRegular, 11);
}

}  // namespace qev::UIFont
