// The screen audit on the screens the host's walk cannot reach, because
// nothing the host can do makes their journeys emit the steps that show
// them: the consent sheet and its three agreement documents, the five
// document check screens and the serial-number sheet, the due-diligence
// screen that refuses the service. Each is opened through its journey's
// own flow (the journey started as the host's `journey` command starts
// it, then the step the screen before it would emit), in Korean, English
// and Chinese, light and dark, on the phone (390 x 844), and audited: a
// finding fails unless tests/host/walk/allowed.list names it (as the walk
// and the host read it, ui::testing::AuditAllowList). A picture of each goes to
// <output>/audit/<screen>-<language>-<style>.png. Then each field of the
// screen a person can type into is tapped, given a short value and audited
// again while the keyboard is up, as the walk types into its forms.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Manager/Navigation/Flow/EDDStep.h"
#include "Manager/Navigation/Flow/OCRStep.h"
#include "Manager/Navigation/Flow/PhoneAuthStep.h"
#include "ViewContrller/EDD/EDDPurposeViewController.h"
#include "ViewContrller/OCR/OcrFirstStepViewController.h"
#include "ViewContrller/PhoneAuth/InputPersonalInfoViewController.h"
#include "ViewContrller/PhoneAuth/PhoneAuthAgreementViewController.h"
#include "cdd15_support.h"
#include "render_audit.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/testing/Audit.h"
#include "ui/testing/AuditAllowList.h"
#include "ui/testing/Driver.h"

namespace audit_flow_screens {
namespace {

using rendertest::styleName;

class FlowScreenAudit;

struct FlowScreen {
    std::string name;
    // Opens the screen through its journey's flow.
    std::function<void(FlowScreenAudit&)> open;
    friend void PrintTo(const FlowScreen& screen, std::ostream* os) { *os << screen.name; }
};

using Case = std::tuple<FlowScreen, std::string, ui::UserInterfaceStyle>;

class FlowScreenAudit : public cdd15test::DueDiligenceTest, public ::testing::WithParamInterface<Case> {
public:
    std::string unnamedFindings(const std::string& screen, const std::string& language,
                                ui::UserInterfaceStyle style);
    std::string unnamedFindingsWhileTyping(const std::string& screen, const std::string& language,
                                           ui::UserInterfaceStyle style);

