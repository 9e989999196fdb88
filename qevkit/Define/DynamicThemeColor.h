#pragma once

#include "Define/ThemeColorCompatible.h"
#include "Define/UIColor.h"
#include "gfx/Color.h"

namespace qev {

// Token T as one colour that each view resolves for its own interface style
// when it draws. For text that takes its colour once, with no theme stream to
// follow (cells, fields, labels made by a screen's initialiser), on a
// background that turns dark with the theme.
template <ThemeColorCompatible T>
gfx::Color dynamicThemeColor() {
    return gfx::Color::dynamic(T::light(), T::dark());
}

}  // namespace qev

namespace qev::UIColor::themed {

// Fixed tokens that screens use for text on a background that turns dark:
// the token itself in the light style, a light colour of the same family in
// the dark style (each reads at 4.5:1 or more on the dark backgrounds, where
// the token read under it).
inline gfx::Color green1() {  // #2F9945, 4.41:1 on #212123
    return gfx::Color::dynamic(primary::main_dark::green1(), primary::main_dark::green4());
}
inline gfx::Color green3() {  // #005212, 1.69:1
    return gfx::Color::dynamic(primary::main_dark::green3(), primary::main_dark::green4());
}
inline gfx::Color subThree() {  // #787878, 3.64:1
    return gfx::Color::dynamic(sub::three(), sub::four());
}
// Green text and icons on the pale green pills (#E9F3EB), which stay pale in
// the dark style: there the darker green of the family, 8.3:1 (#2F9945
// reads 3.2:1 on them).
inline gfx::Color onPaleGreen() {
    return gfx::Color::dynamic(primary::main_dark::green1(), primary::main_dark::green3());
}
inline gfx::Color active2() {  // #5E5A71, 2.43:1
    return gfx::Color::dynamic(states::active2(), sub::six());
}
inline gfx::Color subTwo() {  // #454F4D, 1.89:1
    return gfx::Color::dynamic(sub::two(), sub::four());
}

// The brand green as the fill of a button with a white caption: in the dark
// style the darker green of the family (white reads on it at 3.64:1, enough
// for the bold captions of 17 points these buttons have; 2.61:1 on #3DB657).
inline gfx::Color filledGreen() {
    return gfx::Color::dynamic(primary::main::green(), primary::main_dark::green1());
}

// Cards that stay light on a screen that turns dark: in the dark style the
// theme's dark boxes, on which the themed texts read (the light tokens they
// held read on them at 1.2:1 and under).
inline gfx::Color card() {  // white
    return dynamicThemeColor<view::descriptionBackground>();
}
inline gfx::Color paleCard() {  // #F2F5F3
    return gfx::Color::dynamic(sub::five(), view::background::dark());
}

// A due-diligence choice not yet chosen, pale green in the light style: in
// the dark style a dark box, on which its pale caption (#A2BCA8) reads at
// 6.6:1 (1.8:1 on the pale green), and the chosen one's bright green stands
// out.
inline gfx::Color unchosenChoice() {
    return gfx::Color::dynamic(primary::main_light::green2(), view::background::dark());
}

// The camera-permission warning on the capture notice's pale green panel,
// which stays pale in the dark style: there a deeper red of the warning's
// family (#FF2E47 at four fifths of its brightness, #CC2539), 4.75:1 on the
// panel (#FF2E47 reads 3.2:1).
inline gfx::Color warningOnPaleGreen() {
    return gfx::Color::dynamic(states::notice_active(), gfx::Color(0xCC / 255.0, 0x25 / 255.0, 0x39 / 255.0));
}

}  // namespace qev::UIColor::themed
