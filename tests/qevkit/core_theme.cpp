/*
 * Checks the palette's colours and the theme service that streams them. The palette tests compare
 * each token with its expected value and measure the contrast of text on dark backgrounds. In the
 * service tests a style enters through the screen, the device or the style relay, and each colour
 * stream answers with the light or dark variant of its token; a chosen nation likewise passes
 * through the localiser and comes out as a language code. The service, screen, device and
 * notification centre are shared by the process, so the tests dispose their subscriptions and
 * return to the light style.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Define/DynamicThemeColor.h"
#include "Define/K.h"
#include "Define/ThemeColorCompatible.h"
#include "Define/UIColor.h"
#include "Manager/ThemeMananger.h"
#include "kits/TooltipView.h"
#include "Define/UIColor.h"
#include "Manager/UIScreen.h"
#include "Util/Localize.h"
#include "foundation/Application.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "rx/PublishSubject.h"
#include "ui/Device.h"

// A named namespace, so that test files can share a unity translation unit.
namespace core_theme_tests {

namespace fs = std::filesystem;
namespace UIColor = qev::UIColor;
using gfx::Color;
using gfx::Style;
using qev::ThemeMananger;

// The parsed result is dereferenced without a check, so the text passed in has to be a well-formed
// hex colour.
Color coreHex(const char* hex, double alpha = 1.0) {
    return *Color::fromHex(hex, alpha);
}

// Every themed token with its light and dark colour.
struct CoreThemedToken {
    const char* name;
    // Pointers to functions, so that the token is asked for its colours when the loop checks it
    // and not when the table is built.
    Color (*light)();
    Color (*dark)();
    Color expectedLight;
    Color expectedDark;
};

// Each token is a type with static light and dark functions. These wrappers give them all one
// signature returning by value, whatever the token's own functions return, so that their addresses
// fit the table.
template <class T>
Color coreLight() {
    return T::light();
}
template <class T>
Color coreDark() {
    return T::dark();
}
// The token type is named once at the call and fills both function pointers, so a row cannot pair
// the light function of one token with the dark one of another.
template <class T>
CoreThemedToken coreToken(const char* name, Color light, Color dark) {
    return {name, &coreLight<T>, &coreDark<T>, light, dark};
}

TEST(CorePaletteTest, ThemedTokensLightAndDark) {
    const Color white = Color::white(), black = Color::black();
    // Some tokens have the same colour in both styles, such as text.subText2 and button.disabled;
    // they are listed with both values so that a change to either one is noticed.
    const CoreThemedToken tokens[] = {
        coreToken<UIColor::backgroundColor>("backgroundColor", white, coreHex("#212123")),
        coreToken<UIColor::text::middleTitle>("text.middleTitle", black, white),
        coreToken<UIColor::text::middleSubTitle>("text.middleSubTitle", coreHex("#808080"), coreHex("#F0F0F0")),
        coreToken<UIColor::text::mainText>("text.mainText", coreHex("#1A1A1A"), white),
        coreToken<UIColor::text::subText1>("text.subText1", coreHex("#444444"), coreHex("#F0F0F0")),
        coreToken<UIColor::text::subText2>("text.subText2", coreHex("#BEBEBE"), coreHex("#BEBEBE")),
        coreToken<UIColor::text::subText3>("text.subText3", coreHex("#1A1A1A"), white),
        coreToken<UIColor::text::subText4>("text.subText4", coreHex("#444444"), coreHex("#FAFAFA")),
        coreToken<UIColor::text::subText5>("text.subText5", coreHex("#808080"), coreHex("#F7F7F7")),
        coreToken<UIColor::text::field>("text.field", coreHex("#1A1A1A"), coreHex("#FAFAFA")),
        coreToken<UIColor::text::placeholder>("text.placeholder", coreHex("#BEBEBE"), coreHex("#A0A0A0")),
        coreToken<UIColor::button::enabled>("button.enabled", coreHex("#3DB657"), coreHex("#2F9945")),
        coreToken<UIColor::button::disabled>("button.disabled", coreHex("#A2BCA8"), coreHex("#A2BCA8")),
        coreToken<UIColor::button::bottomLineForEmpty>("button.bottomLineForEmpty", coreHex("#D4D4D4"),
                                                       coreHex("#808080")),
        coreToken<UIColor::button::bottomLine>("button.bottomLine", coreHex("#1A1A1A"), coreHex("#FAFAFA")),
        coreToken<UIColor::button::skip>("button.skip", coreHex("#F3F5F9"), coreHex("#212123")),
        coreToken<UIColor::button::skipBorder>("button.skipBorder", Color::clear(), coreHex("#4B4B4B")),
        coreToken<UIColor::view::background>("view.background", coreHex("#F3F5F9"), coreHex("#2E2E30")),
        coreToken<UIColor::view::selectedBackground>("view.selectedBackground", coreHex("#32D975", 0.08),
                                                     coreHex("#32D975", 0.3)),
        coreToken<UIColor::view::iconTint>("view.iconTint", coreHex("#BEBEBE"), white),
        coreToken<UIColor::view::selectedCellBackground>("view.selectedCellBackground", coreHex("#F3F5F9"), white),
        coreToken<UIColor::view::profileBackground>("view.profileBackground", coreHex("#F3F5F9"), coreHex("#585858")),
        coreToken<UIColor::view::descriptionBackground>("view.descriptionBackground", white, coreHex("#323232")),
        coreToken<UIColor::view::seperator>("view.seperator", coreHex("#EFEFEF"), coreHex("#444444")),
        coreToken<UIColor::sub::one>("sub.one", coreHex("#130D2A"), coreHex("#F2EEFF")),
    };
    // Guards against a row being lost from the table. It counts rows and not the palette's tokens,
    // so a new token needs a row here and a higher number.
    EXPECT_EQ(std::size(tokens), 25u);
    for (const CoreThemedToken& token : tokens) {
        EXPECT_EQ(token.light(), token.expectedLight) << token.name << " light " << token.light();
        EXPECT_EQ(token.dark(), token.expectedDark) << token.name << " dark " << token.dark();
    }
    // The light border of the skip button relies on this: clear has to be fully transparent.
    EXPECT_EQ(Color::clear().alpha(), 0.0);
}

// WCAG's contrast ratio of two opaque colours.
double coreContrast(const Color& a, const Color& b) {
    // Relative luminance runs from 0 for black to 1 for white, as the three weights add up to 1.
    const auto luminance = [](const Color& c) {
        // Undoes the sRGB curve, so that the weights apply to linear light: a straight division
        // for very dark values, a power above them.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        // Reads the light variant. A colour that changes with the style has to be resolved before
        // it is passed in, or its light variant is measured.
        const auto rgba = c.rgba(Style::light);
        return 0.2126 * channel(rgba.red) + 0.7152 * channel(rgba.green) + 0.0722 * channel(rgba.blue);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every themed text colour, in the dark style, reads at 4.5:1 or more on each
// dark background a screen, a grouped view or a description box puts behind
// it (the bar behind a title is the screen's background).
TEST(CorePaletteTest, DarkTextTokensReadOnEveryDarkBackground) {
    // The dark variants are taken straight from the tokens, so each is one fixed colour and can go
    // to coreContrast as it is.
    const struct {
        const char* name;
        Color dark;
    } texts[] = {
        {"sub.one", UIColor::sub::one::dark()},
        {"text.middleTitle", UIColor::text::middleTitle::dark()},
        {"text.middleSubTitle", UIColor::text::middleSubTitle::dark()},
        {"text.mainText", UIColor::text::mainText::dark()},
        {"text.subText1", UIColor::text::subText1::dark()},
        {"text.subText2", UIColor::text::subText2::dark()},
        {"text.subText3", UIColor::text::subText3::dark()},
        {"text.subText4", UIColor::text::subText4::dark()},
        {"text.subText5", UIColor::text::subText5::dark()},
        {"text.field", UIColor::text::field::dark()},
        {"text.placeholder", UIColor::text::placeholder::dark()},
    };
    // Of these three, view.descriptionBackground is the lightest and so the hardest for pale text.
    const struct {
        const char* name;
        Color dark;
    } backgrounds[] = {
        {"backgroundColor", UIColor::backgroundColor::dark()},
        {"view.background", UIColor::view::background::dark()},
        {"view.descriptionBackground", UIColor::view::descriptionBackground::dark()},
    };
    // Eleven texts on three backgrounds make 33 pairs. The tightest is text.placeholder on
    // view.descriptionBackground: #A0A0A0 on #323232 comes to about 4.9, so there is little room
    // to darken the one or lighten the other.
    for (const auto& text : texts) {
        for (const auto& background : backgrounds) {
            EXPECT_GE(coreContrast(text.dark, background.dark), 4.5)
                << text.name << " " << text.dark << " on " << background.name << " " << background.dark;
        }
    }
}

// The screens' themed pairs of text and what is behind it: the light style
// keeps the palette's own colours (some of them under the thresholds, by
// design), the dark style reads at the threshold of the text's size.
TEST(CorePaletteTest, ThemedPairsKeepTheLightPaletteAndReadInDark) {
    namespace T = UIColor::themed;
    const Color white = Color::white();
    // A pair holds its colours unresolved, so that the loop can take both the light and the dark
    // variant from the same object.
    const struct {
        const char* name;
        Color text, background;
        const char* lightText;
        const char* lightBackground;
        double needed;  // 3 for 17-point bold and larger, 4.5 below
    } pairs[] = {
        {"white caption on a filled green button", white, T::filledGreen(), "#FFFFFF", "#3DB657", 3},
        {"title on a card", qev::dynamicThemeColor<UIColor::sub::one>(), T::card(), "#130D2A", "#FFFFFF", 4.5},
        {"grey caption on a card", T::subThree(), T::card(), "#787878", "#FFFFFF", 4.5},
        {"call code on its card", UIColor::primary::main::green(), T::card(), "#3DB657", "#FFFFFF", 3},
        {"dark grey caption on a card", T::subTwo(), T::card(), "#454F4D", "#FFFFFF", 4.5},
        {"dark grey caption on a pale card", T::subTwo(), T::paleCard(), "#454F4D", "#F2F5F3", 4.5},
        {"agreement caption on its pale card", T::subThree(), T::paleCard(), "#787878", "#F2F5F3", 4.5},
        {"ticked agreement on its pale card", T::green1(), T::paleCard(), "#2F9945", "#F2F5F3", 4.5},
        {"unchosen choice", UIColor::primary::main_light::green1(), T::unchosenChoice(), "#A2BCA8", "#E9F3EB", 3},
        {"camera warning on the notice's panel", T::warningOnPaleGreen(), UIColor::primary::main_light::green2(),
         "#FF2E47", "#E9F3EB", 4.5},
    };
    for (const auto& p : pairs) {
        // In the light style only the exact colours are compared, and no contrast is asked for:
        // white on #3DB657 reaches about 2.6, which is under the 3 that the same pair needs in the
        // dark style.
        EXPECT_EQ(p.text.resolved(Style::light), coreHex(p.lightText)) << p.name;
        EXPECT_EQ(p.background.resolved(Style::light), coreHex(p.lightBackground)) << p.name;
        // Both are fixed to their dark variant first, because coreContrast reads the light variant
        // of whatever it gets.
        const Color text = p.text.resolved(Style::dark), background = p.background.resolved(Style::dark);
        EXPECT_GE(coreContrast(text, background), p.needed) << p.name << ": " << text << " on " << background;
    }
}

TEST(CorePaletteTest, FixedTokens) {
    // These tokens do not follow the style, so a row holds the colour itself and not a pair of
    // functions as in CoreThemedToken.
    struct Row {
        const char* name;
        Color actual;
        Color expected;
    };
    // Several names share one value on purpose, such as states.active and primary.main.green, or
    // the three that come to #7000FC; each is listed so that one cannot drift away unseen.
    const Row rows[] = {
        {"primary.main.green", UIColor::primary::main::green(), coreHex("#3DB657")},
        {"primary.main_dark.green1", UIColor::primary::main_dark::green1(), coreHex("#2F9945")},
        {"primary.main_dark.green2", UIColor::primary::main_dark::green2(), coreHex("#006716")},
        {"primary.main_dark.green3", UIColor::primary::main_dark::green3(), coreHex("#005212")},
        {"primary.main_dark.green4", UIColor::primary::main_dark::green4(), coreHex("#91DFA2")},
        {"primary.main_light.green1", UIColor::primary::main_light::green1(), coreHex("#A2BCA8")},
        {"primary.main_light.green2", UIColor::primary::main_light::green2(), coreHex("#E9F3EB")},
        {"primary.violet", UIColor::primary::violet(), coreHex("#7000FC")},
        {"primary.violetDark", UIColor::primary::violetDark(), coreHex("#3D0496")},
        {"primary.gradationOne.start", UIColor::primary::gradationOne::start(), coreHex("#7000FC")},
        {"primary.gradationOne.end", UIColor::primary::gradationOne::end(), coreHex("#3594FF")},
        {"primary.gradationTwo.start", UIColor::primary::gradationTwo::start(), coreHex("#7000FC")},
        {"primary.gradationTwo.end", UIColor::primary::gradationTwo::end(), coreHex("#CBB2FF")},
        {"primary.one", UIColor::primary::one(), coreHex("#EAFBF1")},
        {"primary.two", UIColor::primary::two(), coreHex("#D6F7E3")},
        {"primary.three", UIColor::primary::three(), coreHex("#C1F4D5")},
        {"primary.four", UIColor::primary::four(), coreHex("#ADF0C8")},
        {"primary.five", UIColor::primary::five(), coreHex("#98ECBA")},
        {"primary.six", UIColor::primary::six(), coreHex("#84E8AC")},
        {"primary.seven", UIColor::primary::seven(), coreHex("#6FE49E")},
        {"primary.eight", UIColor::primary::eight(), coreHex("#5BE090")},
        {"primary.nine", UIColor::primary::nine(), coreHex("#32D975")},
        {"grey.dim", UIColor::grey::dim(), Color(0, 0, 0, 0.7)},
        {"grey.white", UIColor::grey::white(), Color::white()},
        {"grey.zero", UIColor::grey::zero(), coreHex("#FAFAFA")},
        {"grey.one", UIColor::grey::one(), coreHex("#F7F7F7")},
        {"grey.two", UIColor::grey::two(), coreHex("#F0F0F0")},
        {"grey.three", UIColor::grey::three(), coreHex("#BEBEBE")},
        {"grey.four", UIColor::grey::four(), coreHex("#808080")},
        {"grey.five", UIColor::grey::five(), coreHex("#444444")},
        {"grey.black", UIColor::grey::black(), coreHex("#1A1A1A")},
        {"grey.drag", UIColor::grey::drag(), coreHex("#DFDFDF")},
        {"sub.two", UIColor::sub::two(), coreHex("#454F4D")},
        {"sub.three", UIColor::sub::three(), coreHex("#787878")},
        {"sub.four", UIColor::sub::four(), coreHex("#C0C6CB")},
        {"sub.five", UIColor::sub::five(), coreHex("#F2F5F3")},
        {"sub.six", UIColor::sub::six(), coreHex("#C3C2D3")},
        {"sub.seven", UIColor::sub::seven(), coreHex("#DAD9EA")},
        {"sub.eight", UIColor::sub::eight(), coreHex("#E4E1EE")},
        {"sub.nine", UIColor::sub::nine(), coreHex("#F2EEFF")},
        {"sub.ten", UIColor::sub::ten(), coreHex("#F6F5FF")},
        {"sub.primary", UIColor::sub::primary(), coreHex("#C3DCFF")},
        {"sub.secondary", UIColor::sub::secondary(), coreHex("#98A9F0")},
        {"sub.tertiary", UIColor::sub::tertiary(), coreHex("#6F85E3")},
        {"sub.point", UIColor::sub::point(), coreHex("#F77721")},
        {"sub.pointSub", UIColor::sub::pointSub(), coreHex("#FFCAB2")},
        {"sub.warning", UIColor::sub::warning(), coreHex("#FF3850")},
        {"sub.warningSub", UIColor::sub::warningSub(), coreHex("#EFC2C2")},
        {"sub.success", UIColor::sub::success(), coreHex("#4575F5")},
        {"sub.blueGrey", UIColor::sub::blueGrey(), coreHex("#F3F5F9")},
        {"states.active", UIColor::states::active(), coreHex("#3DB657")},
        {"states.inactive", UIColor::states::inactive(), coreHex("#C0C6CB")},
        {"states.active2", UIColor::states::active2(), coreHex("#5E5A71")},
        {"states.notice_active", UIColor::states::notice_active(), coreHex("#FF2E47")},
        {"states.wrong", UIColor::states::wrong(), coreHex("#FF2E47")},
        {"mono.light.gray1", UIColor::mono::light::gray1(), coreHex("#F5F5F5")},
        {"mono.white", UIColor::mono::white(), Color::white()},
        {"mono.gray", UIColor::mono::gray(), coreHex("#EFEFEF")},
        {"function.dim1", UIColor::function::dim1(), coreHex("#605E75", 0.8)},
        {"view.border", UIColor::view::border(), coreHex("#32D975")},
    };
    // Counts the table's rows, so a new token needs both a row and a new number.
    EXPECT_EQ(std::size(rows), 60u);
    for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.name << " " << row.actual;
    // An alias is the very colour of the token it names.
    EXPECT_EQ(&UIColor::states::active(), &UIColor::primary::main::green());
    // Comparing addresses works because these functions return references to one stored colour;
    // equal copies would fail.
    EXPECT_EQ(&UIColor::view::border(), &UIColor::primary::nine());

    // A gradient is a pair of colours, read here by its base and secondary members.
    const auto base = UIColor::baseGradient();
    EXPECT_EQ(base.baseColor, coreHex("#FFE6C9"));
    EXPECT_EQ(base.secondaryColor, coreHex("#FFCFBC"));
    const auto splash = UIColor::splashGradient();
    // Given as fractions of 1 and not as hex. They are rounded, as 112 / 255 is about 0.439, so a
    // hex colour that looks the same need not compare equal.
    EXPECT_EQ(splash.baseColor, Color(0.439, 0, 0.988));
    EXPECT_EQ(splash.secondaryColor, Color(0.208, 0.58, 1));
}

TEST(CorePaletteTest, ThemeColorPicksDarkOnlyForDarkAndRepeats) {
    // A subject lets the test feed styles by hand, so the operator is checked without the theme
    // service.
    rx::PublishSubject<Style> styles;
    std::vector<Color> colors;
    auto subscription =
        (styles.asObservable() | qev::themeColor<UIColor::text::field>()).subscribe([&](const Color& c) {
            colors.push_back(c);
        });
    // Unspecified counts as light. Dark is sent twice to show that repeats pass through: four
    // styles in, four colours out.
    for (Style s : {Style::unspecified, Style::light, Style::dark, Style::dark}) styles.onNext(s);
    const Color light = UIColor::text::field::light(), dark = UIColor::text::field::dark();
    EXPECT_EQ(colors, (std::vector<Color>{light, light, dark, dark}));
    // A second subscription, made after the four styles, serves only to show that the end of the
    // style stream passes through the operator.
    bool completed = false;
    auto ends = (styles.asObservable() | qev::themeColor<UIColor::sub::one>())
                    .subscribe([](const Color&) {}, {}, [&] { completed = true; });
    styles.onCompleted();
    EXPECT_TRUE(completed);
    subscription.dispose();
    ends.dispose();
}

// The theme service is one per process; each test leaves the screen light.
class CoreThemeTest : public ::testing::Test {
protected:
    // The home folder is set before the standard defaults are reset, so that the defaults used by
    // the test belong to the new, empty home and carry no language saved by an earlier test.
    void SetUp() override {
        home = fs::path(QEV_TEST_OUTPUT_DIR) / "core" / "theme" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(home);
        fs::create_directories(home);
        foundation::Application::setHomeDirectory(home);
        foundation::UserDefaults::resetStandard();
        auto bundle = foundation::Bundle::atPath(fs::path(QEV_TEST_DATA_DIR) / "qevkit/fixtures/core/QEVKit.bundle");
        // A fatal assertion in SetUp also keeps the test body from running, so no test goes on
        // without the fixture's texts.
        ASSERT_TRUE(bundle);
        // The provider holds its own share of the bundle, which therefore outlives this function
        // until TearDown removes the provider.
        qev::Localize::setBundleProvider([bundle] { return bundle; });
    }
    // Runs after a failed assertion too, so that the next test still finds the light style, no
    // bundle provider and the default home.
    void TearDown() override {
        qev::UIScreen::main().traitCollectionDidChange(Style::light);
        qev::Localize::setBundleProvider(nullptr);
        foundation::UserDefaults::resetStandard();
        foundation::Application::setHomeDirectory({});
    }
    fs::path home;
};

TEST_F(CoreThemeTest, StyleFollowsTheScreenAndRecolours) {
    auto& theme = ThemeMananger::shared();
    // Sets the starting style explicitly, so that the first colour below does not depend on the
    // tests that ran before.
    qev::UIScreen::main().traitCollectionDidChange(Style::light);
    EXPECT_EQ(theme.rx().userInterfaceStyle().value(), Style::light);

    std::vector<Color> backgrounds;
    // The first value arrives during the subscribe call itself, so the count is already 1 on the
    // next line.
    auto subscription = theme.rx().backgroundColor().subscribe([&](const Color& c) { backgrounds.push_back(c); });
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_EQ(backgrounds[0], Color::white());

    // The screen passes the style to the service's relay, and the relay drives the colour streams;
    // the call returns after the values have arrived.
    qev::UIScreen::main().traitCollectionDidChange(Style::dark);
    EXPECT_EQ(theme.rx().userInterfaceStyle().value(), Style::dark);
    // A trait change that keeps the style still re-colours.
    qev::UIScreen::main().traitCollectionDidChange(Style::dark);
    // Setting the relay from outside works as a trait change does.
    theme.rx().userInterfaceStyle().accept(Style::unspecified);
    // One colour on subscription and one for each of the three changes. The repeated dark adds a
    // second #212123, and unspecified gives the light colour.
    EXPECT_EQ(backgrounds,
              (std::vector<Color>{Color::white(), coreHex("#212123"), coreHex("#212123"), Color::white()}));

    // A late subscriber gets the current style's colour at once.
    theme.rx().userInterfaceStyle().accept(Style::dark);
    // Left empty until a value arrives, so a stream that stays silent on subscription fails the
    // comparison.
    std::optional<Color> seperator;
    auto late = theme.rx().seperator().subscribe([&](const Color& c) { seperator = c; });
    EXPECT_EQ(seperator, coreHex("#444444"));
    // The streams live as long as the process and these callbacks write to local variables, so
    // both must be cut before the test returns.
    subscription.dispose();
    late.dispose();
}

// The host or the user switching the device between light and dark reaches
// the theme service, and through it every themed colour.
TEST_F(CoreThemeTest, StyleFollowsTheDevice) {
    auto& theme = ThemeMananger::shared();
    auto& device = ui::Device::current();
    // The device is shared too, so its profile is kept here and put back at the end.
    const auto saved = device.profile();
    std::vector<Color> backgrounds;
    // Counts on the light style left behind by the earlier tests, since the first recorded colour
    // has to be white.
    auto subscription = theme.rx().backgroundColor().subscribe([&](const Color& c) { backgrounds.push_back(c); });
    device.setUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(theme.rx().userInterfaceStyle().value(), Style::dark);
    // A device change that keeps the style is no trait change of the style.
    auto turned = device.profile();
    // Turning the device changes the profile but not the style. Unlike a repeated trait change on
    // the screen, it must not send a colour again.
    turned.orientation = ui::DeviceOrientation::landscapeLeft;
    device.setProfile(turned);
    device.setUserInterfaceStyle(ui::UserInterfaceStyle::light);
    EXPECT_EQ(theme.rx().userInterfaceStyle().value(), Style::light);
    // Three colours: the one on subscription, the dark one and the light one. A fourth would mean
    // that the turn had been passed on.
    EXPECT_EQ(backgrounds, (std::vector<Color>{Color::white(), coreHex("#212123"), Color::white()}));
    subscription.dispose();
    // Restores orientation and style together, after the subscription is gone.
    device.setProfile(saved);
}

TEST_F(CoreThemeTest, ColourMembersStandForTheirTokens) {
    auto& theme = ThemeMananger::shared();
    // Set before the streams are read, so that each one is compared in the dark style.
    theme.rx().userInterfaceStyle().accept(Style::dark);
    struct Member {
        const char* name;
        rx::Observable<Color> stream;
        Color dark;
    };
    const auto& r = theme.rx();
    // Each row ties a member of the service to the token it must show. The names do not always
    // match: skipButtonTextColor shows view.iconTint, and subColor1 shows sub.one.
    const Member members[] = {
        {"backgroundColor", r.backgroundColor(), UIColor::backgroundColor::dark()},
        {"subColor1", r.subColor1(), UIColor::sub::one::dark()},
        {"middleTitleColor", r.middleTitleColor(), UIColor::text::middleTitle::dark()},
        {"middleSubTitleColor", r.middleSubTitleColor(), UIColor::text::middleSubTitle::dark()},
        {"textFieldColor", r.textFieldColor(), UIColor::text::field::dark()},
        {"placeholderColor", r.placeholderColor(), UIColor::text::placeholder::dark()},
        {"subText4", r.subText4(), UIColor::text::subText4::dark()},
        {"subText5", r.subText5(), UIColor::text::subText5::dark()},
        {"enabledBottomNextButtonColor", r.enabledBottomNextButtonColor(), UIColor::button::enabled::dark()},
        {"disabledBottomNextButtonColor", r.disabledBottomNextButtonColor(), UIColor::button::disabled::dark()},
        {"bottomLineColor", r.bottomLineColor(), UIColor::button::bottomLine::dark()},
        {"bottomLineColorForEmpty", r.bottomLineColorForEmpty(), UIColor::button::bottomLineForEmpty::dark()},
        {"skipButtonColor", r.skipButtonColor(), UIColor::button::skip::dark()},
        {"skipBorderButtonColor", r.skipBorderButtonColor(), UIColor::button::skipBorder::dark()},
        {"skipButtonTextColor", r.skipButtonTextColor(), UIColor::view::iconTint::dark()},
        {"descriptionBackgroundColor", r.descriptionBackgroundColor(), UIColor::view::descriptionBackground::dark()},
        {"seperator", r.seperator(), UIColor::view::seperator::dark()},
    };
    for (const Member& member : members) {
        std::optional<Color> got;
        // Subscribing and disposing in one step is enough because the current colour is delivered
        // during the subscribe call; a stream that waited for the next change would leave the
        // value empty.
        member.stream.subscribe([&](const Color& c) { got = c; }).dispose();
        EXPECT_EQ(got, member.dark) << member.name;
    }
    // The relay was set directly, so the test puts the light style back itself.
    theme.rx().userInterfaceStyle().accept(Style::light);
}

TEST_F(CoreThemeTest, ChosenNationChangesTheLanguage) {
    auto& theme = ThemeMananger::shared();
    std::vector<std::string> announced;
    // Counts the announcements apart from the stream below, so that a change announced twice or
    // not at all is noticed.
    auto observer = foundation::NotificationCenter::defaultCenter().addObserver(
        qev::QEVLanguageChangeNotification, [&](const foundation::Notification&) { announced.push_back("posted"); });

    // Creation and an empty choice change nothing.
    theme.rx().selectedLaguage().accept(std::nullopt);
    // No saved language at this point also shows that SetUp started from empty defaults.
    EXPECT_FALSE(foundation::UserDefaults::standard()->stringForKey(qev::QEVCurrentLanguageKey));
    EXPECT_TRUE(announced.empty());

    std::vector<std::string> changed;
    // Built before the change: emits nothing on subscription.
    auto stream = theme.rx().changedLaguage().subscribe([&](const std::string& code) { changed.push_back(code); });
    EXPECT_TRUE(changed.empty());

    // One object is kept through the whole test: its description is looked up at each call and not
    // stored when it is made.
    const qev::K::Agreement usage = qev::K::Agreement::usage;
    EXPECT_EQ(usage.description(), "Usage agreement");
    // A choice goes through the whole chain before the call returns: the language code is saved in
    // the defaults, the change is announced, and the stream emits the code.
    theme.rx().selectedLaguage().accept(qev::K::NationEnum::중국);
    EXPECT_EQ(foundation::UserDefaults::standard()->stringForKey(qev::QEVCurrentLanguageKey), "zh-Hans");
    EXPECT_EQ(changed, std::vector<std::string>{"zh-Hans"});
    // Texts are looked up again at once, in the new language.
    EXPECT_EQ(usage.description(), "使用条款同意");

    // The same nation again asks the localiser again, which finds nothing
    // to change.
    theme.rx().selectedLaguage().accept(qev::K::NationEnum::중국);
    // Still one entry, so choosing the current language again causes no emission.
    EXPECT_EQ(changed.size(), 1u);

    theme.rx().selectedLaguage().accept(qev::K::NationEnum::대한민국);
    EXPECT_EQ(changed, (std::vector<std::string>{"zh-Hans", "ko"}));
    EXPECT_EQ(usage.description(), "이용 약관 동의");
    // Two announcements for three choices of a nation: the repeated one posted nothing.
    EXPECT_EQ(announced.size(), 2u);

    // A change notification from any sender is passed on with the current
    // language read then.
    foundation::NotificationCenter::defaultCenter().post(qev::QEVLanguageChangeNotification, std::make_shared<int>(1));
    EXPECT_EQ(changed.back(), "ko");
    stream.dispose();
    // Kept as a number so that the next choice, a real change of language, can be shown not to
    // reach the disposed stream.
    const auto countAfterDispose = changed.size();
    theme.rx().selectedLaguage().accept(qev::K::NationEnum::미국);
    EXPECT_EQ(changed.size(), countAfterDispose);
    // The relay outlives the test, so the choice is emptied again; the saved language goes when
    // TearDown resets the defaults.
    theme.rx().selectedLaguage().accept(std::nullopt);
    // Has to go before the test returns, because the block writes to the local list of
    // announcements.
    foundation::NotificationCenter::defaultCenter().removeObserver(observer);
}

}  // namespace core_theme_tests

// Needs no fixture, as it reads only what the service leaves in the tooltip's global preferences.
// If an earlier test has already created the service, the call merely returns it and the defaults
// are still in place.
TEST(CoreThemeTooltip, TheServiceSetsTheTooltipDefaults) {
    qev::ThemeMananger::shared();
    const auto preferences = kits::TooltipView::globalPreferences();
    EXPECT_EQ(preferences.drawing.cornerRadius, 8);
    // The bubble's colour depends on the style, so its components are compared in each style in
    // turn: green in light, the darker green2 in dark.
    EXPECT_EQ(preferences.drawing.backgroundColor.rgba(gfx::Style::light),
              qev::UIColor::primary::main::green().rgba(gfx::Style::light));
    // White text reads on the bubble in the dark style too.
    EXPECT_EQ(preferences.drawing.backgroundColor.rgba(gfx::Style::dark),
              qev::UIColor::primary::main_dark::green2().rgba(gfx::Style::dark));
    EXPECT_EQ(preferences.drawing.arrowPosition, kits::ArrowPosition::top);
    EXPECT_EQ(preferences.drawing.textAlignment, gfx::TextAlignment::left);
    // 0 across and 11 down, 20 across and 20 down, each split over its two sides.
    EXPECT_EQ(preferences.positioning.bubbleInsets, (gfx::EdgeInsets{5.5, 0, 5.5, 0}));
    // The 20 across and 20 down become 10 on each of the four sides.
    EXPECT_EQ(preferences.positioning.contentInsets, (gfx::EdgeInsets{10, 10, 10, 10}));
    EXPECT_EQ(preferences.positioning.maxWidth, 250);
    // Preferences not named stay the kit's own.
    EXPECT_EQ(preferences.animating.dismissOnTap, kits::TooltipPreferences{}.animating.dismissOnTap);
}
