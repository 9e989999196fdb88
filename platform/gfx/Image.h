#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/detail/PixelBuffer.h"

namespace gfx {

class Canvas;
namespace detail {
struct ImagePixels;
}

// An immutable bitmap with a scale and an orientation, cheap to copy (the
// pixels are shared). The stored bitmap is what the file held; the
// orientation says how to turn it for display, and the size in points is the
// oriented pixel size divided by the scale. A default-constructed image is
// empty (no pixels, size zero).
//
// Decoders throw gfx::Error for data they cannot read; the message says which
// codec failed and why.
class Image {
public:
    // How the stored bitmap is turned for display, named as the platform
    // names them. EXIF orientation tags map 1 up, 2 upMirrored, 3 down,
    // 4 downMirrored, 5 leftMirrored, 6 right, 7 rightMirrored, 8 left.
    enum class Orientation { up, down, left, right, upMirrored, downMirrored, leftMirrored, rightMirrored };

    // A template image is drawn as a silhouette in the tint colour.
    enum class RenderingMode { automatic, alwaysOriginal, alwaysTemplate };

    // One pixel, straight (not premultiplied) alpha.
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        friend bool operator==(const Pixel&, const Pixel&) = default;
    };

    Image() = default;

    // From straight-alpha RGBA bytes, row by row, `width * height * 4` long.
    static Image fromRGBA(int width, int height, std::span<const std::uint8_t> rgba, double scale = 1.0,
                          Orientation orientation = Orientation::up);
    // Picks the codec from the data's signature: PNG or JPEG. Every picture
    // from outside the module (a photo, a file or data a caller passes)
    // comes through here or fromFile; SVG text is refused like any other
    // format.
    static Image decode(std::span<const std::uint8_t> data, double scale = 1.0);
    static Image decodePNG(std::span<const std::uint8_t> data, double scale = 1.0);
    // The EXIF orientation tag, when present and valid, becomes the
    // orientation; the pixels stay as stored.
    static Image decodeJPEG(std::span<const std::uint8_t> data, double scale = 1.0);
    // One of the module's own bundled pictures, an SVG document, rendered at
    // `scale` pixels per point; the size in points is the document's
    // intrinsic size (its width/height, else its viewBox). Never for bytes
    // from outside the module. A document that embeds anything (a data:
    // URL), refers outside itself (an href other than "#fragment", url()
    // elsewhere, a style sheet it loads), declares entities, reuses an
    // element (<use>) or is not well-formed is refused
    // (detail/SvgReferenceCheck.h).
    static Image decodeAssetSVG(std::span<const std::uint8_t> data, double scale = 1.0);
    // Reads and decodes a PNG or JPEG file, as decode does; errors name the
    // path. Only a regular file of at most 256 MiB is read (its size is
    // looked at first); anything else, and memory running out, throws
    // gfx::Error.
    static Image fromFile(const std::string& path, double scale = 1.0);
    // Reads and decodes one of the module's own bundled pictures: PNG, JPEG,
    // or SVG as decodeAssetSVG takes it. An SVG compiled for `scale`
    // (compiledPath) is read from its pixels instead, when they were
    // compiled from the same bytes.
    static Image fromAssetFile(const std::string& path, double scale = 1.0);
    // Where a vector picture's pixels at `scale` are kept beside it: empty
    // for a scale that is not a whole number from 1 to 4.
    static std::string compiledPath(const std::string& source, double scale);
    // This picture's pixels in the form fromFile reads, tied to `source`,
    // the bytes it was drawn from. Throws gfx::Error for a picture that is
    // not upright or not at a whole scale.
    std::vector<std::uint8_t> compiledData(std::span<const std::uint8_t> source) const;
    // The picture in `compiled` (compiledData), or none when the data is not
    // such pixels, is damaged, or was compiled from other bytes than
    // `source` or at another scale.
    static std::optional<Image> fromCompiledData(std::span<const std::uint8_t> compiled,
                                                 std::span<const std::uint8_t> source, double scale);
    // A picture of a known size whose pixels are made the first time they
    // are read (drawn, looked at, encoded), once: `make` writes every byte
    // of the straight-alpha RGBA it is given (width * height * 4 bytes, row
    // by row, as fromRGBA takes them; what it was given holds anything
    // before). Pictures made again and again, of which only the last is
    // shown, cost only that one.
    static Image madeOnFirstUse(int width, int height, double scale,
                                std::function<void(std::span<std::uint8_t> rgba)> make);

    bool isEmpty() const { return !bitmap_; }
    int pixelWidth() const;   // stored bitmap
    int pixelHeight() const;  // stored bitmap
    double scale() const { return scale_; }
    Orientation orientation() const { return orientation_; }
    RenderingMode renderingMode() const { return renderingMode_; }
    bool isTemplate() const { return renderingMode_ == RenderingMode::alwaysTemplate; }
    // In points: oriented pixel size / scale.
    Size size() const;

