// Resident registration numbers as typed: every property of any text.
#include "Harness.h"
#include "Util/Format/ResidentRegistrationNumber.h"

QEV_FUZZ_HARNESS(resident) {
    const qev::ResidentRegistrationNumber number{std::string(fuzz::text(data, size))};
    number.birthDate();
    number.gender();
    number.isForeigner();
    number.compositeString();
}
