// Localised format strings as a table might hold them, filled with one
// argument of every kind, with and without a locale.
#include <cstdint>
#include <optional>

#include "Harness.h"
#include "Util/StringFormat.h"
#include "foundation/Locale.h"

QEV_FUZZ_HARNESS(format) {
    fuzz::silenceLogger();
    static const qev::FormatArguments arguments{
        std::string("text"), std::int64_t{-42}, std::uint64_t{7}, 3.25, true, std::string("\xED\x95\x9C")};
    static const foundation::Locale korean("ko_KR");
    static const foundation::Locale arabic("ar_EG");
    const auto text = fuzz::text(data, size);
    qev::StringFormat::format(text, arguments);
    qev::StringFormat::format(text, arguments, korean);
    qev::StringFormat::format(text, arguments, arabic);
    qev::StringFormat::format(text, {});
}
