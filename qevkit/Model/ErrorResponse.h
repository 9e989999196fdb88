#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "Model/Map.h"

namespace qev {

// The server's error envelope:
//   {"data": "...", "error": {"status": 400, "name": "...", "message": "...", "details": {...}}}
// "data" may be absent; "error" and its "status" are required. Keys not
// listed are ignored. Read only through the mapper; never written.
class ErrorResponse {
public:
    class Error {
    public:
        // Reads nothing from its object, so any JSON object gives the one
        // empty value.
        struct Details {
            Details() = default;
            explicit Details(const Map& /*map*/) {}
            friend bool operator==(const Details&, const Details&) = default;
        };

        explicit Error(std::int64_t status, std::optional<std::string> name = std::nullopt,
                       std::optional<std::string> message = std::nullopt,
                       std::optional<Details> details = std::nullopt);
        // "status" required integer; "name", "message" optional strings;
        // "details" optional object. Throws MapError on the first failure.
        explicit Error(const Map& map);

        std::int64_t status;
        std::optional<std::string> name;
        std::optional<std::string> message;
        std::optional<Details> details;

        friend bool operator==(const Error&, const Error&) = default;
    };

    ErrorResponse(std::optional<std::string> data, Error error);
    // "data" optional string, then "error" required object. Throws MapError
    // on the first failure, also one inside "error".
    explicit ErrorResponse(const Map& map);

    const std::optional<std::string>& data() const { return data_; }
    const Error& error() const { return error_; }

    friend bool operator==(const ErrorResponse&, const ErrorResponse&) = default;

private:
    std::optional<std::string> data_;
    Error error_;
};

// The acknowledgement {"ok": true}. Read through the mapper ("ok" required
// Boolean, MapError otherwise) or decoded from JSON (DecodingError when
// "ok" is missing or not a Boolean); encodes as {"ok": <value>}.
class OK {
public:
    explicit OK(bool ok = false) : ok_(ok) {}
    explicit OK(const Map& map);

    bool ok() const { return ok_; }

    friend bool operator==(const OK&, const OK&) = default;

private:
    bool ok_;
};

void to_json(nlohmann::json& json, const OK& ok);
void from_json(const nlohmann::json& json, OK& ok);

}  // namespace qev
