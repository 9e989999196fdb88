/*
 * Collects harnesses by name as their static registrations run, and aborts the process when a
 * checked property breaks.
 */
#include "Harness.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "foundation/Logger.h"

namespace fuzz {

namespace {

// Built on first call, so static registrations in other source files can run in any order.
std::map<std::string, Harness>& registry() {
    static std::map<std::string, Harness> harnesses;
    return harnesses;
}

}  // namespace

const std::map<std::string, Harness>& harnesses() {
    return registry();
}

HarnessRegistration::HarnessRegistration(const char* name, Harness harness) {
    // A repeated name replaces the earlier harness.
    registry()[name] = harness;
}

void silenceLogger() {
    // The sink is set once, however many inputs call this.
    static const bool silenced = [] {
        foundation::Logger::shared().setSink([](foundation::Logger::Level, std::string_view) {});
        return true;
    }();
    (void)silenced;
}

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
