// Colour hex texts: the formatter's lenient reading and the strict one.
#include "gfx/Color.h"

#include "Harness.h"
#include "Util/Format/ColorFormatter.h"

QEV_FUZZ_HARNESS(color) {
    const auto text = fuzz::text(data, size);
    qev::ColorFormatter().format(text);
    gfx::Color::fromHex(text);
    gfx::Color::fromHex(text, 0.5);
}
