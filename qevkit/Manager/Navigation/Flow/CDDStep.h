/*
 * Defines a small value that names one move in the customer-due-diligence journey, with a hash
 * that lets it key unordered containers.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace qev {

// The steps of customer due diligence. Its stepper starts with `InputAddInfoIsRequest`. No payloads;
// two values are equal when they are the same case, and hash by case.
class CDDStep {
public:
    enum class Kind {
        customerService,
        parentScreen,
        dismiss,
        InputAddInfoIsRequest,
        ShowAnouncePopup,
        ShowNationPopup,
        ShowJobPopup,
        ShowAddrSelect,
        ShowAddrDetailInput
    };

    // Code outside the class gets a fresh value only from these factories, since the constructor
    // taking a Kind is private and there is no default constructor.
    static CDDStep customerService() { return CDDStep(Kind::customerService); }
    static CDDStep parentScreen() { return CDDStep(Kind::parentScreen); }
    static CDDStep dismiss() { return CDDStep(Kind::dismiss); }
    static CDDStep InputAddInfoIsRequest() { return CDDStep(Kind::InputAddInfoIsRequest); }
    static CDDStep ShowAnouncePopup() { return CDDStep(Kind::ShowAnouncePopup); }
    static CDDStep ShowNationPopup() { return CDDStep(Kind::ShowNationPopup); }
    static CDDStep ShowJobPopup() { return CDDStep(Kind::ShowJobPopup); }
    static CDDStep ShowAddrSelect() { return CDDStep(Kind::ShowAddrSelect); }
    static CDDStep ShowAddrDetailInput() { return CDDStep(Kind::ShowAddrDetailInput); }

    Kind kind() const { return kind_; }
    std::string caseName() const;

    friend bool operator==(const CDDStep& a, const CDDStep& b) { return a.kind_ == b.kind_; }

private:
    explicit CDDStep(Kind kind) : kind_(kind) {}

    Kind kind_;
};

}  // namespace qev

template <>
struct std::hash<qev::CDDStep> {
    std::size_t operator()(const qev::CDDStep& s) const noexcept {
        // Equal steps hold the same kind and so get the same hash, as unordered containers
        // require. A hash that read more than operator== compares would break that.
        return std::hash<int>()(static_cast<int>(s.kind()));
    }
};
