/*
 * Finds the host's home folder and the folders under it, creating those folders as they are asked
 * for. The chosen home is one process-wide path behind a mutex; while it is empty, the default is
 * worked out anew on each call from the main bundle and HOME. The folder accessors go through
 * applicationFolder, so a new home takes effect at their next call.
 */
#include "foundation/Application.h"

#include <cstdlib>
#include <mutex>

#include "foundation/Bundle.h"
#include "foundation/FileIO.h"

namespace foundation {

namespace {

std::mutex& applicationMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& applicationHomeSetting() {
    static std::filesystem::path home;
    return home;
}

std::filesystem::path applicationDefaultHome() {
    std::string name = Bundle::main()->bundleIdentifier().value_or("");
    if (name.empty()) name = Bundle::executablePath().filename().string();
    if (name.empty()) name = "application";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / name;
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec) / name;
}

std::filesystem::path applicationFolder(const std::filesystem::path& relative) {
    std::filesystem::path folder = Application::homeDirectory() / relative;
    FileIO::ensureDirectory(folder);
    return folder;
}

}  // namespace

std::filesystem::path Application::homeDirectory() {
    {
        std::lock_guard lock(applicationMutex());
        if (!applicationHomeSetting().empty()) return applicationHomeSetting();
    }
    // Runs after the lock is released, since it reaches Bundle::main, which takes the bundle
    // registry's own mutex; the two locks are not nested here.
    return applicationDefaultHome();
}

void Application::setHomeDirectory(std::filesystem::path home) {
    std::lock_guard lock(applicationMutex());
    applicationHomeSetting() = std::move(home);
}

std::filesystem::path Application::documentsDirectory() {
    return applicationFolder("Documents");
}
std::filesystem::path Application::libraryDirectory() {
    return applicationFolder("Library");
}
std::filesystem::path Application::preferencesDirectory() {
    return applicationFolder("Library/Preferences");
}
std::filesystem::path Application::cachesDirectory() {
    return applicationFolder("Library/Caches");
}

}  // namespace foundation
