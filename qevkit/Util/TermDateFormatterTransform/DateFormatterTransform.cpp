/*
 * Converts JSON text to dates and back through one formatter, which is either handed in at
 * construction or built by a maker function the first time a conversion needs it. Both conversions
 * reach it through dateFormatter(), and both return early on input that needs no formatter, so
 * such input never triggers the making.
 */
#include "Util/TermDateFormatterTransform/DateFormatterTransform.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace qev {

DateFormatterTransform::DateFormatterTransform(std::shared_ptr<foundation::DateFormatter> dateFormatter)
    : dateFormatter_(std::move(dateFormatter)) {
    if (!dateFormatter_) throw std::invalid_argument("DateFormatterTransform: no date formatter");
}

DateFormatterTransform::DateFormatterTransform(
    std::function<std::shared_ptr<foundation::DateFormatter>()> makeFormatter)
    : makeFormatter_(std::move(makeFormatter)) {}

const std::shared_ptr<foundation::DateFormatter>& DateFormatterTransform::dateFormatter() const {
    // Held while the maker runs, so that threads racing on first use share one formatter. The
    // mutex is not recursive: a maker must not call dateFormatter() on the same object.
    std::lock_guard lock(making_);
    if (!dateFormatter_) {
        auto made = makeFormatter_ ? makeFormatter_() : nullptr;
        if (!made) throw std::invalid_argument("DateFormatterTransform: no date formatter");
        dateFormatter_ = std::move(made);
    }
    // Set once and never changed after: the reference outlives the lock.
    return dateFormatter_;
}

std::optional<foundation::Date> DateFormatterTransform::transformFromJSON(const nlohmann::json& value) const {
    if (!value.is_string()) return std::nullopt;
    return dateFormatter()->date(value.get_ref<const std::string&>());
}

std::optional<std::string> DateFormatterTransform::transformToJSON(const std::optional<foundation::Date>& value) const {
    if (!value) return std::nullopt;
    return dateFormatter()->string(*value);
}

}  // namespace qev
