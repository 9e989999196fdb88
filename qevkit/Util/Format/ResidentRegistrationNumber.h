#pragma once

#include <optional>
#include <string>

namespace qev {

// A Korean resident registration number as written: six birth-date
// characters YYMMDD, one separator, then the back digits. The seventh digit
// (character offset 7) decides the century, the gender and the foreigner
// flag. Nothing is validated (no check digit, no calendar): unreadable
// parts give absent results, and isForeigner gives false.
//
// Immutable; every property is worked out from the text on each read.
class ResidentRegistrationNumber {
public:
    enum class Gender { male, female };

    explicit ResidentRegistrationNumber(std::string number) : number_(std::move(number)) {}

    const std::string& number() const { return number_; }

    // "<century><YY>-<MM>-<DD>", or absent when the month or day cannot be
    // read or the seventh digit is not 0 to 9.
    std::optional<std::string> birthDate() const;
    std::optional<Gender> gender() const;
    bool isForeigner() const;
    // "<birth date> <남성|여성> <외국인|내국인>", or absent with the birth date.
    std::optional<std::string> compositeString() const;

    friend bool operator==(const ResidentRegistrationNumber&, const ResidentRegistrationNumber&) = default;

private:
    std::optional<std::string> seventhDigit() const;

    std::string number_;
};

// "남성" or "여성".
std::string title(ResidentRegistrationNumber::Gender gender);

}  // namespace qev
