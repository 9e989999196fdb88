#pragma once

#include "gfx/Color.h"

// The module's colour palette, under the platform colour type's name.
//
// Fixed tokens are functions returning one colour: UIColor::primary::main::green().
// Themed tokens are types with a light and a dark colour (they satisfy
// ThemeColorCompatible): UIColor::text::field::light(). A direct read of
// light() or dark() returns that member whatever the current style; the
// theme service's streams (ThemeMananger) pick the member for the current
// interface style.
//
// Each token is made once, on its first read, from any thread, and the same
// colour is returned from then on. An alias token (states::active,
// states::inactive, view::border) is the very colour of the token it names.
// Names keep their spelling (main_dark, notice_active, seperator).
//
// `mono::light` is an ordinary group of fixed colours, unrelated to the
// light interface style.
namespace qev {

// A two-colour gradient (base and secondary colour) of the skeleton-loading
// view.
struct SkeletonGradient {
    gfx::Color baseColor;
    gfx::Color secondaryColor;
};

namespace UIColor {

struct backgroundColor {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};

namespace text {
struct middleTitle {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct middleSubTitle {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct mainText {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct subText1 {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct subText2 {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct subText3 {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct subText4 {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct subText5 {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct field {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct placeholder {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
}  // namespace text

namespace button {
struct enabled {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct disabled {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct bottomLineForEmpty {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct bottomLine {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct skip {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct skipBorder {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
}  // namespace button

namespace view {
struct background {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct selectedBackground {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct iconTint {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct selectedCellBackground {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct profileBackground {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct descriptionBackground {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
struct seperator {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
const gfx::Color& border();
}  // namespace view

namespace primary {
const gfx::Color& violet();
const gfx::Color& violetDark();
const gfx::Color& one();
const gfx::Color& two();
const gfx::Color& three();
const gfx::Color& four();
const gfx::Color& five();
const gfx::Color& six();
const gfx::Color& seven();
const gfx::Color& eight();
const gfx::Color& nine();
}  // namespace primary

namespace primary::main {
const gfx::Color& green();
}  // namespace primary::main

namespace primary::main_dark {
const gfx::Color& green1();
const gfx::Color& green2();
const gfx::Color& green3();
const gfx::Color& green4();
}  // namespace primary::main_dark

namespace primary::main_light {
const gfx::Color& green1();
const gfx::Color& green2();
}  // namespace primary::main_light

namespace primary::gradationOne {
const gfx::Color& start();
const gfx::Color& end();
}  // namespace primary::gradationOne

namespace primary::gradationTwo {
const gfx::Color& start();
const gfx::Color& end();
}  // namespace primary::gradationTwo

namespace grey {
const gfx::Color& dim();
const gfx::Color& white();
const gfx::Color& zero();
const gfx::Color& one();
const gfx::Color& two();
const gfx::Color& three();
const gfx::Color& four();
const gfx::Color& five();
const gfx::Color& black();
const gfx::Color& drag();
}  // namespace grey

namespace sub {
struct one {
    static const gfx::Color& light();
    static const gfx::Color& dark();
};
const gfx::Color& two();
const gfx::Color& three();
const gfx::Color& four();
const gfx::Color& five();
const gfx::Color& six();
const gfx::Color& seven();
const gfx::Color& eight();
const gfx::Color& nine();
const gfx::Color& ten();
const gfx::Color& primary();
const gfx::Color& secondary();
const gfx::Color& tertiary();
const gfx::Color& point();
const gfx::Color& pointSub();
const gfx::Color& warning();
const gfx::Color& warningSub();
const gfx::Color& success();
const gfx::Color& blueGrey();
}  // namespace sub

namespace states {
const gfx::Color& active();
const gfx::Color& inactive();
const gfx::Color& active2();
const gfx::Color& notice_active();
const gfx::Color& wrong();
}  // namespace states

namespace mono {
const gfx::Color& white();
const gfx::Color& gray();
}  // namespace mono

namespace mono::light {
const gfx::Color& gray1();
}  // namespace mono::light

namespace function {
const gfx::Color& dim1();
}  // namespace function
// Made anew on every read.
SkeletonGradient baseGradient();    // #FFE6C9 to #FFCFBC
SkeletonGradient splashGradient();  // (0.439, 0, 0.988) to (0.208, 0.58, 1)

}  // namespace UIColor

}  // namespace qev
