/*
 * Gives each step of the remittance journey its plain name, matching the enumerator's spelling.
 */
#include "Manager/Navigation/Flow/TransferStep.h"

namespace qev {

std::string TransferStep::caseName() const {
    switch (kind_) {
        case Kind::previousScreen:
            return "previousScreen";
        case Kind::main:
            return "main";
        case Kind::guide:
            return "guide";
        case Kind::terminate:
            return "terminate";
        case Kind::selectLanguage:
            return "selectLanguage";
        case Kind::parentScreen:
            return "parentScreen";
        case Kind::dismiss:
            return "dismiss";
    }
    // Only a value outside Kind gets here, or a new enumerator added without a case.
    return "unknown";
}

}  // namespace qev
