/*
 * Defines the value that drives phone verification: a kind plus the payload that kind needs. Steps
 * are made through the static factories, which set the kind and fill in only the matching payload,
 * while the other optionals stay empty. PhoneAuthFlow switches on kind() and then reads the
 * payload, so a factory and its accessor have to change together.
 */
#pragma once

#include <optional>
#include <string>

#include "Define/KAgreement.h"
#include "Define/KCarrier.h"

namespace qev {

// The steps of phone verification. Its stepper starts with
// `inputPersonalInfo`. Values have no equality.
class PhoneAuthStep {
public:
    // A new kind needs a factory below, a name in caseName and a case in
    // PhoneAuthFlow::navigateTo.
    enum class Kind {
        terms,
        inputAuthCode,
        previousScreen,
        customerService,
        inputPersonalInfo,
        serviceAgreement,
        selectCarrier,
        done,
        terminate,
        selectLanguage,
        agreementDocument,
        parentScreen,
        dismiss,
    };

    // What the SMS-code screen receives.
    struct AuthCode {
        // The first four fields are all strings and inputAuthCode fills them by position, so
        // swapping two of them here would still compile and mix up the values.
        std::string name;
        std::string rrnNumber;
        std::string sexNumber;
        std::string phoneNumber;
        // Applies only to an AuthCode built without a carrier; inputAuthCode passes one
        // explicitly.
        K::Carrier carrier = K::Carrier::KT;
    };

    static PhoneAuthStep terms(K::Agreement withAgreement) {
        PhoneAuthStep s(Kind::terms);
        s.agreement_ = withAgreement;
        return s;
    }
    static PhoneAuthStep inputAuthCode(std::string name, std::string rrnNumber, std::string sexNumber,
                                       std::string phoneNumber, K::Carrier carrier) {
        PhoneAuthStep s(Kind::inputAuthCode);
        s.authCode_ =
            AuthCode{std::move(name), std::move(rrnNumber), std::move(sexNumber), std::move(phoneNumber), carrier};
        return s;
    }
    // No argument means a count of 1, while an explicit nullopt is kept as "no count". So
    // previousScreen() gives step() == 1, previousScreen(3) gives 3, and
    // previousScreen(std::nullopt) gives an empty optional.
    static PhoneAuthStep previousScreen(std::optional<int> step = 1) {
        PhoneAuthStep s(Kind::previousScreen);
        s.step_ = step;
        return s;
    }
    static PhoneAuthStep customerService() { return PhoneAuthStep(Kind::customerService); }
    static PhoneAuthStep inputPersonalInfo() { return PhoneAuthStep(Kind::inputPersonalInfo); }
    static PhoneAuthStep serviceAgreement() { return PhoneAuthStep(Kind::serviceAgreement); }
    static PhoneAuthStep selectCarrier() { return PhoneAuthStep(Kind::selectCarrier); }
    static PhoneAuthStep done() { return PhoneAuthStep(Kind::done); }
    static PhoneAuthStep terminate() { return PhoneAuthStep(Kind::terminate); }
    static PhoneAuthStep selectLanguage() { return PhoneAuthStep(Kind::selectLanguage); }
    static PhoneAuthStep agreementDocument() { return PhoneAuthStep(Kind::agreementDocument); }
    static PhoneAuthStep parentScreen() { return PhoneAuthStep(Kind::parentScreen); }
    static PhoneAuthStep dismiss() { return PhoneAuthStep(Kind::dismiss); }

    Kind kind() const { return kind_; }
    // The payload of terms.
    const std::optional<K::Agreement>& agreement() const { return agreement_; }
    // The payload of inputAuthCode.
    const std::optional<AuthCode>& authCode() const { return authCode_; }
    // The count of previousScreen.
    std::optional<int> step() const { return step_; }
    // The case name only: the payloads hold personal data and are never
    // printed.
    std::string caseName() const;

private:
    // Private, so that code outside the class cannot make a terms or inputAuthCode step that lacks
    // its payload.
    explicit PhoneAuthStep(Kind kind) : kind_(kind) {}

    Kind kind_;
    // At most one of these three optionals is set, and kind_ decides which.
    std::optional<K::Agreement> agreement_;
    std::optional<AuthCode> authCode_;
    std::optional<int> step_;
};

}  // namespace qev
