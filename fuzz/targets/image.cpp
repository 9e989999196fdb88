// Images as files and servers hand them over: PNG, JPEG or SVG (chosen by
// the signature), decoded and then turned upright as the views draw them.
#include "gfx/Image.h"

#include <span>

#include "Harness.h"
#include "gfx/Error.h"

QEV_FUZZ_HARNESS(image) {
    try {
        const gfx::Image image = gfx::Image::decode(std::span<const std::uint8_t>(data, size));
        image.normalized();
    } catch (const gfx::Error&) {
        // Data the codecs cannot read, or an image too large to draw.
    }
}
