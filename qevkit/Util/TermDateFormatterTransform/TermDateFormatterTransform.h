#pragma once

#include "Util/TermDateFormatterTransform/DateFormatterTransform.h"

namespace qev {

// The dates of agreement and FAQ items as Korean long dates,
// "yyyy년 MM월 dd일" (2024년 03월 05일), in the device's time zone of the
// moment the transform is made.
//
// Always the Gregorian calendar with Western digits, whatever the device's
// calendar and locale: the text is a fixed format, not a localised one.
class TermDateFormatterTransform : public DateFormatterTransform {
public:
    TermDateFormatterTransform();
};

}  // namespace qev
