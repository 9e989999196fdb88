/*
 * Gives each step of call verification a fixed name that leaves out its payload.
 */
#include "Manager/Navigation/Flow/ARSAuthStep.h"

namespace qev {

std::string ARSAuthStep::caseName() const {
    switch (kind_) {
        case Kind::recieveCall:
            return "recieveCall";
        case Kind::authViaCall:
            return "authViaCall";
        case Kind::previousScreen:
            return "previousScreen";
        case Kind::selectLanguage:
            return "selectLanguage";
        case Kind::customerService:
            return "customerService";
        case Kind::parentScreen:
            return "parentScreen";
        case Kind::dismiss:
            return "dismiss";
    }
    // Reached only by a kind outside the enumerators; with no default above, compilers can warn
    // about an unhandled new case.
    return "unknown";
}

}  // namespace qev