    void consentSheet() {
        start(qev::QEVStep::Kind::phoneAuthIsRequired);
        auto form = top<qev::InputPersonalInfoViewController>();
        ASSERT_TRUE(form);
        form->requireViewModel().steps().accept(qev::PhoneAuthStep::serviceAgreement());
        settle(2);
        ASSERT_EQ(sheets<qev::PhoneAuthAgreementViewController>().size(), 1U);
    }
    // A document opened from the consent sheet, as its row's arrow opens it.
    void agreementDocument(qev::K::Agreement agreement) {
        consentSheet();
        sheets<qev::PhoneAuthAgreementViewController>().front()->requireViewModel().steps().accept(
            qev::PhoneAuthStep::terms(agreement));
        settle(2);
    }
    // A check screen, as the capture journey's document choice leads to it.
    void checkScreen(const qev::OCRStep& step) {
        start(qev::QEVStep::Kind::OcrSelectRequired);
        auto choice = top<qev::OcrFirstStepViewController>();
        ASSERT_TRUE(choice);
        choice->requireViewModel().steps().accept(step);
        settle(3);
    }
    void serialNumberSheet() {
        checkScreen(qev::OCRStep::OcrCheckForiegnRequired());
        driver.tap("qev.ocrForiegn.lisQuestion");
        settle(2);
    }
    // The walk's screens, as its scripts open them.
    void remittanceHome(bool closeQuestion) {
        launch();
        if (!closeQuestion) return;
        driver.tap("qev.close");
        settle(1);
    }
    void settingsSheet() {
        gotoSettings();
        driver.tap("qev.setting.namePencil");
        settle(2);
    }
    void journey(qev::QEVStep::Kind root) { start(root); }
    void notAvailable() {
        start(qev::QEVStep::Kind::eddPurposeIsRequired);
        auto purpose = top<qev::EDDPurposeViewController>();
        ASSERT_TRUE(purpose);
        purpose->requireViewModel().steps().accept(qev::EDDStep::isNotAvalableToUseService());
        settle(2);
    }
};

const std::vector<FlowScreen>& flowScreens() {
    using A = qev::K::Agreement;
    using S = qev::OCRStep;
    static const std::vector<FlowScreen> screens = {
        {"consent-sheet", [](FlowScreenAudit& t) { t.consentSheet(); }},
        {"terms-usage", [](FlowScreenAudit& t) { t.agreementDocument(A::usage); }},
        {"terms-privacy", [](FlowScreenAudit& t) { t.agreementDocument(A::privacy); }},
        {"terms-marketing", [](FlowScreenAudit& t) { t.agreementDocument(A::marketing); }},
        {"check-jumin", [](FlowScreenAudit& t) { t.checkScreen(S::OcrCheckJuminRequired()); }},
        {"check-driver", [](FlowScreenAudit& t) { t.checkScreen(S::OcrCheckDriverRequired()); }},
        {"check-foreign", [](FlowScreenAudit& t) { t.checkScreen(S::OcrCheckForiegnRequired()); }},
        {"check-passport-korean", [](FlowScreenAudit& t) { t.checkScreen(S::OcrCheckPassKoRequired()); }},
        {"check-passport-foreign", [](FlowScreenAudit& t) { t.checkScreen(S::OcrCheckPassFnRequired()); }},
        {"serial-number-sheet", [](FlowScreenAudit& t) { t.serialNumberSheet(); }},
        {"edd-not-available", [](FlowScreenAudit& t) { t.notAvailable(); }},
    };
    return screens;
}

// Screens of the host's walk whose dark-style mends the module tests pin
// too, whatever the walk's switch: each opened as the walk opens it.
const std::vector<FlowScreen>& walkScreens() {
    using K = qev::QEVStep::Kind;
    static const std::vector<FlowScreen> screens = {
        {"remittance-home", [](FlowScreenAudit& t) { t.remittanceHome(false); }},
        {"remittance-close-question", [](FlowScreenAudit& t) { t.remittanceHome(true); }},
        {"settings-sheet-information", [](FlowScreenAudit& t) { t.settingsSheet(); }},
        {"ars-intro", [](FlowScreenAudit& t) { t.journey(K::ARSAuthIsRequired); }},
        {"edd-purpose", [](FlowScreenAudit& t) { t.journey(K::eddPurposeIsRequired); }},
    };
    return screens;
}

// The findings of the screen shown that the allow-list does not name, one a
// line.
std::string FlowScreenAudit::unnamedFindings(const std::string& screen, const std::string& language,
                                             ui::UserInterfaceStyle style) {
    return rendertest::unallowedFindings(driver.windows(), screen, language, style);
}

// Each enabled field shown, in turn, tapped at its centre as a finger taps
// it (the keyboard rises and the keyboard manager moves the screen), given
// a short value, settled past the keyboard's animation and audited; then
// the keyboard is put away before the next. A field the tap cannot reach
// (behind a sheet's dim view) is not one a person types into here; the
// audit at rest says whether it should have been reachable. Disabled
// fields only display, and are not tapped.
std::string FlowScreenAudit::unnamedFindingsWhileTyping(const std::string& screen, const std::string& language,
                                                        ui::UserInterfaceStyle style) {
    std::string faults;
    for (const auto& field : driver.findAllByType<ui::TextField>()) {
        if (!field->isEnabled() || !ui::testing::isShown(*field)) continue;
        try {
            driver.tap(field);
        } catch (const ui::testing::DriverError&) {
            continue;
        }
        // A field that opens a chooser instead of the keyboard is not typed
        // into.
        if (!field->isFirstResponder() || !ui::Keyboard::shared().isVisible()) continue;
        const auto name = field->accessibilityIdentifier().empty() ? field->className()
                                                                   : field->accessibilityIdentifier();
        const auto numbers = field->keyboardType() == ui::KeyboardType::numberPad ||
                             field->keyboardType() == ui::KeyboardType::phonePad ||
                             field->keyboardType() == ui::KeyboardType::decimalPad ||
                             field->keyboardType() == ui::KeyboardType::asciiCapableNumberPad;
        driver.type(numbers ? "123456" : "Hong");
        settle(ui::Keyboard::animationDuration + 1);
        const auto found = unnamedFindings(screen, language, style);
        if (!found.empty()) faults += "\n  while " + name + " is edited:" + found;
        driver.hideKeyboard();
        settle(ui::Keyboard::animationDuration + 1);
    }
    return faults;
}

TEST_P(FlowScreenAudit, FindsNothingTheAllowListDoesNotName) {
    const auto& [screen, language, style] = GetParam();
    ASSERT_EQ(window->bounds().size, gfx::Size(390, 844));
    qev::Localize::setCurrentLanguage(language);
    setStyle(style);
    screen.open(*this);
    if (HasFatalFailure()) return;

    const auto dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "audit";
    std::filesystem::create_directories(dir);
    driver.snapshot((dir / (screen.name + "-" + language + "-" + styleName(style) + ".png")).string());

    const auto faults = unnamedFindings(screen.name, language, style) +
                        unnamedFindingsWhileTyping(screen.name, language, style);
    // As the walk does: the findings fail with the walk's switch on (the
    // default; QEV_AUDIT_WALK_EXPECT_CLEAN sets the variable for the test
    // run), and are only printed with it off.
    if (rendertest::expectClean()) {
        EXPECT_TRUE(faults.empty()) << screen.name << " " << language << " " << styleName(style) << ":" << faults;
    } else if (!faults.empty()) {
        std::cout << screen.name << " " << language << " " << styleName(style) << ":" << faults << "\n";
    }
}

// The faults the audit found on these screens and that were mended, and
// the false findings it was taught not to make there: each stays gone,
// whatever the switch.
struct MendedFault {
    const char* screen;
    const char* language;
    ui::UserInterfaceStyle style;
    const char* finding;  // a part of the finding's line that must not come back
};

class MendedFlowScreens : public FlowScreenAudit {};

TEST_F(MendedFlowScreens, StayMended) {
    using S = ui::UserInterfaceStyle;
    const MendedFault mended[] = {
        // The agreements' two-line captions ran out of their 28-point rows.
        {"consent-sheet", "ko", S::light, "clipped: Label \"[필수]"},
        // The document's date box: #130D2A on the black dark table (1.11:1).
        {"terms-usage", "en", S::dark, "contrast: InsetLabel"},
        // The sheet's Confirm was drawn across the home indicator.
        {"serial-number-sheet", "ko", S::light, "lies beyond the safe area"},
        // White on #3DB657 in dark (2.61:1): the darker green of the family.
        {"serial-number-sheet", "en", S::dark, "RoundButton id=qev.ocr.accept"},
        {"check-foreign", "zh-Hans", S::dark, "RoundButton \"네 맞아요\""},
        // The notice's #2F9945 on the dark background (4.41:1).
        {"check-foreign", "ko", S::dark, "on #212123"},
        // The nationality field showed nothing a reader could name.
        {"check-passport-foreign", "en", S::light, "unnamed: "},
        // The refusal's note #454F4D on the dark background (1.89:1).
        {"edd-not-available", "ko", S::dark, "#454F4D"},
        // The agreements' card stayed #F2F5F3 in dark, its grey captions
        // 4.02:1 on it.
        {"consent-sheet", "en", S::dark, "contrast: "},
        // In dark: white on #3DB657 (Remittance, an alert's Close, Verify,
        // 2.61:1), the information card and the call's number card staying
        // white (#787878 on it 4.41:1, the code #3DB657 2.61:1), the
        // unchosen choices' #A2BCA8 on #E9F3EB (1.79:1).
        {"remittance-home", "en", S::dark, "contrast: "},
        {"remittance-close-question", "ko", S::dark, "contrast: "},
        {"settings-sheet-information", "zh-Hans", S::dark, "contrast: "},
        {"ars-intro", "zh-Hans", S::dark, "contrast: "},
        {"edd-purpose", "en", S::dark, "contrast: "},
        // The issue date's caption lay on the licence number's fields,
        // which hang under their group: in every language.
        {"check-driver", "ko", S::light, "Label \"발급일자\""},
        // The title's last line ran onto the first choice.
        {"edd-purpose", "en", S::light, "runs onto"},
        // False: the form's name label, cut by the sheet's top edge, is the
        // screen behind the sheet's, not text under it.
        {"serial-number-sheet", "en", S::light, "overlapping: "},
        // False: the last date's label, under Next until the form scrolls,
        // was read on Next's green.
        {"check-passport-korean", "en", S::dark, "Label \"기간만료일\""},
    };
    for (const auto& m : mended) {
        SCOPED_TRACE(std::string(m.screen) + " " + m.language + " " + styleName(m.style));
        TearDown();
        SetUp();
        qev::Localize::setCurrentLanguage(m.language);
        setStyle(m.style);
        for (const auto* screens : {&flowScreens(), &walkScreens()}) {
            for (const auto& screen : *screens) {
                if (screen.name == m.screen) screen.open(*this);
            }
        }
        if (HasFatalFailure()) return;
        const auto faults = unnamedFindings(m.screen, m.language, m.style);
        EXPECT_EQ(faults.find(m.finding), std::string::npos) << faults;
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::get<0>(info.param).name + "_" + std::get<1>(info.param) + "_" +
                       styleName(std::get<2>(info.param));
    for (auto& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Walk, FlowScreenAudit,
                         ::testing::Combine(::testing::ValuesIn(flowScreens()),
                                            ::testing::Values("ko", "en", "zh-Hans"),
                                            ::testing::Values(ui::UserInterfaceStyle::light,
                                                              ui::UserInterfaceStyle::dark)),
                         caseName);

}  // namespace
}  // namespace audit_flow_screens
