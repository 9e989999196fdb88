/*
 * Converts bytes to Base64 text and back. Both directions work on groups of three bytes, held as
 * 24 bits in one integer and written as four 6-bit characters.
 */
#include "foundation/Data.h"

#include <array>

namespace foundation {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1: not in the alphabet; -2: the padding sign.
constexpr std::array<int, 256> makeBase64DecodeTable() {
    std::array<int, 256> table{};
    // Zero is the value of 'A', so unused places need a mark of their own.
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kBase64Alphabet[i])] = i;
    table[static_cast<unsigned char>('=')] = -2;
    return table;
}
constexpr auto kBase64DecodeTable = makeBase64DecodeTable();

}  // namespace

Data Data::fromString(std::string_view bytes) {
    return Data(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string Data::base64EncodedString(Base64Encoding encoding) const {
    std::string plain;
    plain.reserve((bytes_.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Bytes 1, 2, 3 make 0x010203, whose 6-bit parts 0, 16, 8, 3 give "AQID".
    for (; i + 3 <= bytes_.size(); i += 3) {
        std::uint32_t n = (bytes_[i] << 16) | (bytes_[i + 1] << 8) | bytes_[i + 2];
        plain += kBase64Alphabet[(n >> 18) & 63];
        plain += kBase64Alphabet[(n >> 12) & 63];
        plain += kBase64Alphabet[(n >> 6) & 63];
        plain += kBase64Alphabet[n & 63];
    }
    std::size_t rest = bytes_.size() - i;
    // A short last group is filled with zero bits and marked with '=': byte 1 alone gives "AQ==",
    // bytes 1 and 2 give "AQI=".
    if (rest > 0) {
        std::uint32_t n = bytes_[i] << 16;
        if (rest == 2) n |= bytes_[i + 1] << 8;
        plain += kBase64Alphabet[(n >> 18) & 63];
        plain += kBase64Alphabet[(n >> 12) & 63];
        plain += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
        plain += '=';
    }
    if (encoding == Base64Encoding::plain) return plain;

    std::string lines;
    lines.reserve(plain.size() + plain.size() / 64 * 2);
    for (std::size_t pos = 0; pos < plain.size(); pos += 64) {
        if (pos > 0) lines += "\r\n";
        lines.append(plain, pos, 64);
    }
    return lines;
}

std::optional<Data> Data::fromBase64(std::string_view text, Base64Decoding decoding) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int filled = 0;   // sextets in the current group
    int padding = 0;  // '=' seen; after one, only '=' may follow
    for (char ch : text) {
        // The cast matters where char is signed: bytes from 0x80 up would otherwise index below
        // the table.
        int v = kBase64DecodeTable[static_cast<unsigned char>(ch)];
        if (v == -1) {
            if (decoding == Base64Decoding::ignoreUnknownCharacters) continue;
            return std::nullopt;
        }
        // After a complete group `filled` is 0 again, so a further '=' fails the test below.
        if (v == -2) {
            // Padding only in the last two places of a group.
            if (filled < 2) return std::nullopt;
            ++padding;
            ++filled;
        } else {
            if (padding > 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(v);
            ++filled;
        }
        if (filled == 4) {
            // Moves the bits to where a full group has them: "AQI=" holds 1032, shifted by 6 to
            // 0x010200, and yields bytes 1 and 2.
            group <<= 6 * padding;
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
            if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            filled = 0;
            if (padding > 0) padding = 3;  // a padded group ends the text
        }
    }
    // Text that stops inside a group fails; empty text gives empty data.
    if (filled != 0) return std::nullopt;
    return Data(std::move(out));
}

}  // namespace foundation
