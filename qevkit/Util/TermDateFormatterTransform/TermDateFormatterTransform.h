#pragma once

#include "Util/TermDateFormatterTransform/DateFormatterTransform.h"
#include "foundation/TimeZone.h"

namespace qev {

// The dates of agreement and FAQ items as Korean long dates,
// "yyyy년 MM월 dd일" (2024년 03월 05일), in the device's time zone of the
// moment the transform is made.
//
// Always the Gregorian calendar with Western digits, whatever the device's
// calendar and locale: the text is a fixed format, not a localised one, the
// same in every language.
class TermDateFormatterTransform : public DateFormatterTransform {
public:
    TermDateFormatterTransform();

    // Written from the day's numbers, without the formatter (which is made
    // only to read text, or for a day outside the years 1583 to 9999, where
    // the formatter's calendar is not the one written here): the same text,
    // without loading the date formatting's code and data, a few megabytes
    // that the first screen showing a date would otherwise take.
    std::optional<std::string> transformToJSON(const std::optional<foundation::Date>& value) const override;

private:
    explicit TermDateFormatterTransform(foundation::TimeZone zone);

    foundation::TimeZone zone_;
};

}  // namespace qev
