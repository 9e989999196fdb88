#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gfx {

// The interface style a dynamic colour resolves for. Anything but dark
// resolves as light.
enum class Style { unspecified, light, dark };

// Components in 0...1 (sRGB, straight alpha).
struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// An immutable colour, cheap to copy and safe to share between threads.
// It is either fixed (one RGBA value) or dynamic (a resolver asked for each
// style). A dynamic colour used where no style is at hand reads as light.
class Color {
public:
    using Resolver = std::function<Color(Style)>;

    // Fully transparent black.
    Color() = default;
    // Components are clamped to 0...1; NaN reads as 0.
    Color(double red, double green, double blue, double alpha = 1.0);
    explicit Color(const Rgba& rgba) : Color(rgba.red, rgba.green, rgba.blue, rgba.alpha) {}

    // "#RRGGBB", "RRGGBB", "0xRRGGBB" or the three-digit short form "#RGB".
    // Anything else (other lengths, non-hex digits, signs, blanks) gives no
    // colour. `transparency` becomes the alpha, clamped to 0...1; NaN gives
    // no colour.
    static std::optional<Color> fromHex(std::string_view hex, double transparency = 1.0);
    // A grey: red = green = blue = white.
    static Color fromWhite(double white, double alpha = 1.0);
    // A colour resolved per style. The resolver must be cheap and pure; it
    // may return a dynamic colour, which is resolved in turn.
    static Color dynamic(Resolver resolver);
    // Shorthand for a resolver that picks `dark` for Style::dark and `light`
    // otherwise.
    static Color dynamic(const Color& light, const Color& dark);

    // Named colours. Fixed: the plain ones. Dynamic: the system ones whose
    // value changes with the style.
    static Color white();      // white 1
    static Color black();      // white 0
    static Color clear();      // white 0, alpha 0
    static Color gray();       // white 0.5
    static Color lightGray();  // white 2/3
    static Color darkGray();   // white 1/3
    static Color red();        // 1, 0, 0
    static Color green();      // 0, 1, 0
    static Color blue();       // 0, 0, 1
    static Color systemRed();
    static Color systemPink();
    static Color systemGreen();
    static Color systemBlue();  // the default tint
    static Color systemGray();
    static Color label();  // black in light, white in dark
    static Color secondaryLabel();
    static Color placeholderText();
    static Color systemBackground();  // white in light, black in dark

    bool isDynamic() const { return resolver_ != nullptr; }
    // The fixed colour for a style (a fixed colour returns itself).
    Color resolved(Style style) const;
    // Components for a style.
    Rgba rgba(Style style = Style::light) const;
    double alpha(Style style = Style::light) const { return rgba(style).alpha; }

    // Same colour with another alpha (a dynamic colour stays dynamic).
    Color withAlphaComponent(double alpha) const;

    // "#RRGGBB" when opaque, "#RRGGBBAA" otherwise; a dynamic colour reads
    // "dynamic(<light>, <dark>)". For dumps and test messages.
    std::string description() const;

    // Equal when both resolve to the same components in light and in dark.
    friend bool operator==(const Color& a, const Color& b);

private:
    Rgba value_;
    std::shared_ptr<const Resolver> resolver_;
};

std::ostream& operator<<(std::ostream& os, const Color& c);

}  // namespace gfx
