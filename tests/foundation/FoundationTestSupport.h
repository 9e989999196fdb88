#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Date.h"
#include "foundation/Logger.h"
#include "foundation/PropertyList.h"
#include "foundation/Value.h"

namespace foundation_test {

// A fresh folder per test under the test output folder, named after the test.
inline std::filesystem::path freshFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "foundation" /
                                   (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The date binaryListWithDate replaces.
inline foundation::Value placeholderDate() {
    return foundation::Value(foundation::Date::fromTimeIntervalSinceReferenceDate(12345.5));
}

// `value` as a binary property list in which the placeholder date holds
// `seconds` after 2001-01-01 instead, which may lie beyond what the writer
// takes, as another program may have written it.
inline std::string binaryListWithDate(const foundation::Value& value, double seconds) {
    std::string bytes = foundation::PropertyList::serialize(value, foundation::PropertyList::Format::binary);
    const auto bigEndian = [](double number) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        std::string out;
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((bits >> shift) & 0xFF);
        return out;
    };
    const std::size_t at = bytes.find("\x33" + bigEndian(12345.5));
    if (at == std::string::npos) {
        ADD_FAILURE() << "no placeholder date in the written list";
        return bytes;
    }
    return bytes.replace(at + 1, 8, bigEndian(seconds));
}

// The text binaryListWithNul and xmlListWithNul change: its middle
// character (U+2400, the symbol for a null) stands where U+0000 goes.
inline foundation::Value placeholderText() {
    return foundation::Value("a\u2400b");
}

// `value` as a binary property list in which the placeholder text holds
// U+0000 instead, in the UTF-16 form that the writer uses for text beyond
// ASCII, as another program may have written it.
inline std::string binaryListWithNul(const foundation::Value& value) {
    std::string bytes = foundation::PropertyList::serialize(value, foundation::PropertyList::Format::binary);
    const std::string placeholder("\x63\0a\x24\0\0b", 7);
    const std::size_t at = bytes.find(placeholder);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no placeholder text in the written list";
        return bytes;
    }
    return bytes.replace(at + 3, 2, std::string(2, '\0'));
}

// `value` as an XML property list with a raw NUL byte where the placeholder
// text's middle character was.
inline std::string xmlListWithNul(const foundation::Value& value) {
    std::string bytes = foundation::PropertyList::serialize(value);
    const std::size_t at = bytes.find("a\u2400b");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no placeholder text in the written list";
        return bytes;
    }
    return bytes.replace(at + 1, 3, std::string(1, '\0'));
}

// Captures what the logger prints while it lives.
class LogCapture {
public:
    LogCapture() {
        foundation::Logger::shared().setSink(
            [this](foundation::Logger::Level, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { foundation::Logger::shared().setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(std::string_view text) const {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> lines;
};

}  // namespace foundation_test
