#pragma once

#include <memory>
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
    explicit DateFormatterTransform(std::shared_ptr<foundation::DateFormatter> dateFormatter);
    virtual ~DateFormatterTransform() = default;

    // A JSON text the pattern covers gives its date; anything else (another
    // JSON type, other text) gives none.
    std::optional<foundation::Date> transformFromJSON(const nlohmann::json& value) const;
    // A date gives its text; none gives none.
    std::optional<std::string> transformToJSON(const std::optional<foundation::Date>& value) const;

    const std::shared_ptr<foundation::DateFormatter>& dateFormatter() const { return dateFormatter_; }

private:
    std::shared_ptr<foundation::DateFormatter> dateFormatter_;
};

}  // namespace qev