    // A pixel of the stored bitmap; throws std::out_of_range outside it.
    Pixel pixelAt(int x, int y) const;
    // Every pixel of the stored bitmap, row by row, as pixelAt gives them.
    std::vector<Pixel> pixels() const;
    // The same pixels written into `out`, which holds pixelWidth() *
    // pixelHeight() of them (none for an empty image); throws
    // std::invalid_argument for another length.
    void readPixels(std::span<Pixel> out) const;
    // The alpha of row `y`'s pixels into `out`, which holds pixelWidth() of
    // them: what a scan for ink needs, without working out each colour.
    // Throws std::out_of_range for a row outside the image and
    // std::invalid_argument for another length.
    void readAlphaRow(int y, std::span<std::uint8_t> out) const;
    // Whether both stored bitmaps have the same size and the same stored
    // (premultiplied) pixels, whatever the scale, orientation and rendering
    // mode; two empty images do. Equal stored pixels read as equal pixels();
    // nothing is converted or copied to compare them.
    bool hasSamePixels(const Image& other) const;

    Image withOrientation(Orientation orientation) const;
    // A scale that is not positive and finite is an error.
    Image withScale(double scale) const;
    Image withRenderingMode(RenderingMode mode) const;

    // The silhouette: every pixel takes the tint's colour, its alpha times
    // the tint's alpha. Scale and orientation are kept; the result is no
    // longer a template.
    Image tinted(const Color& tint, Style style = Style::light) const;

    // The same picture with the orientation applied to the pixels (up).
    Image normalized() const;

    // The part of the stored bitmap inside `pixelRect` (stored pixel
    // coordinates, as the platform's bitmap crop works). The rectangle is
    // rounded outward to whole pixels and clipped to the bitmap; nothing
    // left gives no image. Scale and orientation are kept.
    std::optional<Image> cropped(const Rect& pixelRect) const;

    // A copy that fits inside `target` (points) with the aspect kept, drawn
    // at `rendererScale` pixels per point, orientation applied. A target or
    // an image with a zero side gives an empty image.
    Image scaledToFit(Size target, double rendererScale) const;

    // PNG of the upright picture (orientation applied, since PNG readers
    // ignore it), encoded in one pass at deflate's fastest level.
    std::vector<std::uint8_t> pngData() const;
    // The same PNG written to a file, without holding it in memory. Throws
    // gfx::Error for an empty image or a file that cannot be written.
    void writePNG(const std::string& path) const;
    // JPEG of the stored pixels, composited over black, with the orientation
    // as an EXIF tag. `quality` 0...1 maps to libjpeg quality 1...100.
    std::vector<std::uint8_t> jpegData(double quality) const;

    // EXIF orientation tag (1...8) for an orientation, and back (an invalid
    // tag gives up).
    static int exifValue(Orientation orientation);
    static Orientation fromExifValue(int value);

    // Equal when they share the same pixels (one decode or copy of an image)
    // and have the same scale, orientation and rendering mode.
    friend bool operator==(const Image& a, const Image& b) {
        return a.bitmap_ == b.bitmap_ && a.scale_ == b.scale_ && a.orientation_ == b.orientation_ &&
               a.renderingMode_ == b.renderingMode_;
    }

private:
    friend class Canvas;
    friend struct detail::ImagePixels;
    struct Bitmap {
        int width = 0;
        int height = 0;
        // Premultiplied ARGB in native-endian 32-bit words, the layout Cairo
        // draws from and into directly; stride is width * 4. Read through
        // pixels(): a picture made on first use has none before.
        mutable detail::PixelBuffer argb;
        struct Deferred;
        std::unique_ptr<Deferred> deferred;

        Bitmap();
        ~Bitmap();
        Bitmap(const Bitmap&) = delete;
        Bitmap& operator=(const Bitmap&) = delete;
        const detail::PixelBuffer& pixels() const;
    };
    static Image fromBitmap(std::shared_ptr<const Bitmap> bitmap, double scale, Orientation orientation);
    // The compiled pixels in the file at `path` (fromCompiledData); pixels
    // stored as they are are mapped rather than read. None when there is no
    // such file, it cannot be read or its pixels are refused.
    static std::optional<Image> fromCompiledFile(const std::string& path, std::span<const std::uint8_t> source,
                                                 double scale);
    // fromFile and fromAssetFile: the file decoded once, then kept.
    static Image fromFileAs(const std::string& path, double scale, bool asset);

    std::shared_ptr<const Bitmap> bitmap_;
    double scale_ = 1.0;
    Orientation orientation_ = Orientation::up;
    RenderingMode renderingMode_ = RenderingMode::automatic;
};

}  // namespace gfx
