#include "Util/TermDateFormatterTransform/TermDateFormatterTransform.h"

#include <exception>

#include "foundation/Date.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

namespace qev {

namespace {

std::shared_ptr<foundation::DateFormatter> makeTermDateFormatter() {
    auto formatter = std::make_shared<foundation::DateFormatter>();
    // A fixed-format locale, so that a device set to, say, Arabic or Thai
    // digits still writes 2024, not its own numerals. Set before the
    // pattern, which makes the formatter: made in the device's locale first,
    // it would be made for nothing, and not from the one made ahead.
    formatter->setLocale(foundation::Locale("en_US_POSIX"));
    formatter->setTimeZone(foundation::TimeZone::current());
    formatter->setDateFormat("yyyy년 MM월 dd일");
    return formatter;
}

}  // namespace

TermDateFormatterTransform::TermDateFormatterTransform() : DateFormatterTransform(makeTermDateFormatter()) {}

void TermDateFormatterTransform::prepare() {
    try {
        (void)TermDateFormatterTransform().transformToJSON(foundation::Date{0});
    } catch (const std::exception&) {
        // Nothing made ahead: the screen makes its formatter, and reports
        // what fails, as it would have.
    }
}

}  // namespace qev
