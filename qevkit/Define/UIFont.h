#pragma once

#include <string>

#include "gfx/Font.h"

// The module's named font styles, under the platform font type's name. Each
// read makes a new font of the style's face and size; nothing is cached.
//
// There is no fallback face: a style whose face the process lacks throws
// qev::FatalError naming the face. The module's faces come from its bundle
// and exist once registerFontsIfNeeded() has run (creating QEV does it);
// "AppleSDGothicNeo-Bold" (buttonTitle) is a system face and needs no
// registration. The bare family name "Pretendard" names no face here, so
// the four styles that use it (loginSubtitle, labelCheckButton,
// nextButtonTitle, alert) throw; nothing in the module reads them.
namespace qev::UIFont {

// Registers the module bundle's font files with the process, once (see
// FontRegistration).
void registerFontsIfNeeded();

// Opens now the faces that text in `language` falls back to from the
// module's own, at every size of the styles below: for Chinese, the CJK
// faces (regular and bold) that every Han character comes from. Opening one
// maps a 19 MB file twice (for drawing and for shaping) and reads its
// tables, and each size asks for the fallback again: 17 to 24 ms in all
// that the first Chinese screens would otherwise spend as they appear.
// Nothing for the other languages, whose letters the module's faces have.
// Returns whether it opened any (what it made stays on the heap).
bool openFallbackFacesFor(const std::string& language);

// Named by role.
gfx::Font navigationTitle();     // Pretendard-Bold 18
gfx::Font loginSubtitle();       // Pretendard 21
gfx::Font loginTitle();          // Pretendard-Bold 39
gfx::Font loginButtonTitle();    // Pretendard-SemiBold 16
gfx::Font middleTitle();         // Pretendard-Bold 24
gfx::Font middleSubTitle();      // Pretendard-Medium 16
gfx::Font smallLeftTitle();      // Pretendard-Bold 20
gfx::Font smallLeftSemiTitle();  // Pretendard-SemiBold 20
gfx::Font labelCheckButton();    // Pretendard 16
gfx::Font buttonTitle();         // AppleSDGothicNeo-Bold 30
gfx::Font nextButtonTitle();     // Pretendard 18
gfx::Font textField();           // Pretendard-Medium 16
gfx::Font textFieldTitle();      // Pretendard-Medium 14
gfx::Font alert();               // Pretendard 13

// Coded: weight letter (B bold, M medium, R regular), index, point size.
gfx::Font B0_34();
gfx::Font B1_26();
gfx::Font B2_20();
gfx::Font B3_17();
gfx::Font B4_15();
gfx::Font B5_11();
gfx::Font B6_12();
gfx::Font B7_32();
gfx::Font M1_17();
gfx::Font M2_15();
gfx::Font M3_12();
gfx::Font R1_17();
gfx::Font R2_15();
gfx::Font R3_12();
gfx::Font R2_11();

}  // namespace qev::UIFont
