#pragma once

#include <optional>

#include "Define/Environment.h"

namespace qev {

// The server environment the host chose: its Info.plist key "Configuration",
// "staging" or "production" exactly. A missing key, a value that is not text,
// any other text (other capitalisation, surrounding blanks) means production;
// that is no error and nothing is reported.
//
// A value made with `Configuration()` resolves on the first read of
// `environment()` and keeps the result; later reads do not look at the
// Info.plist again. A preset or assigned environment is returned as it is.
class Configuration {
public:
    Configuration() = default;
    explicit Configuration(Environment environment) : environment_(environment) {}

    Environment environment() const;
    void setEnvironment(Environment environment) { environment_ = environment; }

    // The Info.plist key.
    static constexpr const char* infoDictionaryKey = "Configuration";

private:
    mutable std::optional<Environment> environment_;
};

}  // namespace qev
