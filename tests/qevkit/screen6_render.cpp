#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "render_audit.h"
#include "screen6_sample.h"
#include "ui/Renderer.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace screen6_render_test {

using screen6test::PlainSampleScreen;
using screen6test::SampleViewModel;
using screen6test::ScreenTest;
using screen6test::ScrollSampleScreen;
using screen6test::ThemeServices;

// Pictures of the sample screen with every part, for a person to look at:
// <output>/screen6/<variant>_<language>_<style>.png. Nothing compares
// pixels; the test checks the parts are on screen, and the audit judges
// each picture.
class ScreenRenderTest : public ScreenTest {
protected:
    template <class Screen>
    void shoot(const std::string& variant) {
        const auto folder = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "screen6";
        std::filesystem::create_directories(folder);
        for (const char* language : {"ko", "en"}) {
            qev::Localize::setCurrentLanguage(language);
            auto screen = Screen::instantiate(std::make_shared<SampleViewModel>(), ThemeServices{});
            show(qev::NavigationContoller::make(screen));
            settle(3);
            ui::testing::Driver driver;
            for (const char* id : {"qev.next", "qev.customerService", "qev.language", "qev.close", "qev.topProgress"}) {
                EXPECT_TRUE(ui::testing::isShown(*driver.find(id))) << variant << " " << language << " " << id;
            }
            for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
                setStyle(style);
                settle(1);
                const auto path = folder / (variant + "_" + language +
                                            (style == ui::UserInterfaceStyle::dark ? "_dark.png" : "_light.png"));
                ui::Renderer::writePNG(*window, path.string(), 2);
                EXPECT_GT(std::filesystem::file_size(path), 0u) << path;
                rendertest::judge(driver, "screen6", variant, language, style);
            }
            setStyle(ui::UserInterfaceStyle::light);
        }
        EXPECT_TRUE(logged.empty()) << logged.front();
    }
};

TEST_F(ScreenRenderTest, PlainSampleScreen) {
    shoot<PlainSampleScreen>("plain");
}

TEST_F(ScreenRenderTest, ScrollSampleScreen) {
    shoot<ScrollSampleScreen>("scroll");
}

}  // namespace screen6_render_test
