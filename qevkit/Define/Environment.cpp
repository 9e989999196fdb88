/*
 * Converts environments to and from their names and picks the API root of each. The switches list
 * both enumerators and fall back to production after them.
 */
#include "Define/Environment.h"

#include "Define/K.h"

namespace qev {

std::string rawValue(Environment environment) {
    switch (environment) {
        case Environment::staging:
            return "staging";
        case Environment::production:
            return "production";
    }
    // Only a value outside the enumerators gets here; without this return the function would run
    // off its end, which is undefined behaviour.
    return "production";
}

std::optional<Environment> Environment_fromRawValue(std::string_view rawValue) {
    if (rawValue == "staging") return Environment::staging;
    if (rawValue == "production") return Environment::production;
    return std::nullopt;
}

std::vector<Environment> Environment_allCases() {
    return {Environment::staging, Environment::production};
}

std::string baseURL(Environment environment) {
    switch (environment) {
        case Environment::staging:
            return K::StagingServer::baseURL();
        case Environment::production:
            return K::ProductionServer::baseURL();
    }
    return K::ProductionServer::baseURL();
}

}  // namespace qev
