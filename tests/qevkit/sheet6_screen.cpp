// The sheet screen base: its height measured from its direct subviews (the
// Next button left out and reserved for), its sticky points, the rise to
// its full height on every appearance, the spring, the corners, and what
// is freed after removal.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Define/K.h"
#include "Util/Rx/UIViewController+Rx.h"
#include "sheet6_support.h"
#include "ui/ConstraintMaker.h"
#include "ui/SpringAnimation.h"
#include "ui/StackView.h"

namespace sheet6_screen_test {

using qev::UIViewController::addBottomSheetController;
using qev::UIViewController::removeBottomSheetController;
using Points = std::vector<double>;

// Something a screen's view model would be: freed with the screen.
struct Model {};

// A sheet screen whose content is a list of frames (plain views), with an
// optional Next button pinned to the sheet's bottom.
class ContentSheet : public sheet6test::Recording<qev::BottomSheetWithDragBarViewController> {
public:
    void addSubviews() override {
        BottomSheetWithDragBarViewController::addSubviews();
        for (const auto& frame : frames) view()->addSubview(ui::View::make(frame));
        if (withNextButton) {
            nextButton = ui::View::make();
            nextButton->setTransitionIdentifier(std::string(qev::K::HeroID::nextButton));
            view()->addSubview(nextButton);
        }
    }
    void makeConstraints() override {
        BottomSheetWithDragBarViewController::makeConstraints();
        if (!nextButton) return;
        nextButton->makeConstraints([](ui::ConstraintMaker& make) {
            make.left.right.equalToSuperview().inset(24);
            make.bottom.equalToSuperview().inset(47);
            make.height.equalTo(52);
        });
    }

    std::vector<gfx::Rect> frames;
    bool withNextButton = false;
    std::shared_ptr<ui::View> nextButton;
    std::shared_ptr<Model> model = std::make_shared<Model>();
};

std::shared_ptr<ContentSheet> sheetWith(std::vector<gfx::Rect> frames, bool withNextButton = false) {
    auto sheet = std::make_shared<ContentSheet>();
    sheet->frames = std::move(frames);
    sheet->withNextButton = withNextButton;
    return sheet;
}

class SheetScreenTest : public sheet6test::SheetTest {};

TEST_F(SheetScreenTest, ThePreferredHeightIsTheDirectSubviewsPlusInsetAndNextButtonReserve) {
    struct Case {
        std::string name;
        std::vector<gfx::Rect> frames;
        bool nextButton;
        double height;
    };
    const std::vector<Case> cases{
        {"content to 300", {{24, 20, 342, 100}, {24, 150, 342, 150}}, false, 334},
        {"content to 300 and a Next button", {{24, 20, 342, 100}, {24, 150, 342, 150}}, true, 424},
        {"10 points above the top", {{0, -10, 390, 110}}, false, 10 + 100 + 34},
        {"no subviews", {}, false, 34},
        {"only a Next button", {}, true, 34 + 90},
    };
    for (const auto& c : cases) {
        auto sheet = sheetWith(c.frames, c.nextButton);
        EXPECT_EQ(sheet->bottomSheetControllerPreferredSize(), (gfx::Size{390, c.height})) << c.name;
    }
}

TEST_F(SheetScreenTest, ANextButtonInsideAStackViewIsContentNotTheNextButton) {
    auto sheet = sheetWith({});
    auto stack = std::make_shared<ui::StackView>();
    stack->setFrame({24, 40, 342, 200});
    auto nested = ui::View::make({0, 0, 342, 52});
    nested->setTransitionIdentifier("nextButton");
    stack->addSubview(nested);
    sheet->view()->addSubview(stack);
    EXPECT_EQ(sheet->bottomSheetControllerPreferredSize().height, 240 + 34);
}

TEST_F(SheetScreenTest, AttachedItRestsAtTheInitialPointThenRisesWithASpring) {
    auto sheet = sheetWith({{24, 20, 342, 280}});
    addBottomSheetController(parent, sheet, std::nullopt, false);
    EXPECT_EQ(sheet->bottomSheetControllerAllStickyPoints(), (Points{140, 334, 334}));
    EXPECT_DOUBLE_EQ(visible(sheet), 140);
    EXPECT_EQ(sheet->bottomSheetControllerBounceOffset(), 20);

    main.drain();  // the next turn: it has appeared
    EXPECT_DOUBLE_EQ(visible(sheet), 334);
    bool spring = false;
    for (const auto& key : sheet->view()->layer()->animationKeys()) {
        spring = spring || std::dynamic_pointer_cast<ui::SpringAnimation>(sheet->view()->layer()->animation(key));
    }
    EXPECT_TRUE(spring);
    settle();
    EXPECT_EQ(sheet->view()->layer()->cornerRadius(), 16);
}

TEST_F(SheetScreenTest, ContentLowerThanTheInitialPointSettlesLower) {
    auto sheet = sheetWith({{24, 0, 342, 66}});  // 66 + 34 = 100
    attach(sheet);
    EXPECT_EQ(sheet->bottomSheetControllerAllStickyPoints(), (Points{100, 100, 140}));
    EXPECT_DOUBLE_EQ(visible(sheet), 100);
}

TEST_F(SheetScreenTest, ADragOvershootsBy20AndSettlesBackWithTheSpring) {
    auto sheet = sheetWith({{24, 20, 342, 280}});
    attach(sheet);
    sheet->hooks.clear();
    drag(sheet, -100, 300);
    EXPECT_EQ(sheet->hooks.at(sheet->hooks.size() - 3), "didDrag 354");
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 334);
}

