// Pictures of the journeys' two sheet shapes over a screen, risen to their
// content and at rest on the initial point, light and dark, for a person to
// look at: a consent-like sheet (close button, small left title, text, Next
// button) and a picker-like sheet (close button, top title, rows). Nothing
// compares pixels; the test checks where the sheet and its parts stand.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/SmallLeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopTitleProtocol.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"
#include "screen6_support.h"
#include "ui/ConstraintMaker.h"
#include "ui/Label.h"
#include "ui/Renderer.h"

namespace sheet6_render_test {

using screen6test::ThemeServices;

class PictureViewModel : public qev::ServicesViewModel<ThemeServices>,
                         public flow::Stepper,
                         public qev::ThemeBackground,
                         public qev::TitleProtocol,
                         public qev::NextButtonProtocol,
                         public qev::CloseButtonProtocol {
public:
    explicit PictureViewModel(std::string title) : title_(std::move(title)) {}

    std::string title() const override { return title_; }
    const rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return background_; }
    const rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return next_; }
    const rx::PublishRelay<std::monostate>& tappedNextButton() const override { return tappedNext_; }
    const rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }

protected:
    void servicesDidSet() override {
        bag_.insert(services()->themeService().rx().backgroundColor().subscribe(
            [background = background_](const gfx::Color& color) { background.accept(color); }));
    }

private:
    std::string title_;
    rx::BehaviorRelay<std::optional<gfx::Color>> background_{std::nullopt};
    rx::BehaviorRelay<std::optional<std::string>> next_{std::string("다음")};
    rx::PublishRelay<std::monostate> tappedNext_;
    rx::PublishRelay<std::monostate> tappedToClose_;
    rx::DisposeBag bag_;
};

std::shared_ptr<ui::Label> textLabel(const std::string& text) {
    auto label = ui::Label::make();
    label->setText(text);
    label->setFont(qev::UIFont::R2_15());
    label->setTextColor(qev::UIColor::grey::four());
    label->setNumberOfLines(0);
    return label;
}

// The consent sheet's shape.
class ConsentSheet : public qev::BottomSheetWithDragBarViewController,
                     public qev::ViewModelBased<ConsentSheet, PictureViewModel>,
                     public qev::ViewControllerBased,
                     public qev::NavigationCloseButtonProtocol<ConsentSheet>,
                     public qev::ThemeBackgroundProtocol<ConsentSheet>,
                     public qev::SmallLeftTitleProtocol<ConsentSheet>,
                     public qev::BottomNextButtonProtocol<ConsentSheet> {
public:
    void addSubviews() override {
        BottomSheetWithDragBarViewController::addSubviews();
        view()->addSubview(text);
    }
    void makeConstraints() override {
        BottomSheetWithDragBarViewController::makeConstraints();
        text->makeConstraints([this](ui::ConstraintMaker& make) {
            make.top.equalTo(_titleLabel->bottom()).offset(16);
            make.left.right.equalToSuperview().inset(24);
        });
    }
    std::shared_ptr<ui::Label> text =
        textLabel("서비스 이용약관, 개인정보 수집 및 이용, 고유식별정보 처리에 모두 동의합니다.");
};

// The picker sheet's shape.
class PickerSheet : public qev::BottomSheetWithDragBarViewController,
                    public qev::ViewModelBased<PickerSheet, PictureViewModel>,
                    public qev::ViewControllerBased,
                    public qev::NavigationCloseButtonProtocol<PickerSheet>,
                    public qev::ThemeBackgroundProtocol<PickerSheet>,
                    public qev::TopTitleProtocol<PickerSheet> {
public:
    void addSubviews() override {
        BottomSheetWithDragBarViewController::addSubviews();
        for (const auto& row : rows) view()->addSubview(row);
    }
    void makeConstraints() override {
        BottomSheetWithDragBarViewController::makeConstraints();
        std::shared_ptr<ui::View> above = _titleLabel;
        for (const auto& row : rows) {
            row->makeConstraints([&](ui::ConstraintMaker& make) {
                make.top.equalTo(above->bottom()).offset(above == _titleLabel ? 32 : 20);
                make.left.right.equalToSuperview().inset(24);
            });
            above = row;
        }
    }
    std::vector<std::shared_ptr<ui::Label>> rows{textLabel("SKT"), textLabel("KT"), textLabel("LG U+"),
                                                 textLabel("SKT 알뜰폰"), textLabel("KT 알뜰폰")};
};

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
    auto sheet = ConsentSheet::instantiate(std::make_shared<PictureViewModel>("약관에 동의해 주세요"), ThemeServices{});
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
    auto sheet = PickerSheet::instantiate(std::make_shared<PictureViewModel>("통신사 선택"), ThemeServices{});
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
