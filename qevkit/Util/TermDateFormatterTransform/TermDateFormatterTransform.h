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

    // Makes the formatter and writes one date with it, so that the formatters
    // made after it are copies of it: the first one in a process loads the
    // date formatting's code and data (a few milliseconds, most of it pages
    // touched for the first time), which a screen would otherwise wait for.
    // Safe on any thread; never throws.
    static void prepare();
};

}  // namespace qev
