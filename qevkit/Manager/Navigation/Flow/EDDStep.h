/*
 * Defines a small value that names one move in the enhanced-due-diligence journey, which EDDFlow
 * switches on, with a hash for unordered containers.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace qev {

// The steps of enhanced due diligence. Its stepper starts with `purposeSelect`. No payloads;
// two values are equal when they are the same case, and hash by case.
class EDDStep {
public:
    enum class Kind {
        customerService,
        parentScreen,
        dismiss,
        purposeSelect,
        sourceSelect,
        successToSignup,
        isNotAvalableToUseService,
        isProcessing,
        terminate
    };

    // Code outside the class gets a fresh value only from these factories, since the constructor
    // taking a Kind is private and there is no default constructor.
    static EDDStep customerService() { return EDDStep(Kind::customerService); }
    static EDDStep parentScreen() { return EDDStep(Kind::parentScreen); }
    static EDDStep dismiss() { return EDDStep(Kind::dismiss); }
    static EDDStep purposeSelect() { return EDDStep(Kind::purposeSelect); }
    static EDDStep sourceSelect() { return EDDStep(Kind::sourceSelect); }
    static EDDStep successToSignup() { return EDDStep(Kind::successToSignup); }
    static EDDStep isNotAvalableToUseService() { return EDDStep(Kind::isNotAvalableToUseService); }
    static EDDStep isProcessing() { return EDDStep(Kind::isProcessing); }
    static EDDStep terminate() { return EDDStep(Kind::terminate); }

    Kind kind() const { return kind_; }
    std::string caseName() const;

    friend bool operator==(const EDDStep& a, const EDDStep& b) { return a.kind_ == b.kind_; }

private:
    explicit EDDStep(Kind kind) : kind_(kind) {}

    Kind kind_;
};

}  // namespace qev

template <>
struct std::hash<qev::EDDStep> {
    std::size_t operator()(const qev::EDDStep& s) const noexcept {
        // Reads the same single field as operator==, so equal steps hash alike. Hashing anything
        // that operator== ignores would let equal steps land in different buckets.
        return std::hash<int>()(static_cast<int>(s.kind()));
    }
};
