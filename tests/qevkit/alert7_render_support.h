#pragma once

// Shared by the popup, banner, overlay and toast renders: the pictures of
// every window, light and dark, each judged by the audit (render_audit.h).

#include <filesystem>
#include <string>

#include "alert7_support.h"
#include "render_audit.h"

namespace alert7test {

class PopupRenderTest : public PopupTest {
protected:
    // Settles every animation, then writes `<folder>/<name>_light.png` and
    // `_dark.png` of every window, and audits each.
    void shoot(const std::string& folderName, const std::string& name) {
        advance(2);
        const auto folder = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / folderName;
        std::filesystem::create_directories(folder);
        for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
            driver.setStyle(style);
            advance(0.5);
            const auto path = folder / (name + (style == ui::UserInterfaceStyle::light ? "_light.png" : "_dark.png"));
            driver.snapshot(path.string(), 2);
            EXPECT_GT(std::filesystem::file_size(path), 0u) << path;
            rendertest::judge(driver, folderName, name, qev::Localize::currentLanguage(), style);
        }
        driver.setStyle(ui::UserInterfaceStyle::light);
    }
};

}  // namespace alert7test
