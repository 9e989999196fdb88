/*
 * Turns the kind of a document capture step into text spelled the same as its enumerator, through
 * a switch with one case per kind and no default, so that a compiler with switch warnings can
 * point out a kind added without a name.
 */
#include "Manager/Navigation/Flow/OCRStep.h"

namespace qev {

// The document type key is left out: steps for "jumin" and "driver" can both give
// "OcrTakeFirstRequired".
std::string OCRStep::caseName() const {
    switch (kind_) {
        case Kind::OcrTakeFirstRequired:
            return "OcrTakeFirstRequired";
        case Kind::OcrTakeAgainRequired:
            return "OcrTakeAgainRequired";
        case Kind::customerService:
            return "customerService";
        case Kind::parentScreen:
            return "parentScreen";
        case Kind::dismiss:
            return "dismiss";
        case Kind::OcrSelectRequired:
            return "OcrSelectRequired";
        case Kind::OcrCheckJuminRequired:
            return "OcrCheckJuminRequired";
        case Kind::OcrCheckDriverRequired:
            return "OcrCheckDriverRequired";
        case Kind::OcrCheckForiegnRequired:
            return "OcrCheckForiegnRequired";
        case Kind::OcrAnouncePopup:
            return "OcrAnouncePopup";
        case Kind::OcrCheckPassKoRequired:
            return "OcrCheckPassKoRequired";
        case Kind::OcrCheckPassFnRequired:
            return "OcrCheckPassFnRequired";
    }
    // Reached only when kind_ holds a value outside the enumerators.
    return "unknown";
}

}  // namespace qev
