#pragma once

// Shared by every render test: each picture written is also judged by the
// screen audit, as the host's walk judges its screens, so a render says what
// a person would find wrong with it and is not only written. A shot is named
// "render-<folder>-<name>" in tests/host/walk/allowed.list, whose lines for
// every screen ("*") hold for the shots too. The findings the list does not
// name fail the test while the walks' switch is on (QEV_AUDIT_EXPECT_CLEAN=1,
// which the test run sets as it does for the walks), and are only printed,
// with the shot, language and style, with it off.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ui/Window.h"
#include "ui/testing/Audit.h"
#include "ui/testing/AuditAllowList.h"
#include "ui/testing/Driver.h"

namespace rendertest {

inline const ui::testing::AuditAllowList& walkAllowList() {
    static const auto list = ui::testing::AuditAllowList::read(
        (std::filesystem::path(QEV_TEST_DATA_DIR) / "host" / "walk" / "allowed.list").string());
    return list;
}

inline std::string styleName(ui::UserInterfaceStyle style) {
    return style == ui::UserInterfaceStyle::dark ? "dark" : "light";
}

// The audit's failures on the windows (front first) that the list does not
// name, one a line; notes are left out.
inline std::string unallowedFindings(const std::vector<std::shared_ptr<ui::Window>>& windows,
                                     const std::string& shot, const std::string& language,
                                     ui::UserInterfaceStyle style,
                                     const ui::testing::AuditAllowList& allowed = walkAllowList()) {
    std::string found;
    for (const auto& finding : ui::testing::audit(windows)) {
        if (finding.level == ui::testing::AuditLevel::note) continue;
        const auto line = finding.line();
        if (!allowed.reasonFor(shot, language, styleName(style), line)) found += "\n  " + line;
    }
    return found;
}

// The walks' switch: on, a finding the allow-list does not name fails; off
// (to survey a change), it is only printed.
inline bool expectClean() {
    const char* value = std::getenv("QEV_AUDIT_EXPECT_CLEAN");
    return value && std::string(value) == "1";
}

// Judges the shot `shot` of the windows in `language` and `style`: fails
// or prints, as `clean` says, what `allowed` does not name.
inline void judgeShot(const std::vector<std::shared_ptr<ui::Window>>& windows, const std::string& shot,
                      const std::string& language, ui::UserInterfaceStyle style,
                      const ui::testing::AuditAllowList& allowed, bool clean) {
    const auto found = unallowedFindings(windows, shot, language, style, allowed);
    if (found.empty()) return;
    if (clean) {
        ADD_FAILURE() << shot << " " << language << " " << styleName(style) << ":" << found;
    } else {
        std::cout << shot << " " << language << " " << styleName(style) << ":" << found << "\n";
    }
}

// Judges the shot just written of `folder`/`name` in `language` and `style`.
inline void judge(const std::vector<std::shared_ptr<ui::Window>>& windows, const std::string& folder,
                  const std::string& name, const std::string& language, ui::UserInterfaceStyle style) {
    judgeShot(windows, "render-" + folder + "-" + name, language, style, walkAllowList(), expectClean());
}
inline void judge(const ui::testing::Driver& driver, const std::string& folder, const std::string& name,
                  const std::string& language, ui::UserInterfaceStyle style) {
    judge(driver.windows(), folder, name, language, style);
}

}  // namespace rendertest
