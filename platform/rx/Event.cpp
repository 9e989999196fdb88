/*
 * Gets at an exception's text by rethrowing the pointer and catching by type, since exception_ptr
 * offers no direct access.
 */
#include "rx/Event.h"

#include <stdexcept>

namespace rx {

std::string errorMessage(const Error& error) {
    if (!error) return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace rx
