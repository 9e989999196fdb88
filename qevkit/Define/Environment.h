#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qev {

// The server environments. Which one the module serves comes from the host's
// Info.plist (see Configuration).
enum class Environment { staging, production };

// "staging" or "production".
std::string rawValue(Environment environment);
// Exact, case-sensitive match; anything else gives none.
std::optional<Environment> Environment_fromRawValue(std::string_view rawValue);
std::vector<Environment> Environment_allCases();

// The API root of the environment: "https://" + host + "/api", no trailing
// slash (K::StagingServer::baseURL(), K::ProductionServer::baseURL()).
std::string baseURL(Environment environment);

}  // namespace qev
