// Pictures of the journeys' two sheet shapes over a screen, risen to their
// content and at rest on the initial point, light and dark, for a person to
// look at: a consent-like sheet (close button, small left title, text, Next
// button) and a picker-like sheet (close button, top title, rows). Nothing
// compares pixels; the test checks where the sheet and its parts stand, and
// the audit judges each picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "render_audit.h"
#include "screen6_support.h"
#include "sheet6_parts.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/testing/Driver.h"

namespace sheet6_render_test {

using screen6test::ThemeServices;
using sheet6test::ConsentSheet;
using sheet6test::JourneySheetViewModel;
using sheet6test::PickerSheet;

class SheetRenderTest : public screen6test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        folder = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "sheet6";
        std::filesystem::create_directories(folder);
        covered = std::make_shared<ui::ViewController>();
        // A grey covered screen, so the sheet's edge and corners show.
        covered->view()->setBackgroundColor(
            gfx::Color::dynamic(qev::UIColor::mono::light::gray1(), gfx::Color(0.45, 0.45, 0.47)));
        auto label = ui::Label::make({24, 120, 342, 40});
        label->setText("가려진 화면");
        label->setFont(qev::UIFont::B1_26());
        covered->view()->addSubview(label);
        show(covered);
    }
    void shoot(const std::string& name) {
        settle(2);
        for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
            setStyle(style);
            settle();
            const auto path = folder / (name + (style == ui::UserInterfaceStyle::light ? "_light.png" : "_dark.png"));
            ui::Renderer::writePNG(*window, path.string(), 2);
            EXPECT_GT(std::filesystem::file_size(path), 0u) << path;
            rendertest::judge(ui::testing::Driver(), "sheet6", name, qev::Localize::currentLanguage(), style);
        }
        setStyle(ui::UserInterfaceStyle::light);
        settle();
    }
    double visible(ui::ViewController& sheet) const {
        return covered->view()->frame().size.height - sheet.view()->frame().origin.y;
    }
    // Flicks the sheet down onto its lowest sticky point.
    void lower(const std::shared_ptr<qev::BottomSheetController>& sheet) {
        ui::testing::Driver().drag(sheet->view(), 0, 60, 900);
    }

    std::filesystem::path folder;
    std::shared_ptr<ui::ViewController> covered;
};

TEST_F(SheetRenderTest, AConsentSheetRisenAndAtRest) {
    auto sheet =
        ConsentSheet::instantiate(std::make_shared<JourneySheetViewModel>("약관에 동의해 주세요"), ThemeServices{});
    qev::UIViewController::addBottomSheetController(covered, sheet, std::nullopt, true);
    shoot("consent_risen");
    const double risen = visible(*sheet);
    // Title 48 + 2 lines of text + 16, the inset and the Next button's 90.
    EXPECT_GT(risen, 48 + 34 + 90);
    EXPECT_LT(risen, 400);
    EXPECT_DOUBLE_EQ(frameInWindow(*sheet->_nextButton).maxY(), 844 - 47);
    EXPECT_DOUBLE_EQ(frameInWindow(*sheet->_titleLabel).minY(), 844 - risen + 48);

    lower(sheet);
    shoot("consent_rest");
    EXPECT_DOUBLE_EQ(visible(*sheet), 140);
}

TEST_F(SheetRenderTest, APickerSheetRisenAndAtRest) {
    auto sheet = PickerSheet::instantiate(std::make_shared<JourneySheetViewModel>("통신사 선택"), ThemeServices{});
    qev::UIViewController::addBottomSheetController(covered, sheet, std::nullopt, false);
    shoot("picker_risen");
    const double risen = visible(*sheet);
    EXPECT_DOUBLE_EQ(risen, frameInWindow(*sheet->rows.back()).maxY() - (844 - risen) + 34);
    EXPECT_DOUBLE_EQ(frameInWindow(*sheet->_titleLabel).minY(), 844 - risen + 17);

    lower(sheet);
    shoot("picker_rest");
    EXPECT_DOUBLE_EQ(visible(*sheet), 140);
}

}  // namespace sheet6_render_test
