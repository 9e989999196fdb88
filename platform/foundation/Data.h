#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A byte buffer, with the platform's Base64 forms.
class Data {
public:
    enum class Base64Encoding {
        plain,    // one line
        lines64,  // lines of 64 characters joined by CR LF (no separator after the last line)
    };
    enum class Base64Decoding {
        strict,                   // any character outside the alphabet (line breaks included) fails
        ignoreUnknownCharacters,  // characters outside the alphabet are skipped
    };

    Data() = default;
    explicit Data(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // The bytes of a string, unchanged.
    static Data fromString(std::string_view bytes);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& mutableBytes() { return bytes_; }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    // The bytes as a string, unchanged (not checked for UTF-8).
    std::string toString() const { return std::string(bytes_.begin(), bytes_.end()); }

    std::string base64EncodedString(Base64Encoding encoding = Base64Encoding::plain) const;

    // Decodes Base64 text. The text (after skipped characters, if asked) must
    // be a whole number of 4-character groups, with at most two '=' at the
    // end only; anything else gives nullopt.
    static std::optional<Data> fromBase64(std::string_view text, Base64Decoding decoding = Base64Decoding::strict);

    bool operator==(const Data&) const = default;

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace foundation
