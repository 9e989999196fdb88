#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "foundation/Value.h"

namespace foundation {

// An error as the platform reports it: a domain, a code and user info. It is
// also an exception, so a layer can throw it and a caller can catch it by
// type. The user-facing text comes from the user info's localized
// description, or a generic sentence naming the domain and code.
class Error : public std::exception {
public:
    static constexpr const char* localizedDescriptionKey = "NSLocalizedDescription";

    Error(std::string domain, std::int64_t code, Value::Dictionary userInfo = {});
    // Shorthand for an error whose user info holds only its description.
    Error(std::string domain, std::int64_t code, std::string localizedDescription);

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const Value::Dictionary& userInfo() const { return userInfo_; }

    // The user info's localized description when it is text, else
    // "The operation couldn’t be completed. (<domain> error <code>.)".
    const std::string& localizedDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string domain_;
    std::int64_t code_;
    Value::Dictionary userInfo_;
    std::string description_;
};

}  // namespace foundation
