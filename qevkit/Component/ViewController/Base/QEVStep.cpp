/*
 * Keeps one table that pairs each step kind with its name; the case list and the name lookup both
 * read it. The lookup uses the enum's numeric value as the row index.
 */
#include "Component/ViewController/Base/QEVStep.h"

#include <array>
#include <cstddef>
#include <utility>

namespace qev {

namespace {

struct QEVStepCase {
    QEVStep::Kind kind;
    const char* name;
};

// Rows must stay in the enum's order: bankAuthIsRequired has value 3 and so sits in row 3. A new
// kind needs a row at its own position and a larger array size.
constexpr std::array<QEVStepCase, 21> qevStepCases{{
    {QEVStep::Kind::previousScreen, "previousScreen"},
    {QEVStep::Kind::splash, "splash"},
    {QEVStep::Kind::phoneAuthIsRequired, "phoneAuthIsRequired"},
    {QEVStep::Kind::bankAuthIsRequired, "bankAuthIsRequired"},
    {QEVStep::Kind::ARSAuthIsRequired, "ARSAuthIsRequired"},
    {QEVStep::Kind::existingCustomerInstructions, "existingCustomerInstructions"},
    {QEVStep::Kind::selectLanguage, "selectLanguage"},
    {QEVStep::Kind::customerService, "customerService"},
    {QEVStep::Kind::setting, "setting"},
    {QEVStep::Kind::transfer, "transfer"},
    {QEVStep::Kind::accessTokenIsRequired, "accessTokenIsRequired"},
    {QEVStep::Kind::signupIsRequired, "signupIsRequired"},
    {QEVStep::Kind::serviceAgreementIsRequired, "serviceAgreementIsRequired"},
    {QEVStep::Kind::logout, "logout"},
    {QEVStep::Kind::none, "none"},
    {QEVStep::Kind::parentScreen, "parentScreen"},
    {QEVStep::Kind::dismiss, "dismiss"},
    {QEVStep::Kind::terminate, "terminate"},
    {QEVStep::Kind::eddPurposeIsRequired, "eddPurposeIsRequired"},
    {QEVStep::Kind::InputAddInfoIsRequired, "InputAddInfoIsRequired"},
    {QEVStep::Kind::OcrSelectRequired, "OcrSelectRequired"},
}};

}  // namespace

// A count given with another kind is dropped: QEVStep(Kind::splash, 2) has an empty step().
QEVStep::QEVStep(Kind kind, std::optional<int> step)
    : kind_(kind), step_(kind == Kind::previousScreen ? std::move(step) : std::nullopt) {}

const std::vector<QEVStep::Kind>& QEVStep::allCases() {
    static const std::vector<Kind> cases = [] {
        std::vector<Kind> all;
        for (const auto& c : qevStepCases) all.push_back(c.kind);
        return all;
    }();
    return cases;
}

std::string QEVStep::caseName() const {
    // Unqualified, the name would find this member, which takes no argument.
    return qev::caseName(kind_);
}

std::string caseName(QEVStep::Kind kind) {
    // A value outside the table, such as 21, gives "unknown"; a negative one wraps to a huge index
    // and does the same.
    const auto index = static_cast<std::size_t>(kind);
    return index < qevStepCases.size() ? qevStepCases[index].name : "unknown";
}

}  // namespace qev
