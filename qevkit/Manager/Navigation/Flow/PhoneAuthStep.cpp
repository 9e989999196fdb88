/*
 * Names the kind of a phone verification step as text, with one case per enumerator and no
 * default, so that a compiler with switch warnings can report a kind that has no name yet.
 */
#include "Manager/Navigation/Flow/PhoneAuthStep.h"

namespace qev {

// Two terms steps with different agreements give the same text, "terms", so the result cannot tell
// payloads apart.
std::string PhoneAuthStep::caseName() const {
    switch (kind_) {
        case Kind::terms:
            return "terms";
        case Kind::inputAuthCode:
            return "inputAuthCode";
        case Kind::previousScreen:
            return "previousScreen";
        case Kind::customerService:
            return "customerService";
        case Kind::inputPersonalInfo:
            return "inputPersonalInfo";
        case Kind::serviceAgreement:
            return "serviceAgreement";
        case Kind::selectCarrier:
            return "selectCarrier";
        case Kind::done:
            return "done";
        case Kind::terminate:
            return "terminate";
        case Kind::selectLanguage:
            return "selectLanguage";
        case Kind::agreementDocument:
            return "agreementDocument";
        case Kind::parentScreen:
            return "parentScreen";
        case Kind::dismiss:
            return "dismiss";
    }
    // Reached only when kind_ holds a value outside the enumerators.
    return "unknown";
}

}  // namespace qev
