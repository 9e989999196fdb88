#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gfx {

// A face at a size, in points. A value: cheap to copy, safe to share.
//
// Faces are found by PostScript name among the installed fonts and the
// files the process registered. The platform's own system faces that the
// module names ("AppleSDGothicNeo-Bold" and its weights) map to the
// installed Noto Sans CJK KR faces. Characters a face lacks are drawn from
// another installed face that has them (Chinese in a Korean face), chosen
// for Korean text.
class Font {
public:
    enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

    // Throws gfx::Error naming the face when there is none of that name, or
    // when the size is not positive and finite.
    static Font named(std::string_view postScriptName, double size);
    // The same, with no font instead of the face error.
    static std::optional<Font> find(std::string_view postScriptName, double size);
    // The platform's system font (Noto Sans CJK KR here). Weights from
    // semibold up use the bold face.
    static Font systemFont(double size, Weight weight = Weight::regular);
    static Font boldSystemFont(double size) { return systemFont(size, Weight::bold); }

    // Adds a font file for this process only (fontconfig's application
    // fonts). Returns false when the file cannot be read as a font. Faces
    // looked up afterwards see it; registering a file twice is harmless.
    static bool registerFontFile(const std::string& path);

    // The name asked for (for a mapped system face, the platform's name).
    const std::string& fontName() const { return names_->name; }
    // The PostScript name of the face that draws the text.
    const std::string& faceName() const { return names_->faceName; }
    const std::string& familyName() const { return names_->family; }
    double pointSize() const { return size_; }
    Font withSize(double size) const;

    // Metrics in points, as the platform reports them: descender is
    // negative; lineHeight = ascender - descender.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    friend bool operator==(const Font& a, const Font& b) {
        return a.size_ == b.size_ && (a.names_ == b.names_ || (a.names_->faceName == b.names_->faceName &&
                                                               a.names_->name == b.names_->name));
    }

private:
    friend struct FontAccess;
    // The names, kept once for each face the process looked up and never
    // freed: a text whose every run carries a font copies and compares a
    // pointer, not three strings, for each.
    struct Names {
        std::string name;
        std::string faceName;
        std::string family;
    };
    static const Names* noNames();
    const Names* names_ = noNames();
    double size_ = 0;
    // Pango's weight, style and stretch values for the face.
    int weight_ = 400;
    int style_ = 0;
    int stretch_ = 4;
};

}  // namespace gfx
