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
    const std::string& fontName() const { return name_; }
    // The PostScript name of the face that draws the text.
    const std::string& faceName() const { return faceName_; }
    const std::string& familyName() const { return family_; }
    double pointSize() const { return size_; }
    Font withSize(double size) const;

    // Metrics in points, as the platform reports them: descender is
    // negative; lineHeight = ascender - descender.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    friend bool operator==(const Font& a, const Font& b) {
        return a.faceName_ == b.faceName_ && a.name_ == b.name_ && a.size_ == b.size_;
    }

private:
    friend struct FontAccess;
    std::string name_;
    std::string faceName_;
    std::string family_;
    double size_ = 0;
    // Pango's weight, style and stretch values for the face.
    int weight_ = 400;
    int style_ = 0;
    int stretch_ = 4;
};

}  // namespace gfx
