/*
 * Pins down how a Color is built from hex text, grey levels or raw components, and how it resolves
 * per style. A table drives the hex parser through accepted and refused text, and the later tests
 * build on fromHex for their expected values. Colours that depend on the style go through a
 * resolver, including one that hands back its own colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "gfx/Color.h"

using gfx::Color;
using gfx::Rgba;
using gfx::Style;

namespace {

struct HexCase {
    std::string text;
    double transparency;
    // nullopt means fromHex must refuse the input.
    std::optional<Rgba> expected;
};

TEST(ColorTest, FromHexAcceptsTheUsualFormsAndRejectsTheRest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three digits are doubled, so "#f0a" reads as FF, 00, AA. A transparency outside 0 to 1 is
    // clamped, but NaN is refused. A space, a sign or a non-ASCII byte fails even where six
    // characters follow the hash.
    const HexCase cases[] = {
        {"#3DB657", 1.0, Rgba{0x3D / 255.0, 0xB6 / 255.0, 0x57 / 255.0, 1.0}},
        {"3db657", 1.0, Rgba{0x3D / 255.0, 0xB6 / 255.0, 0x57 / 255.0, 1.0}},
        {"0x000000", 0.7, Rgba{0, 0, 0, 0.7}},
        {"#FFF", 1.0, Rgba{1, 1, 1, 1}},
        {"#f0a", 1.0, Rgba{1, 0, 0xAA / 255.0, 1}},
        {"#123456", 2.0, Rgba{0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 1.0}},
        {"#123456", -1.0, Rgba{0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0.0}},
        {"", 1.0, std::nullopt},
        {"#", 1.0, std::nullopt},
        {"#12345", 1.0, std::nullopt},
        {"#1234567", 1.0, std::nullopt},
        {"#GGGGGG", 1.0, std::nullopt},
        {"# 12345", 1.0, std::nullopt},
        {"#-12345", 1.0, std::nullopt},
        {"##123456", 1.0, std::nullopt},
        {"#12345\xEA", 1.0, std::nullopt},
        {"#123456", nan, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto color = Color::fromHex(c.text, c.transparency);
        // Stops at the first disagreement, which also makes dereferencing the expected value below
        // sound.
        ASSERT_EQ(color.has_value(), c.expected.has_value()) << "'" << c.text << "'";
        if (color) {
            EXPECT_EQ(color->rgba(), *c.expected) << "'" << c.text << "'";
        }
    }
}

TEST(ColorTest, WhiteAlphaAndClamping) {
    EXPECT_EQ(Color::fromWhite(0.5, 0.25).rgba(), (Rgba{0.5, 0.5, 0.5, 0.25}));
    EXPECT_EQ(Color(2, -1, 0.5, 3).rgba(), (Rgba{1, 0, 0.5, 1}));
    EXPECT_EQ(Color::fromHex("#605E75")->withAlphaComponent(0.8).rgba().alpha, 0.8);
    EXPECT_EQ(Color::clear().alpha(), 0);
    EXPECT_EQ(*Color::fromHex("#1A1A1A"), *Color::fromHex("#1a1a1a"));
    // 0.7 * 255 is 178.5, written rounded up as 179, or B3.
    EXPECT_EQ(Color::fromHex("#000000", 0.7)->description(), "#000000B3");
}

TEST(ColorTest, DynamicColourResolvesByStyleAndKeepsAlphaChanges) {
    const Color token = Color::dynamic(Color::white(), *Color::fromHex("#212123"));
    EXPECT_TRUE(token.isDynamic());
    EXPECT_EQ(token.resolved(Style::light), Color::white());
    EXPECT_EQ(token.resolved(Style::unspecified), Color::white());
    EXPECT_EQ(token.resolved(Style::dark), *Color::fromHex("#212123"));
    EXPECT_FALSE(token.resolved(Style::dark).isDynamic());

    // The new alpha must not fix the colour to one style.
    const Color faded = token.withAlphaComponent(0.3);
    EXPECT_TRUE(faded.isDynamic());
    EXPECT_EQ(faded.rgba(Style::dark), (Rgba{0x21 / 255.0, 0x21 / 255.0, 0x23 / 255.0, 0.3}));

    EXPECT_EQ(Color::label().resolved(Style::dark), Color::white());
    EXPECT_EQ(Color::label().resolved(Style::light), Color::black());
    EXPECT_NE(Color::systemPink().rgba(Style::light), Color::systemPink().rgba(Style::dark));
}

TEST(ColorTest, ResolverReturningItselfDoesNotLoopForever) {
    auto self = std::make_shared<Color>();
    *self = Color::dynamic([weak = std::weak_ptr<Color>(self)](Style) {
        // A weak pointer, since a colour owning itself would never be freed.
        auto strong = weak.lock();
        return strong ? *strong : Color::black();
    });
    // Clear rather than black shows that the lock succeeded and the self-reference was cut off.
    EXPECT_EQ(self->resolved(Style::light), Color::clear());
}

}  // namespace
