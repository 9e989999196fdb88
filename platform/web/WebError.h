#pragma once

#include <cstdint>
#include <string>

#include "foundation/Error.h"

namespace web {

// The domain of every foundation::Error this layer reports.
inline constexpr const char* errorDomain = "web";

// Codes of the errors in `errorDomain`.
enum class ErrorCode : std::int64_t {
    // A navigation was stopped or replaced by a newer one before it ended.
    cancelled = -999,
    // The navigation-response policy cancelled the load.
    frameLoadInterrupted = 102,
    // Script evaluation: this web view runs no JavaScript.
    javaScriptNotSupported = 1,
    // A file load named something that is not a file URL or path.
    unsupportedURL = 2,
    // A file load's file is outside the folder it was allowed to read.
    fileOutsideReadAccess = 3,
    // A file load's file could not be read.
    fileNotReadable = 4,
    // The page is over the bounds the web view reads pages within
    // (HTMLBounds): too long, nested too deep or too costly to parse.
    documentTooLarge = 5,
};

inline foundation::Error makeError(ErrorCode code, const std::string& description) {
    return foundation::Error(errorDomain, static_cast<std::int64_t>(code), description);
}

}  // namespace web
