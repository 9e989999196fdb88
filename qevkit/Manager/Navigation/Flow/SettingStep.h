#pragma once

#include <optional>
#include <string>

namespace qev {

// Why the settings screen asks to verify now or later; it chooses the
// sheet's two-line title.
enum class AskToLaterOrPhoneAuthMode { myInfo, passcode };

// "이름이나 휴대폰번호를 변경하려면\n휴대폰 인증이 필요해요" (myInfo) or
// "비밀번호를 변경하려면\n휴대폰 인증이 필요해요" (passcode).
std::string title(AskToLaterOrPhoneAuthMode mode);
std::string caseName(AskToLaterOrPhoneAuthMode mode);

// The steps of the settings journey. Its stepper starts with `main`.
// Values have no equality.
class SettingStep {
public:
    enum class Kind {
        askToLaterOrPhoneAuth,
        previousScreen,
        main,
        isRequiredPhoneAuth,
        isRequiredIdentificationAuth,
        selectLanguage,
        parentScreen,
        terminate,
        dismiss,
    };

    static SettingStep askToLaterOrPhoneAuth(AskToLaterOrPhoneAuthMode mode) {
        SettingStep s(Kind::askToLaterOrPhoneAuth);
        s.mode_ = mode;
        return s;
    }
    static SettingStep previousScreen(std::optional<int> step = 1) {
        SettingStep s(Kind::previousScreen);
        s.step_ = step;
        return s;
    }
    static SettingStep main() { return SettingStep(Kind::main); }
    static SettingStep isRequiredPhoneAuth() { return SettingStep(Kind::isRequiredPhoneAuth); }
    static SettingStep isRequiredIdentificationAuth() { return SettingStep(Kind::isRequiredIdentificationAuth); }
    static SettingStep selectLanguage() { return SettingStep(Kind::selectLanguage); }
    static SettingStep parentScreen() { return SettingStep(Kind::parentScreen); }
    static SettingStep terminate() { return SettingStep(Kind::terminate); }
    static SettingStep dismiss() { return SettingStep(Kind::dismiss); }

    Kind kind() const { return kind_; }
    // The payload of askToLaterOrPhoneAuth.
    std::optional<AskToLaterOrPhoneAuthMode> mode() const { return mode_; }
    // The count of previousScreen.
    std::optional<int> step() const { return step_; }
    std::string caseName() const;

private:
    explicit SettingStep(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::optional<AskToLaterOrPhoneAuthMode> mode_;
    std::optional<int> step_;
};

}  // namespace qev
