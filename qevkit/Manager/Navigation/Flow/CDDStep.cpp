/*
 * Turns a step of customer due diligence into text spelled exactly as its enumerator, through a
 * switch that has no default.
 */
#include "Manager/Navigation/Flow/CDDStep.h"

namespace qev {

std::string CDDStep::caseName() const {
    switch (kind_) {
        case Kind::customerService:
            return "customerService";
        case Kind::parentScreen:
            return "parentScreen";
        case Kind::dismiss:
            return "dismiss";
        case Kind::InputAddInfoIsRequest:
            return "InputAddInfoIsRequest";
        case Kind::ShowAnouncePopup:
            return "ShowAnouncePopup";
        case Kind::ShowNationPopup:
            return "ShowNationPopup";
        case Kind::ShowJobPopup:
            return "ShowJobPopup";
        case Kind::ShowAddrSelect:
            return "ShowAddrSelect";
        case Kind::ShowAddrDetailInput:
            return "ShowAddrDetailInput";
    }
    // Reached only if kind_ holds a value outside the enumerators, because each case above
    // returns; a new enumerator needs its own case here.
    return "unknown";
}

}  // namespace qev
