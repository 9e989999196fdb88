// The road of a sheet through a journey: a flow attaches a sheet screen to
// the top screen of its navigation controller, the sheet's close button
// asks for the parent screen, the flow removes the sheet through the top
// screen, the screen hears the removal, and when the journey ends nothing
// of it is left alive.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/BottomSheet/BottomSheetController.h"
#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Util/Rx/UIViewController+Rx.h"
#include "flow/Step.h"
#include "rx/DisposeBag.h"
#include "screen6_support.h"
#include "sheet6_parts.h"
#include "ui/testing/Driver.h"

namespace sheet6_road_test {

using screen6test::ThemeServices;
using sheet6test::ConsentSheet;
using sheet6test::JourneySheetViewModel;

class SheetRoadTest : public screen6test::ScreenTest {};

TEST_F(SheetRoadTest, CloseAsksTheFlowToRemoveTheSheetAndTheJourneyLeavesNothingBehind) {
    auto screen = std::make_shared<ui::ViewController>();
    auto navigation = qev::NavigationContoller::make(screen);
    show(navigation);

    auto viewModel = std::make_shared<JourneySheetViewModel>("약관에 동의해 주세요");
    auto sheet = ConsentSheet::instantiate(viewModel, ThemeServices{});
    rx::DisposeBag flowBag;
    // What a flow does with the parent-screen step: the first child of the
    // top screen, when it is a sheet, leaves through that screen, animated.
    std::weak_ptr<qev::NavigationContoller> weakNavigation = navigation;
    flowBag.insert(viewModel->steps().asObservable().subscribe([weakNavigation](const flow::Step& step) {
        const auto* root = step.as<qev::QEVStep>();
        auto nav = weakNavigation.lock();
        if (!root || root->kind() != qev::QEVStep::Kind::parentScreen || !nav) return;
        auto top = nav->topViewController();
        if (!top || top->children().empty()) return;
        if (auto child = std::dynamic_pointer_cast<qev::BottomSheetController>(top->children().front())) {
            qev::UIViewController::removeBottomSheetController(top, child, true);
        }
    }));
    int removals = 0;
    flowBag.insert(
        qev::UIViewController::rx(screen).removeBottomSheetContoller().subscribe([&removals](bool) { ++removals; }));

    qev::UIViewController::addBottomSheetController(navigation->topViewController(), sheet);
    settle();
    EXPECT_EQ(sheet->navigationController(), navigation) << "a sheet sees its parent's navigation controller";

    ui::testing::Driver().tap("qev.sheetClose");
    EXPECT_EQ(removals, 1) << "heard while the sheet slides out";
    EXPECT_EQ(sheet->parent(), screen);
    settle(0.31);
    EXPECT_EQ(sheet->parent(), nullptr);
    EXPECT_TRUE(screen->children().empty());

    std::weak_ptr<ui::ViewController> weakSheet = sheet, weakScreen = screen;
    std::weak_ptr<JourneySheetViewModel> weakViewModel = viewModel;
    sheet.reset();
    viewModel.reset();
    EXPECT_TRUE(weakSheet.expired());
    EXPECT_TRUE(weakViewModel.expired());

    // The journey ends: the host's root comes back.
    window->setRootViewController(std::make_shared<ui::ViewController>());
    screen.reset();
    navigation.reset();
    settle();
    EXPECT_TRUE(weakNavigation.expired());
    EXPECT_TRUE(weakScreen.expired());
}

}  // namespace sheet6_road_test