TEST_F(SheetScreenTest, RemovalIsAPlainAnimationOf03Seconds) {
    auto sheet = sheetWith({{24, 20, 342, 280}});
    attach(sheet);
    bool finished = false;
    removeBottomSheetController(parent, sheet, true, [&](bool f) { finished = f; });
    bool spring = false, plain = false;
    for (const auto& key : sheet->view()->layer()->animationKeys()) {
        auto animation = sheet->view()->layer()->animation(key);
        spring = spring || std::dynamic_pointer_cast<ui::SpringAnimation>(animation);
        plain = plain || (animation && !std::dynamic_pointer_cast<ui::SpringAnimation>(animation));
    }
    EXPECT_TRUE(plain);
    EXPECT_FALSE(spring);
    settle(0.29);
    EXPECT_FALSE(finished);
    settle(0.02);
    EXPECT_TRUE(finished);
}

// Mended: a Next button pinned to the sheet's bottom was measured with the
// content, so each appearance made the sheet taller by the inset and the
// button's place, until it opened above the screen.
TEST_F(SheetScreenTest, ANextButtonOnTheBottomKeepsTheHeightStableAcrossAppearances) {
    auto sheet = sheetWith({{24, 20, 342, 280}}, true);
    attach(sheet);
    EXPECT_DOUBLE_EQ(visible(sheet), 424);
    EXPECT_DOUBLE_EQ(windowFrame(*sheet->nextButton).maxY(), 844 - 47);
    auto other = std::make_shared<ui::ViewController>();
    for (int i = 0; i < 3; ++i) {
        window->setRootViewController(other);
        settle();
        window->setRootViewController(parent);
        settle();
        EXPECT_EQ(sheet->bottomSheetControllerPreferredSize().height, 424);
        EXPECT_DOUBLE_EQ(visible(sheet), 424) << "appearance " << i + 2;
    }
}

// Mended: nothing of a sheet outlives its removal and the end of the
// journey: not the sheet, not its view model, not the screen it covered.
TEST_F(SheetScreenTest, NothingIsKeptAliveAfterRemoval) {
    auto sheet = sheetWith({{24, 20, 342, 280}}, true);
    std::weak_ptr<ContentSheet> weakSheet = sheet;
    std::weak_ptr<Model> weakModel = sheet->model;
    std::weak_ptr<ui::ViewController> weakParent = parent;
    // The sheet listens to its parent's events, as the screens do.
    std::weak_ptr<ContentSheet> listener = sheet;
    sheet->disposeBag().insert(
        qev::UIViewController::rx(parent).removeBottomSheetContoller().subscribe([listener](bool) {
            if (auto s = listener.lock()) s->hooks.push_back("parent removed a sheet");
        }));
    addBottomSheetController(parent, sheet, std::nullopt, true);
    settle();
    drag(sheet, 80, 400);
    settle();
    removeBottomSheetController(parent, sheet, true);
    sheet.reset();
    settle();
    EXPECT_TRUE(weakSheet.expired());
    EXPECT_TRUE(weakModel.expired());
    window->setRootViewController(nullptr);
    parent.reset();
    settle();
    EXPECT_TRUE(weakParent.expired());
}

}  // namespace sheet6_screen_test
