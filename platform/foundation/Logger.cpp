/*
 * Writes messages to a sink or to standard output under one lock, so lines from different threads
 * do not mix.
 */
#include "foundation/Logger.h"

#include <cstdio>

namespace foundation {

Logger& Logger::shared() {
    static auto* instance = new Logger();
    return *instance;
}

void Logger::log(Level level, std::string_view message) {
    std::lock_guard lock(mutex_);
    if (level < minimum_) return;
    if (sink_) {
        // Runs with the lock held: a sink that calls the logger again would deadlock.
        sink_(level, message);
        return;
    }
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so output is not left in the buffer.
    std::fflush(stdout);
}

void Logger::setMinimumLevel(Level level) {
    std::lock_guard lock(mutex_);
    minimum_ = level;
}

Logger::Level Logger::minimumLevel() const {
    std::lock_guard lock(mutex_);
    return minimum_;
}

void Logger::setSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

}  // namespace foundation
