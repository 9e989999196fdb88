/*
 * Builds colours that are either one clamped RGBA value or a shared resolver called per style.
 * Construction from components goes through one clamping constructor, so stored components stay
 * within 0 to 1. Reading goes through resolved(), which follows resolvers until a fixed colour is
 * left; rgba(), description() and comparison of dynamic colours rest on it.
 */
#include "gfx/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace gfx {

namespace {

// NaN is tested first because std::clamp compares with it, finds both tests false and would hand
// it back.
double clampUnit(double v) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, 0.0, 1.0);
}

int hexDigitValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

Color rgb255(int r, int g, int b, double a = 1.0) {
    return Color(r / 255.0, g / 255.0, b / 255.0, a);
}

// A resolver may hand back another dynamic colour; a chain deeper than this
// is a cycle and resolves to clear instead of recursing forever.
constexpr int kMaxResolveDepth = 8;

}  // namespace

Color::Color(double red, double green, double blue, double alpha)
    : value_{clampUnit(red), clampUnit(green), clampUnit(blue), clampUnit(alpha)} {}

std::optional<Color> Color::fromHex(std::string_view hex, double transparency) {
    // Must come before clampUnit below, which would turn NaN into alpha 0 and hide the bad input.
    if (std::isnan(transparency)) return std::nullopt;
    if (hex.starts_with('#')) {
        hex.remove_prefix(1);
    } else if (hex.starts_with("0x") || hex.starts_with("0X")) {
        hex.remove_prefix(2);
    }
    // This check also keeps the loop within the six entries of digits. Only one prefix is removed,
    // so "#0xF" gets here as "0xF" and then fails on the x.
    if (hex.size() != 3 && hex.size() != 6) return std::nullopt;
    int digits[6];
    for (std::size_t i = 0; i < hex.size(); ++i) {
        digits[i] = hexDigitValue(hex[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    int r, g, b;
    if (hex.size() == 3) {
        // Multiplying by 17 repeats the digit: A is 10, giving 170, which is AA.
        r = digits[0] * 17;
        g = digits[1] * 17;
        b = digits[2] * 17;
    } else {
        r = digits[0] * 16 + digits[1];
        g = digits[2] * 16 + digits[3];
        b = digits[4] * 16 + digits[5];
    }
    return rgb255(r, g, b, clampUnit(transparency));
}

Color Color::fromWhite(double white, double alpha) {
    return Color(white, white, white, alpha);
}

Color Color::dynamic(Resolver resolver) {
    Color c;
    // An empty function leaves resolver_ null, so the result is the fixed clear colour and
    // isDynamic() is false.
    if (resolver) c.resolver_ = std::make_shared<const Resolver>(std::move(resolver));
    return c;
}

Color Color::dynamic(const Color& light, const Color& dark) {
    return dynamic([light, dark](Style style) { return style == Style::dark ? dark : light; });
}

Color Color::white() {
    return Color(1, 1, 1, 1);
}
Color Color::black() {
    return Color(0, 0, 0, 1);
}
Color Color::clear() {
    return Color(0, 0, 0, 0);
}
Color Color::gray() {
    return fromWhite(0.5);
}
Color Color::lightGray() {
    return fromWhite(2.0 / 3.0);
}
Color Color::darkGray() {
    return fromWhite(1.0 / 3.0);
}
Color Color::red() {
    return Color(1, 0, 0, 1);
}
Color Color::green() {
    return Color(0, 1, 0, 1);
}
Color Color::blue() {
    return Color(0, 0, 1, 1);
}

Color Color::systemRed() {
    // Built on the first call; later calls return copies sharing the same resolver.
    static const Color c = dynamic(rgb255(255, 59, 48), rgb255(255, 69, 58));
    return c;
}

Color Color::systemPink() {
    static const Color c = dynamic(rgb255(255, 45, 85), rgb255(255, 55, 95));
    return c;
}

Color Color::systemGreen() {
    static const Color c = dynamic(rgb255(52, 199, 89), rgb255(48, 209, 88));
    return c;
}

Color Color::systemBlue() {
    static const Color c = dynamic(rgb255(0, 122, 255), rgb255(10, 132, 255));
    return c;
}

Color Color::systemGray() {
    static const Color c = dynamic(rgb255(142, 142, 147), rgb255(142, 142, 147));
    return c;
}

Color Color::label() {
    static const Color c = dynamic(black(), white());
    return c;
}

Color Color::secondaryLabel() {
    static const Color c = dynamic(rgb255(60, 60, 67, 0.6), rgb255(235, 235, 245, 0.6));
    return c;
}

Color Color::placeholderText() {
    static const Color c = dynamic(rgb255(60, 60, 67, 0.3), rgb255(235, 235, 245, 0.3));
    return c;
}

Color Color::systemBackground() {
    static const Color c = dynamic(white(), black());
    return c;
}

Color Color::resolved(Style style) const {
    Color current = *this;
    // Up to eight resolver calls may run. A chain whose eighth call yields a fixed colour still
    // succeeds, since the loop condition ends it before the depth test.
    for (int depth = 0; current.resolver_; ++depth) {
        if (depth == kMaxResolveDepth) return clear();
        current = (*current.resolver_)(style);
    }
    return current;
}

Rgba Color::rgba(Style style) const {
    return resolved(style).value_;
}

Color Color::withAlphaComponent(double alpha) const {
    if (!resolver_) return Color(value_.red, value_.green, value_.blue, alpha);
    Color base = *this;
    // The alpha is applied when a style is known. The base is fully resolved first, so the inner
    // call takes the fixed branch above and does not nest again.
    return dynamic([base, alpha](Style style) { return base.resolved(style).withAlphaComponent(alpha); });
}

std::string Color::description() const {
    auto hexOf = [](const Rgba& v) {
        // Rounds to nearest, so 0.5 becomes 127.5, then 128, printed as 80.
        auto byte = [](double x) { return static_cast<int>(std::lround(x * 255)); };
        char buf[16];
        // Opacity is judged after rounding: alpha 0.999 gives 255 and prints without an alpha
        // pair.
        if (byte(v.alpha) == 255) {
            std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(v.red), byte(v.green), byte(v.blue));
        } else {
            std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(v.red), byte(v.green), byte(v.blue),
                          byte(v.alpha));
        }
        return std::string(buf);
    };
    if (!resolver_) return hexOf(value_);
    return "dynamic(" + hexOf(rgba(Style::light)) + ", " + hexOf(rgba(Style::dark)) + ")";
}

bool operator==(const Color& a, const Color& b) {
    if (!a.resolver_ && !b.resolver_) return a.value_ == b.value_;
    // A dynamic colour can equal a fixed one when both styles give that value. Components compare
    // as exact doubles, so colours with the same description can still differ.
    return a.rgba(Style::light) == b.rgba(Style::light) && a.rgba(Style::dark) == b.rgba(Style::dark);
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << c.description();
}

}  // namespace gfx
