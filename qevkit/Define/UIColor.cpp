/*
 * Holds the colour palette as accessors, most of which build their colour in a function-local
 * static. It is made on the first call, which C++ keeps thread-safe, and later calls return a
 * reference to the same object. Themed tokens come as light and dark pairs, the shape
 * themeColorFor() needs. Many of them copy a plain palette colour, so changing one literal also
 * changes the tokens derived from it. Because the copy goes through the other accessor, its source
 * is built first, whichever token is asked for first.
 */
#include "Define/UIColor.h"

#include <string>

namespace qev::UIColor {

namespace {

// The palette's literals are all valid seven-character hex colours.
gfx::Color paletteHex(const char* hex, double transparency = 1.0) {
    // A literal that does not parse gives a default colour instead of an error, so a mistyped one
    // shows only as a wrong colour.
    return gfx::Color::fromHex(hex, transparency).value_or(gfx::Color());
}

}  // namespace

// states.active returns this colour and the light button.enabled copies it, so a change here
// recolours both.
const gfx::Color& primary::main::green() {
    static const gfx::Color color = paletteHex("#3DB657");
    return color;
}

const gfx::Color& primary::main_dark::green1() {
    static const gfx::Color color = paletteHex("#2F9945");
    return color;
}

const gfx::Color& primary::main_dark::green2() {
    static const gfx::Color color = paletteHex("#006716");
    return color;
}

const gfx::Color& primary::main_dark::green3() {
    static const gfx::Color color = paletteHex("#005212");
    return color;
}

// Lighter than primary.main.green despite its group: (145, 223, 162) against (61, 182, 87).
const gfx::Color& primary::main_dark::green4() {
    static const gfx::Color color = paletteHex("#91DFA2");
    return color;
}

// The disabled button copies this in both styles.
const gfx::Color& primary::main_light::green1() {
    static const gfx::Color color = paletteHex("#A2BCA8");
    return color;
}

const gfx::Color& primary::main_light::green2() {
    static const gfx::Color color = paletteHex("#E9F3EB");
    return color;
}

// The same value starts both gradations below, but each has its own literal, so changing this one
// leaves them as they are.
const gfx::Color& primary::violet() {
    static const gfx::Color color = paletteHex("#7000FC");
    return color;
}

const gfx::Color& primary::violetDark() {
    static const gfx::Color color = paletteHex("#3D0496");
    return color;
}

const gfx::Color& primary::gradationOne::start() {
    static const gfx::Color color = paletteHex("#7000FC");
    return color;
}

const gfx::Color& primary::gradationOne::end() {
    static const gfx::Color color = paletteHex("#3594FF");
    return color;
}

const gfx::Color& primary::gradationTwo::start() {
    static const gfx::Color color = paletteHex("#7000FC");
    return color;
}

const gfx::Color& primary::gradationTwo::end() {
    static const gfx::Color color = paletteHex("#CBB2FF");
    return color;
}

// The numbered greens run from pale to strong. Red falls by 20 or 21 a step from 234 here to 91 at
// eight, then by 41 to 50 at nine.
const gfx::Color& primary::one() {
    static const gfx::Color color = paletteHex("#EAFBF1");
    return color;
}

const gfx::Color& primary::two() {
    static const gfx::Color color = paletteHex("#D6F7E3");
    return color;
}

const gfx::Color& primary::three() {
    static const gfx::Color color = paletteHex("#C1F4D5");
    return color;
}

const gfx::Color& primary::four() {
    static const gfx::Color color = paletteHex("#ADF0C8");
    return color;
}

const gfx::Color& primary::five() {
    static const gfx::Color color = paletteHex("#98ECBA");
    return color;
}

const gfx::Color& primary::six() {
    static const gfx::Color color = paletteHex("#84E8AC");
    return color;
}

const gfx::Color& primary::seven() {
    static const gfx::Color color = paletteHex("#6FE49E");
    return color;
}

const gfx::Color& primary::eight() {
    static const gfx::Color color = paletteHex("#5BE090");
    return color;
}

const gfx::Color& primary::nine() {
    static const gfx::Color color = paletteHex("#32D975");
    return color;
}

// The 0.7 is handed to fromHex() as its transparency argument; the other palette calls leave it at
// 1.0.
const gfx::Color& grey::dim() {
    static const gfx::Color color = paletteHex("#000000", 0.7);
    return color;
}

const gfx::Color& grey::white() {
    static const gfx::Color color = gfx::Color::white();
    return color;
}

// The numbered greys darken as the number rises: 250, 247, 240, 190, 128 and 68 per channel from
// zero to five.
const gfx::Color& grey::zero() {
    static const gfx::Color color = paletteHex("#FAFAFA");
    return color;
}

const gfx::Color& grey::one() {
    static const gfx::Color color = paletteHex("#F7F7F7");
    return color;
}

const gfx::Color& grey::two() {
    static const gfx::Color color = paletteHex("#F0F0F0");
    return color;
}

const gfx::Color& grey::three() {
    static const gfx::Color color = paletteHex("#BEBEBE");
    return color;
}

const gfx::Color& grey::four() {
    static const gfx::Color color = paletteHex("#808080");
    return color;
}

const gfx::Color& grey::five() {
    static const gfx::Color color = paletteHex("#444444");
    return color;
}

// A very dark grey, 26 per channel, and not the pure black of gfx::Color::black().
const gfx::Color& grey::black() {
    static const gfx::Color color = paletteHex("#1A1A1A");
    return color;
}

const gfx::Color& grey::drag() {
    static const gfx::Color color = paletteHex("#DFDFDF");
    return color;
}

const gfx::Color& sub::two() {
    static const gfx::Color color = paletteHex("#454F4D");
    return color;
}

const gfx::Color& sub::three() {
    static const gfx::Color color = paletteHex("#787878");
    return color;
}

// states.inactive returns this very object, so both change together.
const gfx::Color& sub::four() {
    static const gfx::Color color = paletteHex("#C0C6CB");
    return color;
}

const gfx::Color& sub::five() {
    static const gfx::Color color = paletteHex("#F2F5F3");
    return color;
}

// From here to sub.ten the tints grow lighter: red goes 195, 218, 228, 242, 246.
const gfx::Color& sub::six() {
    static const gfx::Color color = paletteHex("#C3C2D3");
    return color;
}

const gfx::Color& sub::seven() {
    static const gfx::Color color = paletteHex("#DAD9EA");
    return color;
}

const gfx::Color& sub::eight() {
    static const gfx::Color color = paletteHex("#E4E1EE");
    return color;
}

// sub.one's dark member has the same value in a literal of its own.
const gfx::Color& sub::nine() {
    static const gfx::Color color = paletteHex("#F2EEFF");
    return color;
}

const gfx::Color& sub::ten() {
    static const gfx::Color color = paletteHex("#F6F5FF");
    return color;
}

const gfx::Color& sub::primary() {
    static const gfx::Color color = paletteHex("#C3DCFF");
    return color;
}

const gfx::Color& sub::secondary() {
    static const gfx::Color color = paletteHex("#98A9F0");
    return color;
}

const gfx::Color& sub::tertiary() {
    static const gfx::Color color = paletteHex("#6F85E3");
    return color;
}

const gfx::Color& sub::point() {
    static const gfx::Color color = paletteHex("#F77721");
    return color;
}

const gfx::Color& sub::pointSub() {
    static const gfx::Color color = paletteHex("#FFCAB2");
    return color;
}

// A slightly different red from states.wrong: (255, 56, 80) against (255, 46, 71).
const gfx::Color& sub::warning() {
    static const gfx::Color color = paletteHex("#FF3850");
    return color;
}

const gfx::Color& sub::warningSub() {
    static const gfx::Color color = paletteHex("#EFC2C2");
    return color;
}

const gfx::Color& sub::success() {
    static const gfx::Color color = paletteHex("#4575F5");
    return color;
}

// Four light-style tokens copy this: button.skip, view.background, view.selectedCellBackground and
// view.profileBackground.
const gfx::Color& sub::blueGrey() {
    static const gfx::Color color = paletteHex("#F3F5F9");
    return color;
}

// An alias: the very colour of the token it names.
const gfx::Color& states::active() {
    return UIColor::primary::main::green();
}

// An alias: the very colour of the token it names.
const gfx::Color& states::inactive() {
    return UIColor::sub::four();
}

const gfx::Color& states::active2() {
    static const gfx::Color color = paletteHex("#5E5A71");
    return color;
}

// Equal to states.wrong but held separately, so either can change without the other.
const gfx::Color& states::notice_active() {
    static const gfx::Color color = paletteHex("#FF2E47");
    return color;
}

const gfx::Color& states::wrong() {
    static const gfx::Color color = paletteHex("#FF2E47");
    return color;
}

// Here "light" is a scope that holds gray1, not the light half of a themed pair.
const gfx::Color& mono::light::gray1() {
    static const gfx::Color color = paletteHex("#F5F5F5");
    return color;
}

const gfx::Color& mono::white() {
    static const gfx::Color color = gfx::Color::white();
    return color;
}

// The light view.seperator repeats this value as its own literal and does not follow a change
// here.
const gfx::Color& mono::gray() {
    static const gfx::Color color = paletteHex("#EFEFEF");
    return color;
}

const gfx::Color& function::dim1() {
    // The hex colour starts at the default 1.0, and its alpha then becomes 0.8.
    static const gfx::Color color = paletteHex("#605E75").withAlphaComponent(0.8);
    return color;
}

// An alias: the very colour of the token it names.
const gfx::Color& view::border() {
    return UIColor::primary::nine();
}

const gfx::Color& backgroundColor::light() {
    static const gfx::Color color = gfx::Color::white();
    return color;
}

// The dark button.skip copies this, so the button keeps matching the background when this changes.
const gfx::Color& backgroundColor::dark() {
    static const gfx::Color color = paletteHex("#212123");
    return color;
}

// Pure black, a step darker than the grey.black that mainText uses in the light style.
const gfx::Color& text::middleTitle::light() {
    static const gfx::Color color = gfx::Color::black();
    return color;
}

const gfx::Color& text::middleTitle::dark() {
    static const gfx::Color color = gfx::Color::white();
    return color;
}

const gfx::Color& text::middleSubTitle::light() {
    static const gfx::Color color = UIColor::grey::four();
    return color;
}

const gfx::Color& text::middleSubTitle::dark() {
    static const gfx::Color color = UIColor::grey::two();
    return color;
}

// mainText and subText3 resolve to the same pair, grey.black and white, though each keeps its own
// copy.
const gfx::Color& text::mainText::light() {
    static const gfx::Color color = UIColor::grey::black();
    return color;
}

const gfx::Color& text::mainText::dark() {
    static const gfx::Color color = gfx::Color::white();
    return color;
}

const gfx::Color& text::subText1::light() {
    static const gfx::Color color = UIColor::grey::five();
    return color;
}

const gfx::Color& text::subText1::dark() {
    static const gfx::Color color = UIColor::grey::two();
    return color;
}

const gfx::Color& text::subText2::light() {
    static const gfx::Color color = UIColor::grey::three();
    return color;
}

// The same grey as the light member, so this text does not change with the style.
const gfx::Color& text::subText2::dark() {
    static const gfx::Color color = UIColor::grey::three();
    return color;
}

const gfx::Color& text::subText3::light() {
    static const gfx::Color color = UIColor::grey::black();
    return color;
}

const gfx::Color& text::subText3::dark() {
    static const gfx::Color color = gfx::Color::white();
    return color;
}

const gfx::Color& text::subText4::light() {
    static const gfx::Color color = UIColor::grey::five();
    return color;
}

const gfx::Color& text::subText4::dark() {
    static const gfx::Color color = UIColor::grey::zero();
    return color;
}

const gfx::Color& text::subText5::light() {
    static const gfx::Color color = UIColor::grey::four();
    return color;
}

const gfx::Color& text::subText5::dark() {
    static const gfx::Color color = UIColor::grey::one();
    return color;
}

// button.bottomLine uses the same pair, grey.black for light and grey.zero for dark.
const gfx::Color& text::field::light() {
    static const gfx::Color color = UIColor::grey::black();
    return color;
}

const gfx::Color& text::field::dark() {
    static const gfx::Color color = UIColor::grey::zero();
    return color;
}

const gfx::Color& text::placeholder::light() {
    static const gfx::Color color = UIColor::grey::three();
    return color;
}

// Lighter than grey.four (4.07:1 on the dark background, 3.43:1 on the dark
// view background), still fainter than typed text.
const gfx::Color& text::placeholder::dark() {
    static const gfx::Color color = paletteHex("#A0A0A0");
    return color;
}

const gfx::Color& button::enabled::light() {
    static const gfx::Color color = UIColor::primary::main::green();
    return color;
}

const gfx::Color& button::enabled::dark() {
    // White titles read 3.64:1 on it (2.61:1 on the light style's green).
    static const gfx::Color color = UIColor::primary::main_dark::green1();
    return color;
}

const gfx::Color& button::disabled::light() {
    static const gfx::Color color = UIColor::primary::main_light::green1();
    return color;
}

const gfx::Color& button::disabled::dark() {
    static const gfx::Color color = UIColor::primary::main_light::green1();
    return color;
}

// In both styles the empty line is nearer to the background than bottomLine: 212 against 26 per
// channel on white, and 128 against 250 on the dark background.
const gfx::Color& button::bottomLineForEmpty::light() {
    static const gfx::Color color = paletteHex("#D4D4D4");
    return color;
}

const gfx::Color& button::bottomLineForEmpty::dark() {
    static const gfx::Color color = UIColor::grey::four();
    return color;
}

const gfx::Color& button::bottomLine::light() {
    static const gfx::Color color = UIColor::grey::black();
    return color;
}

const gfx::Color& button::bottomLine::dark() {
    static const gfx::Color color = UIColor::grey::zero();
    return color;
}

const gfx::Color& button::skip::light() {
    static const gfx::Color color = UIColor::sub::blueGrey();
    return color;
}

// The fill equals the dark background, so only skipBorder's dark grey sets the button apart from
// it.
const gfx::Color& button::skip::dark() {
    static const gfx::Color color = UIColor::backgroundColor::dark();
    return color;
}

// Clear, so no border shows in the light style, where the blue-grey fill already differs from the
// white background.
const gfx::Color& button::skipBorder::light() {
    static const gfx::Color color = gfx::Color::clear();
    return color;
}

const gfx::Color& button::skipBorder::dark() {
    static const gfx::Color color = paletteHex("#4B4B4B");
    return color;
}

const gfx::Color& view::background::light() {
    static const gfx::Color color = UIColor::sub::blueGrey();
    return color;
}

// Slightly lighter than the dark backgroundColor, 46 against 33 in red, so a view stands out from
// the screen behind it.
const gfx::Color& view::background::dark() {
    static const gfx::Color color = paletteHex("#2E2E30");
    return color;
}

// A faint tint that lets the background through: over white, 8% of (50, 217, 117) gives about
// (239, 252, 244).
const gfx::Color& view::selectedBackground::light() {
    static const gfx::Color color = UIColor::primary::nine().withAlphaComponent(0.08);
    return color;
}

// The dark style takes a stronger share of the same green: over #212123, 30% gives about (38, 88,
// 60).
const gfx::Color& view::selectedBackground::dark() {
    static const gfx::Color color = UIColor::primary::nine().withAlphaComponent(0.3);
    return color;
}

const gfx::Color& view::iconTint::light() {
    static const gfx::Color color = UIColor::grey::three();
    return color;
}

const gfx::Color& view::iconTint::dark() {
    static const gfx::Color color = gfx::Color::white();
    return color;
}

const gfx::Color& view::selectedCellBackground::light() {
    static const gfx::Color color = UIColor::sub::blueGrey();
    return color;
}

// White in the dark style as well, so content on it cannot use text.mainText, whose dark colour is
// also white.
const gfx::Color& view::selectedCellBackground::dark() {
    static const gfx::Color color = gfx::Color::white();
    return color;
}

const gfx::Color& view::profileBackground::light() {
    static const gfx::Color color = UIColor::sub::blueGrey();
    return color;
}

const gfx::Color& view::profileBackground::dark() {
    static const gfx::Color color = paletteHex("#585858");
    return color;
}

const gfx::Color& view::descriptionBackground::light() {
    static const gfx::Color color = gfx::Color::white();
    return color;
}

const gfx::Color& view::descriptionBackground::dark() {
    static const gfx::Color color = paletteHex("#323232");
    return color;
}

const gfx::Color& view::seperator::light() {
    static const gfx::Color color = paletteHex("#EFEFEF");
    return color;
}

const gfx::Color& view::seperator::dark() {
    static const gfx::Color color = UIColor::grey::five();
    return color;
}

// Unlike sub.two and the others in its group, this token is a themed pair, so it can be passed to
// themeColor().
const gfx::Color& sub::one::light() {
    static const gfx::Color color = paletteHex("#130D2A");
    return color;
}

// A pale violet of the same family: the light member on the dark background
// (#212123) read at 1.17:1; this reads at 14:1.
const gfx::Color& sub::one::dark() {
    static const gfx::Color color = paletteHex("#F2EEFF");
    return color;
}

// Built anew and returned by value on each call. The fractions are 8-bit channels over 255, so the
// two colours are (255, 230, 201) and (255, 207, 188).
SkeletonGradient baseGradient() {
    return {gfx::Color(1.0, 230.0 / 255.0, 201.0 / 255.0, 1.0), gfx::Color(1.0, 207.0 / 255.0, 188.0 / 255.0, 1.0)};
}

// The fractions round to primary.gradationOne's colours: 0.439 × 255 is about 112, or 70 in hex,
// giving #7000FC, and the second colour comes to #3594FF. They are separate numbers, so a change
// to that gradation must be repeated here to keep the two alike.
SkeletonGradient splashGradient() {
    return {gfx::Color(0.439, 0.0, 0.988, 1.0), gfx::Color(0.208, 0.58, 1.0, 1.0)};
}

}  // namespace qev::UIColor
