/*
 * Gives each step of bank verification a fixed name that leaves out the bank and account number.
 */
#include "Manager/Navigation/Flow/BankAuthStep.h"

namespace qev {

std::string BankAuthStep::caseName() const {
    switch (kind_) {
        case Kind::inputAccountNumber:
            return "inputAccountNumber";
        case Kind::inputBankAuthNumber:
            return "inputBankAuthNumber";
        case Kind::previousScreen:
            return "previousScreen";
        case Kind::selectBank:
            return "selectBank";
        case Kind::parentScreen:
            return "parentScreen";
        case Kind::selectLanguage:
            return "selectLanguage";
        case Kind::dismiss:
            return "dismiss";
    }
    // Reached only by a kind outside the enumerators, as when an integer is cast to Kind.
    return "unknown";
}

}  // namespace qev
