/*
 * Builds an error's text once, at construction, so what() can hand out a pointer into the error
 * itself.
 */
#include "foundation/Error.h"

#include <utility>

namespace foundation {

Error::Error(std::string domain, std::int64_t code, Value::Dictionary userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {
    auto it = userInfo_.find(localizedDescriptionKey);
    if (it != userInfo_.end() && it->second.stringValue()) {
        description_ = *it->second.stringValue();
    } else {
        // Reads the members, as the parameters are already moved from. Code 2 in
        // "foundation.FileIO" ends in "(foundation.FileIO error 2.)".
        description_ =
            "The operation couldn\u2019t be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
    }
}

Error::Error(std::string domain, std::int64_t code, std::string localizedDescription)
    : Error(std::move(domain), code,
            Value::Dictionary{{localizedDescriptionKey, Value(std::move(localizedDescription))}}) {}

}  // namespace foundation
