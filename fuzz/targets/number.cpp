// Number formatting: any value of any kind, through every formatter, in a
// few locales with different digits, separators and directions.
#include <cstdint>
#include <cstring>

#include "Harness.h"
#include "Util/Format/NumberFormat.h"
#include "Util/Format/NumberFormatter.h"
#include "Util/Format/NumberValue.h"
#include "foundation/Locale.h"

namespace {

// Copies the bytes rather than casting the pointer, since the data may not be aligned for T.
// Missing bytes stay zero because the value starts zeroed: for an int32_t, the two bytes 01 02
// give 513 on a little-endian machine.
template <class T>
T readValue(const std::uint8_t* data, std::size_t size) {
    T value{};
    std::memcpy(&value, data, std::min(size, sizeof(T)));
    return value;
}

qev::NumberValue numberValue(std::uint8_t kind, const std::uint8_t* data, std::size_t size) {
    // The remainder gives every byte a kind: 17 gives 8, which goes to the default and reads a
    // double.
    switch (kind % 9) {
        case 0:
            return qev::NumberValue(size > 0 && data[0] % 2 == 1);
        case 1:
            return qev::NumberValue(readValue<std::int16_t>(data, size));
        case 2:
            return qev::NumberValue(readValue<std::int32_t>(data, size));
        case 3:
            return qev::NumberValue(readValue<std::int64_t>(data, size));
        case 4:
            return qev::NumberValue(readValue<std::uint16_t>(data, size));
        case 5:
            return qev::NumberValue(readValue<std::uint32_t>(data, size));
        case 6:
            return qev::NumberValue(readValue<std::uint64_t>(data, size));
        case 7:
            // Any bit pattern can come out of this copy, NaN and the infinities included.
            return qev::NumberValue(readValue<float>(data, size));
        default:
            return qev::NumberValue(readValue<double>(data, size));
    }
}

}  // namespace

QEV_FUZZ_HARNESS(number) {
    // The first two bytes choose the kind and the locale. An input of exactly two bytes still
    // runs, with a value of zero or false.
    if (size < 2) return;
    static const foundation::Locale locales[] = {foundation::Locale("ko_KR"), foundation::Locale("en_US"),
                                                 foundation::Locale("ar_EG"), foundation::Locale("de_CH"),
                                                 foundation::Locale("hi_IN")};
    const qev::NumberValue value = numberValue(data[0], data + 2, size - 2);
    // With five locales, a byte of 7 picks index 2, the Arabic one.
    const foundation::Locale& locale = locales[data[1] % std::size(locales)];
    auto& service = qev::NumberFormat::sharedInstance();
    for (const auto& decimals : qev::Decimals::allCases()) service.format(value, decimals, locale);
    for (const auto* general : {&qev::General::ordinal, &qev::General::spellOut, &qev::General::distance}) {
        service.format(value, *general, locale);
        service.format(value, *general);
    }
    for (const auto* mass : {&qev::Mass::generic, &qev::Mass::person}) service.format(value, *mass);
}
