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
// <output>/audit/<screen>-<language>-<style>.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
#include "ui/testing/Audit.h"
#include "ui/testing/AuditAllowList.h"

namespace audit_flow_screens {
namespace {

class FlowScreenAudit;

struct FlowScreen {
    std::string name;
    // Opens the screen through its journey's flow.
    std::function<void(FlowScreenAudit&)> open;
};

using Case = std::tuple<FlowScreen, std::string, ui::UserInterfaceStyle>;

class FlowScreenAudit : public cdd15test::DueDiligenceTest, public ::testing::WithParamInterface<Case> {
public:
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

std::string styleName(ui::UserInterfaceStyle style) {
    return style == ui::UserInterfaceStyle::dark ? "dark" : "light";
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

    static const auto allowed = ui::testing::AuditAllowList::read(
        (std::filesystem::path(QEV_TEST_DATA_DIR) / "host" / "walk" / "allowed.list").string());
    std::string faults;
    for (const auto& finding : ui::testing::audit(driver)) {
        if (finding.level == ui::testing::AuditLevel::note) continue;
        const auto line = finding.line();
        if (!allowed.reasonFor(screen.name, language, styleName(style), line)) faults += "\n  " + line;
    }
    EXPECT_TRUE(faults.empty()) << screen.name << " " << language << " " << styleName(style) << ":" << faults;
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
