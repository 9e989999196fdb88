/*
 * Turns a step of enhanced due diligence into text spelled exactly as its enumerator;
 * EDDFlow::navigateTo puts it in its log line.
 */
#include "Manager/Navigation/Flow/EDDStep.h"

namespace qev {

std::string EDDStep::caseName() const {
    switch (kind_) {
        case Kind::customerService:
            return "customerService";
        case Kind::parentScreen:
            return "parentScreen";
        case Kind::dismiss:
            return "dismiss";
        case Kind::purposeSelect:
            return "purposeSelect";
        case Kind::sourceSelect:
            return "sourceSelect";
        case Kind::successToSignup:
            return "successToSignup";
        case Kind::isNotAvalableToUseService:
            return "isNotAvalableToUseService";
        case Kind::isProcessing:
            return "isProcessing";
        case Kind::terminate:
            return "terminate";
    }
    // Reached only if kind_ holds a value outside the enumerators, because each case above
    // returns.
    return "unknown";
}

}  // namespace qev
