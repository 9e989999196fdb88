/*
 * Turns a journey name from a script into the module step that opens it, and builds the stepper
 * that gives out that step as its initial one.
 */
#include "JourneyStepper.h"

#include <utility>

namespace host {

namespace {

// Each journey's root step, by the name scripts use.
std::optional<qev::QEVStep::Kind> hostJourneyKind(const std::string& name) {
    using Kind = qev::QEVStep::Kind;
    if (name == "phone") return Kind::phoneAuthIsRequired;
    if (name == "ars") return Kind::ARSAuthIsRequired;
    if (name == "bank") return Kind::bankAuthIsRequired;
    if (name == "capture") return Kind::OcrSelectRequired;
    if (name == "cdd") return Kind::InputAddInfoIsRequired;
    if (name == "edd") return Kind::eddPurposeIsRequired;
    // The match is exact and case-sensitive, so "Phone" ends here too; ScriptRunner reports the
    // empty result as a ScriptError.
    return std::nullopt;
}

}  // namespace

JourneyStepper::JourneyStepper(qev::QEVServices services, qev::QEVStep rootStep)
    : qev::QEVStepper(services), rootStep_(std::move(rootStep)) {}

std::optional<qev::QEVStep> hostJourneyRootStep(const std::string& name) {
    auto kind = hostJourneyKind(name);
    if (!kind) return std::nullopt;
    return qev::QEVStep(*kind);
}

}  // namespace host
