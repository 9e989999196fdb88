#include "Util/TermDateFormatterTransform/DateFormatterTransform.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace qev {

DateFormatterTransform::DateFormatterTransform(std::shared_ptr<foundation::DateFormatter> dateFormatter)
    : dateFormatter_(std::move(dateFormatter)) {
    if (!dateFormatter_) throw std::invalid_argument("DateFormatterTransform: no date formatter");
}

std::optional<foundation::Date> DateFormatterTransform::transformFromJSON(const nlohmann::json& value) const {
    if (!value.is_string()) return std::nullopt;
    return dateFormatter_->date(value.get_ref<const std::string&>());
}

std::optional<std::string> DateFormatterTransform::transformToJSON(const std::optional<foundation::Date>& value) const {
    if (!value) return std::nullopt;
    return dateFormatter_->string(*value);
}

}  // namespace qev
