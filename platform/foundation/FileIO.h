#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace foundation {

// Whole-file reads and crash-safe writes. Failures throw foundation::Error
// (domain "foundation.FileIO", code = errno where there is one) with the path
// in the message.
class FileIO {
public:
    static constexpr const char* errorDomain = "foundation.FileIO";

    static std::string read(const std::filesystem::path& path);

    // Writes to a temporary file beside `path`, flushes it to disk, then
    // renames it over `path`. Readers see the old content or the new content,
    // never a part; a failed write leaves the old file as it was. Missing
    // parent folders are created. The file keeps the permission bits it had;
    // a new file is readable and writable by its owner only (0600).
    static void writeAtomically(const std::filesystem::path& path, std::string_view bytes);

    // Creates the folder and its parents when missing; throws when that fails
    // or when the path exists and is no folder.
    static void ensureDirectory(const std::filesystem::path& path);
};

}  // namespace foundation
