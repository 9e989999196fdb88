#pragma once

#include <filesystem>

namespace foundation {

// The host application's sandbox: a home folder the host chooses, with the
// platform's folders under it:
//   <home>/Documents
//   <home>/Library
//   <home>/Library/Preferences   (user defaults)
//   <home>/Library/Caches
// Each accessor creates its folder when missing and throws foundation::Error
// (domain "foundation.FileIO") when it cannot. Thread safe.
class Application {
public:
    // Default: $HOME/.local/share/<main bundle identifier, or the
    // executable's name>; a temporary folder when HOME is unset.
    static std::filesystem::path homeDirectory();
    // Chooses the home (the host does this at start; tests per case). An
    // empty path restores the default.
    static void setHomeDirectory(std::filesystem::path home);

    static std::filesystem::path documentsDirectory();
    static std::filesystem::path libraryDirectory();
    static std::filesystem::path preferencesDirectory();
    static std::filesystem::path cachesDirectory();
};

}  // namespace foundation
