#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qev {

// The navigation requests common to every journey. Screens and their shared
// parts emit them on the view model's `steps` relay (as a flow::Step); the
// root flow maps them to the feature flows, and each feature flow adapts the
// ones it knows into its own steps. A step no flow handles does nothing.
//
// `none` is an ordinary case (the root stepper's initial step): it travels
// like any other and is not the flow layer's flow::NoneStep. Only
// `previousScreen` carries a value, the number of screens to go back.
// Flows recognise a QEVStep with `step.as<QEVStep>()` and switch on `kind()`.
class QEVStep {
public:
    // In declaration order.
    enum class Kind {
        previousScreen,
        splash,
        phoneAuthIsRequired,
        bankAuthIsRequired,
        ARSAuthIsRequired,
        existingCustomerInstructions,
        selectLanguage,
        customerService,
        setting,
        transfer,
        accessTokenIsRequired,
        signupIsRequired,
        serviceAgreementIsRequired,
        logout,
        none,
        parentScreen,
        dismiss,
        terminate,
        eddPurposeIsRequired,
        InputAddInfoIsRequired,
        OcrSelectRequired,
    };
    static const std::vector<Kind>& allCases();

    static QEVStep previousScreen(std::optional<int> step = std::nullopt) {
        return QEVStep(Kind::previousScreen, step);
    }
    static QEVStep splash() { return QEVStep(Kind::splash); }
    static QEVStep phoneAuthIsRequired() { return QEVStep(Kind::phoneAuthIsRequired); }
    static QEVStep bankAuthIsRequired() { return QEVStep(Kind::bankAuthIsRequired); }
    static QEVStep ARSAuthIsRequired() { return QEVStep(Kind::ARSAuthIsRequired); }
    static QEVStep existingCustomerInstructions() { return QEVStep(Kind::existingCustomerInstructions); }
    static QEVStep selectLanguage() { return QEVStep(Kind::selectLanguage); }
    static QEVStep customerService() { return QEVStep(Kind::customerService); }
    static QEVStep setting() { return QEVStep(Kind::setting); }
    static QEVStep transfer() { return QEVStep(Kind::transfer); }
    static QEVStep accessTokenIsRequired() { return QEVStep(Kind::accessTokenIsRequired); }
    static QEVStep signupIsRequired() { return QEVStep(Kind::signupIsRequired); }
    static QEVStep serviceAgreementIsRequired() { return QEVStep(Kind::serviceAgreementIsRequired); }
    static QEVStep logout() { return QEVStep(Kind::logout); }
    static QEVStep none() { return QEVStep(Kind::none); }
    static QEVStep parentScreen() { return QEVStep(Kind::parentScreen); }
    static QEVStep dismiss() { return QEVStep(Kind::dismiss); }
    static QEVStep terminate() { return QEVStep(Kind::terminate); }
    static QEVStep eddPurposeIsRequired() { return QEVStep(Kind::eddPurposeIsRequired); }
    static QEVStep InputAddInfoIsRequired() { return QEVStep(Kind::InputAddInfoIsRequired); }
    static QEVStep OcrSelectRequired() { return QEVStep(Kind::OcrSelectRequired); }

    // Any case, without a value (previousScreen gets none).
    explicit QEVStep(Kind kind, std::optional<int> step = std::nullopt);

    Kind kind() const { return kind_; }
    // The value of previousScreen (absent for every other case).
    const std::optional<int>& step() const { return step_; }
    // The case name as written above ("previousScreen", "InputAddInfoIsRequired").
    std::string caseName() const;

private:
    Kind kind_;
    std::optional<int> step_;
};

// The case name of `kind`.
std::string caseName(QEVStep::Kind kind);

}  // namespace qev
