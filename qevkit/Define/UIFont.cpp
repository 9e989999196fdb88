#include "Define/UIFont.h"

#include <string>
#include <string_view>

#include "Define/FontRegistration.h"
#include "Resources/R.h"
#include "Util/FatalError.h"

namespace qev::UIFont {

namespace {

constexpr std::string_view kBold = "Pretendard-Bold";
constexpr std::string_view kSemiBold = "Pretendard-SemiBold";
constexpr std::string_view kMedium = "Pretendard-Medium";
constexpr std::string_view kRegular = "Pretendard-Regular";
constexpr std::string_view kFamily = "Pretendard";
constexpr std::string_view kSystemBold = "AppleSDGothicNeo-Bold";

gfx::Font styleFont(std::string_view face, double size) {
    if (auto font = gfx::Font::find(face, size)) return *font;
    throw FatalError("Unexpectedly found nil while implicitly unwrapping an Optional value: font face \"" +
                     std::string(face) + "\" is not available");
}

}  // namespace

void registerFontsIfNeeded() {
    FontRegistration::shared().registerFontsIfNeeded(R::isBundleFound() ? R::bundle() : nullptr);
}

gfx::Font navigationTitle() {
    return styleFont(kBold, 18);
}
gfx::Font loginSubtitle() {
    return styleFont(kFamily, 21);
}
gfx::Font loginTitle() {
    return styleFont(kBold, 39);
}
gfx::Font loginButtonTitle() {
    return styleFont(kSemiBold, 16);
}
gfx::Font middleTitle() {
    return styleFont(kBold, 24);
}
gfx::Font middleSubTitle() {
    return styleFont(kMedium, 16);
}
gfx::Font smallLeftTitle() {
    return styleFont(kBold, 20);
}
gfx::Font smallLeftSemiTitle() {
    return styleFont(kSemiBold, 20);
}
gfx::Font labelCheckButton() {
    return styleFont(kFamily, 16);
}
gfx::Font buttonTitle() {
    return styleFont(kSystemBold, 30);
}
gfx::Font nextButtonTitle() {
    return styleFont(kFamily, 18);
}
gfx::Font textField() {
    return styleFont(kMedium, 16);
}
gfx::Font textFieldTitle() {
    return styleFont(kMedium, 14);
}
gfx::Font alert() {
    return styleFont(kFamily, 13);
}

gfx::Font B0_34() {
    return styleFont(kBold, 34);
}
gfx::Font B1_26() {
    return styleFont(kBold, 26);
}
gfx::Font B2_20() {
    return styleFont(kBold, 20);
}
gfx::Font B3_17() {
    return styleFont(kBold, 17);
}
gfx::Font B4_15() {
    return styleFont(kBold, 15);
}
gfx::Font B5_11() {
    return styleFont(kBold, 11);
}
gfx::Font B6_12() {
    return styleFont(kBold, 12);
}
gfx::Font B7_32() {
    return styleFont(kBold, 32);
}
gfx::Font M1_17() {
    return styleFont(kMedium, 17);
}
gfx::Font M2_15() {
    return styleFont(kMedium, 15);
}
gfx::Font M3_12() {
    return styleFont(kMedium, 12);
}
gfx::Font R1_17() {
    return styleFont(kRegular, 17);
}
gfx::Font R2_15() {
    return styleFont(kRegular, 15);
}
gfx::Font R3_12() {
    return styleFont(kRegular, 12);
}
gfx::Font R2_11() {
    return styleFont(kRegular, 11);
}

}  // namespace qev::UIFont
