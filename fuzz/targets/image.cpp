// Pictures as files and servers hand them over: PNG or JPEG (chosen by the
// signature), decoded and then turned upright as the views draw them. The
// same bytes are then read as one of the module's own SVG pictures, through
// the check that stands before librsvg.
#include "gfx/Image.h"

#include <span>
#include <string_view>

#include "Harness.h"
#include "gfx/Error.h"
#include "gfx/detail/PictureHeaders.h"

QEV_FUZZ_HARNESS(image) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const gfx::Image image = gfx::Image::decode(bytes);
        // Nothing but PNG and JPEG is read from outside.
        fuzz::check(gfx::detail::looksLikePNG(bytes) || gfx::detail::looksLikeJPEG(bytes),
                    "image: outside bytes read as neither PNG nor JPEG");
        image.normalized();
    } catch (const gfx::Error&) {
        // Data the codecs cannot read, or an image too large to draw.
    }
    try {
        gfx::Image::decodeAssetSVG(bytes).normalized();
    } catch (const gfx::Error&) {
        // Refused by the check, or a document librsvg cannot draw.
    }
}
