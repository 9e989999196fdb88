/*
 * Derives birth date, gender and foreigner flag from character positions in the number. The
 * seventh digit drives all three, and compositeString joins them into one line once the date can
 * be read.
 */
#include "Util/Format/ResidentRegistrationNumber.h"

#include <algorithm>
#include <initializer_list>

#include "foundation/Text.h"

namespace qev {

namespace {

// An absent digit matches no candidate, so short numbers fall through to the callers' fallback
// results.
bool residentNumberIsOneOf(const std::optional<std::string>& digit, std::initializer_list<const char*> candidates) {
    return digit && std::any_of(candidates.begin(), candidates.end(), [&](const char* c) { return *digit == c; });
}

}  // namespace

std::string title(ResidentRegistrationNumber::Gender gender) {
    return gender == ResidentRegistrationNumber::Gender::male ? "남성" : "여성";
}

std::optional<std::string> ResidentRegistrationNumber::seventhDigit() const {
    // The range is half-open and skips the separator at offset 6: in "900101-1234567" it yields
    // "1".
    return foundation::Text::substring(number_, 7, 8);
}

std::optional<std::string> ResidentRegistrationNumber::birthDate() const {
    auto digit = seventhDigit();
    std::size_t count = foundation::Text::characterCount(number_);
    // The end is clamped to the length because the result is dereferenced without a check.
    std::string year = *foundation::Text::substring(number_, 0, std::min<std::size_t>(2, count));
    auto month = foundation::Text::substring(number_, 2, 4);
    if (!month) return std::nullopt;
    auto day = foundation::Text::substring(number_, 4, 6);
    if (!day) return std::nullopt;
    std::string century;
    if (residentNumberIsOneOf(digit, {"9", "0"})) {
        century = "18";
    } else if (residentNumberIsOneOf(digit, {"1", "5", "2", "6"})) {
        century = "19";
    } else if (residentNumberIsOneOf(digit, {"3", "7", "4", "8"})) {
        century = "20";
    } else {
        return std::nullopt;
    }
    // For "900101-1234567" the digit 1 selects "19", giving "1990-01-01".
    return century + year + "-" + *month + "-" + *day;
}

std::optional<ResidentRegistrationNumber::Gender> ResidentRegistrationNumber::gender() const {
    auto digit = seventhDigit();
    if (residentNumberIsOneOf(digit, {"1", "3", "5", "7", "9"})) return Gender::male;
    if (residentNumberIsOneOf(digit, {"0", "2", "4", "6", "8"})) return Gender::female;
    return std::nullopt;
}

bool ResidentRegistrationNumber::isForeigner() const {
    return residentNumberIsOneOf(seventhDigit(), {"5", "6", "7", "8"});
}

std::optional<std::string> ResidentRegistrationNumber::compositeString() const {
    auto date = birthDate();
    if (!date) return std::nullopt;
    // gender() accepts the same ten digits as birthDate(), so a readable date comes with a gender;
    // keep both lists in step.
    auto sex = gender();
    if (!sex) return std::nullopt;
    return *date + " " + title(*sex) + " " + (isForeigner() ? "외국인" : "내국인");
}

}  // namespace qev
