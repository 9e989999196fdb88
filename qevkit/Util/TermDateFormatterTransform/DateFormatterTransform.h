#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "foundation/Date.h"
#include "foundation/DateFormatter.h"

namespace qev {

// A JSON transform between dates and their text in one date formatter's
// pattern, for models read with the mapper.
class DateFormatterTransform {
public:
    // Throws std::invalid_argument for no formatter.
    explicit DateFormatterTransform(std::shared_ptr<foundation::DateFormatter> dateFormatter);
    virtual ~DateFormatterTransform() = default;
    DateFormatterTransform(const DateFormatterTransform&) = delete;
    DateFormatterTransform& operator=(const DateFormatterTransform&) = delete;

    // A JSON text the pattern covers gives its date; anything else (another
    // JSON type, other text) gives none.
    std::optional<foundation::Date> transformFromJSON(const nlohmann::json& value) const;
    // A date gives its text; none gives none.
    virtual std::optional<std::string> transformToJSON(const std::optional<foundation::Date>& value) const;

    // The formatter, made on first use where a subclass makes it (what the
    // maker throws reaches the caller, and the next use tries again). Safe
    // on any thread.
    const std::shared_ptr<foundation::DateFormatter>& dateFormatter() const;

protected:
    // For a subclass that writes its text without a formatter where it can:
    // making one loads the date formatting's code and data, a few megabytes
    // the first time in a process.
    explicit DateFormatterTransform(std::function<std::shared_ptr<foundation::DateFormatter>()> makeFormatter);

private:
    std::function<std::shared_ptr<foundation::DateFormatter>()> makeFormatter_;
    mutable std::mutex making_;
    mutable std::shared_ptr<foundation::DateFormatter> dateFormatter_;
};

}  // namespace qev
