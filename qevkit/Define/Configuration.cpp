/*
 * Resolves the environment on the first read and caches it in a mutable member, which lets the
 * const getter store its result.
 */
#include "Define/Configuration.h"

#include "foundation/Bundle.h"

namespace qev {

Environment Configuration::environment() const {
    if (!environment_) {
        // Production stands unless the key exists, holds text and names an environment.
        Environment resolved = Environment::production;
        const auto bundle = foundation::Bundle::main();
        if (const foundation::Value* value = bundle->objectForInfoDictionaryKey(infoDictionaryKey)) {
            if (const std::string* text = value->stringValue()) {
                if (auto environment = Environment_fromRawValue(*text)) resolved = *environment;
            }
        }
        environment_ = resolved;
    }
    return *environment_;
}

}  // namespace qev
