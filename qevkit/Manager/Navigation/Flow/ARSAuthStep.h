#pragma once

#include <optional>
#include <string>

namespace qev {

// The steps of call (ARS) verification. Its stepper starts with
// `recieveCall` carrying sample values. Values have no equality.
class ARSAuthStep {
public:
    enum class Kind {
        recieveCall,
        authViaCall,
        previousScreen,
        selectLanguage,
        customerService,
        parentScreen,
        dismiss
    };

    static ARSAuthStep recieveCall(std::string name, std::string phoneNumber) {
        ARSAuthStep s(Kind::recieveCall);
        s.name_ = std::move(name);
        s.phoneNumber_ = std::move(phoneNumber);
        return s;
    }
    static ARSAuthStep authViaCall(std::string authNumber) {
        ARSAuthStep s(Kind::authViaCall);
        s.authNumber_ = std::move(authNumber);
        return s;
    }
    static ARSAuthStep previousScreen(std::optional<int> step = 1) {
        ARSAuthStep s(Kind::previousScreen);
        s.step_ = step;
        return s;
    }
    static ARSAuthStep selectLanguage() { return ARSAuthStep(Kind::selectLanguage); }
    static ARSAuthStep customerService() { return ARSAuthStep(Kind::customerService); }
    static ARSAuthStep parentScreen() { return ARSAuthStep(Kind::parentScreen); }
    static ARSAuthStep dismiss() { return ARSAuthStep(Kind::dismiss); }

    Kind kind() const { return kind_; }
    // The payloads of recieveCall and authViaCall (empty for other cases).
    const std::string& name() const { return name_; }
    const std::string& phoneNumber() const { return phoneNumber_; }
    const std::string& authNumber() const { return authNumber_; }
    // The count of previousScreen.
    std::optional<int> step() const { return step_; }
    // The case name only; payloads are never printed.
    std::string caseName() const;

private:
    explicit ARSAuthStep(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::string name_;
    std::string phoneNumber_;
    std::string authNumber_;
    std::optional<int> step_;
};

}  // namespace qev
