#include "Util/TermDateFormatterTransform/TermDateFormatterTransform.h"

#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

namespace qev {

namespace {

std::shared_ptr<foundation::DateFormatter> makeTermDateFormatter() {
    auto formatter = std::make_shared<foundation::DateFormatter>();
    formatter->setDateFormat("yyyy년 MM월 dd일");
    formatter->setTimeZone(foundation::TimeZone::current());
    // A fixed-format locale, so that a device set to, say, Arabic or Thai
    // digits still writes 2024, not its own numerals.
    formatter->setLocale(foundation::Locale("en_US_POSIX"));
    return formatter;
}

}  // namespace

TermDateFormatterTransform::TermDateFormatterTransform() : DateFormatterTransform(makeTermDateFormatter()) {}

}  // namespace qev
