/*
 * Turns the settings journey's enum values into text: the Korean title of the verification sheet,
 * and plain names for modes and steps.
 */
#include "Manager/Navigation/Flow/SettingStep.h"

namespace qev {

std::string title(AskToLaterOrPhoneAuthMode mode) {
    switch (mode) {
        case AskToLaterOrPhoneAuthMode::myInfo:
            return "이름이나 휴대폰번호를 변경하려면\n휴대폰 인증이 필요해요";
        case AskToLaterOrPhoneAuthMode::passcode:
            return "비밀번호를 변경하려면\n휴대폰 인증이 필요해요";
    }
    // Reached only by a value outside the enumerators; such a mode gives an empty title.
    return {};
}

std::string caseName(AskToLaterOrPhoneAuthMode mode) {
    // Everything but myInfo reads as "passcode", so a third mode would need its own arm here as
    // well as in title().
    return mode == AskToLaterOrPhoneAuthMode::myInfo ? "myInfo" : "passcode";
}

std::string SettingStep::caseName() const {
    switch (kind_) {
        case Kind::askToLaterOrPhoneAuth:
            return "askToLaterOrPhoneAuth";
        case Kind::previousScreen:
            return "previousScreen";
        case Kind::main:
            return "main";
        case Kind::isRequiredPhoneAuth:
            return "isRequiredPhoneAuth";
        case Kind::isRequiredIdentificationAuth:
            return "isRequiredIdentificationAuth";
        case Kind::selectLanguage:
            return "selectLanguage";
        case Kind::parentScreen:
            return "parentScreen";
        case Kind::terminate:
            return "terminate";
        case Kind::dismiss:
            return "dismiss";
    }
    // Each enumerator returns above, so a new Kind without a case would be named "unknown".
    return "unknown";
}

}  // namespace qev
