// Pictures of a sheet over a screen, at rest on its initial point and risen
// to its content height, light and dark, for a person to look at. Nothing
// compares pixels; the test checks where the sheet stands.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Component/Views/Button/RoundButton.h"
#include "Define/K.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "sheet6_support.h"
#include "ui/ConstraintMaker.h"
#include "ui/Label.h"
#include "ui/Renderer.h"

namespace sheet6_render_test {

gfx::Color themeBackground() {
    return gfx::Color::dynamic(qev::UIColor::backgroundColor::light(), qev::UIColor::backgroundColor::dark());
}

std::shared_ptr<ui::Label> label(const std::string& text, const gfx::Font& font) {
    auto l = ui::Label::make();
    l->setText(text);
    l->setFont(font);
    l->setTextColor(qev::UIColor::sub::one::light());  // the titles' colour in both styles
    l->setNumberOfLines(0);
    return l;
}

// A sheet like the journeys': a small title, a line of text and a Next
// button on its bottom.
class PictureSheet : public qev::BottomSheetWithDragBarViewController {
public:
    void addSubviews() override {
        BottomSheetWithDragBarViewController::addSubviews();
        view()->setBackgroundColor(themeBackground());
        view()->addSubview(title);
        view()->addSubview(body);
        next->setTitle("다음", ui::ControlState::normal);
        next->setTransitionIdentifier(std::string(qev::K::HeroID::nextButton));
        next->setAccessibilityIdentifier("qev.next");
        view()->addSubview(next);
    }
    void makeConstraints() override {
        BottomSheetWithDragBarViewController::makeConstraints();
        title->makeConstraints([](ui::ConstraintMaker& make) {
            make.top.equalToSuperview().offset(32);
            make.left.right.equalToSuperview().inset(24);
        });
        body->makeConstraints([this](ui::ConstraintMaker& make) {
            make.top.equalTo(title->bottom()).offset(12);
            make.left.right.equalToSuperview().inset(24);
        });
        next->makeConstraints([](ui::ConstraintMaker& make) {
            make.left.right.equalToSuperview().inset(24);
            make.bottom.equalToSuperview().inset(47);
            make.height.equalTo(52);
        });
    }

    std::shared_ptr<ui::Label> title = label("통신사 선택", qev::UIFont::B2_20());
    std::shared_ptr<ui::Label> body =
        label("본인 명의로 가입된 휴대폰의 통신사를 선택해 주세요.\nSKT, KT, LG U+, 알뜰폰", qev::UIFont::R2_15());
    std::shared_ptr<qev::RoundButton> next = qev::RoundButton::make();
};

class SheetRenderTest : public sheet6test::SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        folder = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "sheet6";
        std::filesystem::create_directories(folder);
        // A grey covered screen, so the sheet's edge and corners show.
        parent->view()->setBackgroundColor(
            gfx::Color::dynamic(qev::UIColor::mono::light::gray1(), gfx::Color(0.45, 0.45, 0.47)));
        auto covered = label("가려진 화면", qev::UIFont::B1_26());
        covered->setFrame({24, 120, 342, 40});
        parent->view()->addSubview(covered);
    }
    void shoot(const std::string& name) {
        settle(2);
        for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
            driver.setStyle(style);
            const auto path = folder / (name + (style == ui::UserInterfaceStyle::light ? "_light.png" : "_dark.png"));
            ui::Renderer::writePNG(*window, path.string(), 2);
            EXPECT_GT(std::filesystem::file_size(path), 0u) << path;
        }
        driver.setStyle(ui::UserInterfaceStyle::light);
    }
    std::filesystem::path folder;
};

TEST_F(SheetRenderTest, ASheetRisenAndAtRest) {
    auto sheet = std::make_shared<PictureSheet>();
    qev::UIViewController::addBottomSheetController(parent, sheet, std::nullopt, false);
    shoot("sheet_risen");
    const double risen = visible(sheet);
    EXPECT_GT(risen, 140);
    EXPECT_LT(risen, 844 - 47);
    EXPECT_DOUBLE_EQ(windowFrame(*sheet->next).maxY(), 844 - 47);

    drag(sheet, 60, 900);  // a flick down: the lower sticky point
    shoot("sheet_rest");
    EXPECT_DOUBLE_EQ(visible(sheet), 140);
}

}  // namespace sheet6_render_test
