// Base64 in both decoding modes, and the encoder's output read back.
#include <vector>

#include "Harness.h"
#include "foundation/Data.h"

// Reads the input twice over: first as text that may or may not be Base64, then as raw bytes that
// must survive encoding and decoding.
QEV_FUZZ_HARNESS(base64) {
    using foundation::Data;
    const auto text = fuzz::text(data, size);
    for (auto decoding : {Data::Base64Decoding::strict, Data::Base64Decoding::ignoreUnknownCharacters}) {
        if (auto decoded = Data::fromBase64(text, decoding)) {
            fuzz::check(Data::fromBase64(decoded->base64EncodedString()) == decoded, "decoded bytes encode back");
        }
    }
    const Data bytes(std::vector<std::uint8_t>(data, data + size));
    fuzz::check(Data::fromBase64(bytes.base64EncodedString()) == bytes, "encoded bytes decode back");
    // Line breaks lie outside the Base64 alphabet, so this form is read back in the mode that
    // skips unknown characters.
    fuzz::check(Data::fromBase64(bytes.base64EncodedString(Data::Base64Encoding::lines64),
                                 Data::Base64Decoding::ignoreUnknownCharacters) == bytes,
                "encoded lines decode back");
}
