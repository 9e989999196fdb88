/*
 * Writes a stream error that had no handler to the shared log.
 */
#include "rx/Observer.h"

#include "foundation/Logger.h"

namespace rx::detail {

void reportUnhandledError(const Error& error) {
    foundation::Logger::shared().error("rx: unhandled error: " + errorMessage(error));
}

}  // namespace rx::detail
