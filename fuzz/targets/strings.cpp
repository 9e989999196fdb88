// `.strings` tables: the text, UTF-16 and compiled (property-list) forms.
#include "Harness.h"
#include "foundation/Error.h"
#include "foundation/StringsFile.h"

QEV_FUZZ_HARNESS(strings) {
    try {
        foundation::StringsFile::parse(fuzz::text(data, size));
    } catch (const foundation::Error&) {
        // A malformed table is refused as a whole.
    }
}
