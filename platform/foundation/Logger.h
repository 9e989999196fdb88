#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace foundation {

// The one logger. Messages are plain text, never format strings. The
// module's console lines ("<Class>: deinit", step traces) go to standard
// output with their exact text; tokens, codes and personal numbers are never
// handed to it.
class Logger {
public:
    enum class Level { debug, info, warning, error };

    using Sink = std::function<void(Level, std::string_view)>;

    static Logger& shared();

    void log(Level level, std::string_view message);
    void debug(std::string_view message) { log(Level::debug, message); }
    void info(std::string_view message) { log(Level::info, message); }
    void warning(std::string_view message) { log(Level::warning, message); }
    void error(std::string_view message) { log(Level::error, message); }

    // Messages below this level are dropped (default: debug, everything).
    void setMinimumLevel(Level level);
    Level minimumLevel() const;

    // Replaces the output (default: one line per message on stdout). Tests
    // capture lines with it; pass nullptr to restore the default.
    void setSink(Sink sink);

private:
    Logger() = default;
    mutable std::mutex mutex_;
    Sink sink_;
    Level minimum_ = Level::debug;
};

// Shorthand: foundation::log("text") at info level.
inline void log(std::string_view message) {
    Logger::shared().info(message);
}

}  // namespace foundation
