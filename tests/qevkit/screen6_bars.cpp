/*
 * Drives the navigation bar's data buttons and the close button variants through small screens and
 * view models made for the tests. A test fills a view model, instantiates a screen with it, shows
 * that in a navigation controller or attaches it as a sheet, then taps by identifier or title.
 * Results come back through the view model: a counter raised by the data items' actions, and the
 * close relay and steps recorded into one list. The last test checks that popped screens and
 * removed sheets are freed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Component/ViewController/NavigationSettingViewController.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "flow/Stepper.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"
#include "screen6_support.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ConstraintMaker.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace screen6_bars_test {

using screen6test::ScreenTest;
using screen6test::ThemeServices;

// What a bar's view model offers; which of the close relay and the stepper
// it has decides the variant.
class ButtonsOnlyViewModel : public qev::ServicesViewModel<ThemeServices>, public qev::ButtonsProtocol {
public:
    // Filled before the screen is instantiated in these tests, and handed out by reference.
    std::vector<qev::BarButtonItemData> datas;
    // Raised by the actions that counting() builds, one for each tap that gets through.
    int runs = 0;
    const std::vector<qev::BarButtonItemData>& buttonDatas() override { return datas; }
};

// Has the close relay and the stepper both, and serves variants B, C and D alike. Differences in
// what a close tap emits therefore come from the screen, not from the model.
class CloseViewModel : public ButtonsOnlyViewModel, public qev::CloseButtonProtocol, public flow::Stepper {
public:
    const rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }

private:
    rx::PublishRelay<std::monostate> tappedToClose_;
};

// Variant A.
class ButtonsScreen : public qev::NavigationSettingViewController,
                      public qev::ViewModelBased<ButtonsScreen, ButtonsOnlyViewModel>,
                      public qev::NavigationButtonsProtocol<ButtonsScreen> {};
// Variant B.
class ButtonsWithCloseScreen : public qev::NavigationSettingViewController,
                               public qev::ViewModelBased<ButtonsWithCloseScreen, CloseViewModel>,
                               public qev::NavigationButtonsProtocol<ButtonsWithCloseScreen> {};
// Variant C.
class PlainCloseScreen : public qev::NavigationSettingViewController,
                         public qev::ViewModelBased<PlainCloseScreen, CloseViewModel>,
                         public qev::NavigationCloseButtonProtocol<PlainCloseScreen> {};
// Variant D.
class SheetCloseScreen : public qev::BottomSheetWithDragBarViewController,
                         public qev::ViewModelBased<SheetCloseScreen, CloseViewModel>,
                         public qev::NavigationCloseButtonProtocol<SheetCloseScreen> {
public:
    // The label is tied to the top and the bottom of the view, so the constraints alone settle a
    // height: 48 + the label's height + 40.
    void addSubviews() override {
        BottomSheetWithDragBarViewController::addSubviews();
        auto text = ui::Label::make();
        text->setText("약관에 동의해 주세요");
        view()->addSubview(text);
        text->makeConstraints([](ui::ConstraintMaker& make) {
            make.top.equalToSuperview().offset(48);
            make.left.equalToSuperview().offset(24);
            make.bottom.equalToSuperview().offset(-40);
        });
    }
};

class BarTest : public ScreenTest {
protected:
    // The screen type has to be named by the caller, while the view model's type is deduced. The
    // screen is returned so that a test can look at its buttons and navigation item.
    template <class Screen, class ViewModel>
    std::shared_ptr<Screen> showInNavigation(const std::shared_ptr<ViewModel>& viewModel) {
        auto screen = Screen::instantiate(viewModel, ThemeServices{});
        show(qev::NavigationContoller::make(screen));
        return screen;
    }
    // Makes an item whose action adds one to the view model's counter. The action captures the
    // model by reference: the model owns the items, so a shared pointer in the closure would form
    // a cycle and keep it alive for good. The caller must keep the model alive as long as the item
    // can be tapped.
    static qev::BarButtonItemData counting(ButtonsOnlyViewModel& viewModel, std::optional<std::string> image,
                                           std::optional<std::string> title) {
        qev::BarButtonItemData data(std::nullopt, std::move(title), [&viewModel] { ++viewModel.runs; });
        // The image and its name are set as a pair; the name also shows up in the button's
        // accessibility identifier, as with close1 and qev.bar.close1.
        if (image) {
            data.image = qev::UIImage::image(*image);
            data.imageName = image;
        }
        return data;
    }
    // The steps and close taps of `viewModel`, in the order they came.
    static void record(CloseViewModel& viewModel, std::vector<std::string>& events, rx::DisposeBag& bag) {
        // Both subscriptions append to the same list, which makes the order between the relay and
        // the steps visible. The list is captured by reference and must outlive the bag.
        bag.insert(viewModel.tappedToClose().asObservable().subscribe(
            [&events](std::monostate) { events.emplace_back("tappedToClose"); }));
        bag.insert(viewModel.steps().asObservable().subscribe(
            [&events](const flow::Step& step) { events.push_back(step.description()); }));
    }
};

// Three items cover the combinations: image with title, title alone, and image alone. Their order
// in the model is their order in the bar's items.
TEST_F(BarTest, DataItemsShowTheirImageElseTheirTitleAndRunTheirActionOnEveryTap) {
    auto viewModel = std::make_shared<ButtonsOnlyViewModel>();
    viewModel->datas.push_back(counting(*viewModel, "Layer_1_2", std::string("무시")));
    viewModel->datas.push_back(counting(*viewModel, std::nullopt, std::string("완료")));
    viewModel->datas.push_back(counting(*viewModel, "close1", std::nullopt));
    auto screen = showInNavigation<ButtonsScreen>(viewModel);

    EXPECT_EQ(screen->closeButton, nullptr) << "variant A has no close button";
    const auto& items = screen->navigationItem()->rightBarButtonItems();
    // Fatal, because the items are indexed from here on.
    ASSERT_EQ(items.size(), 3u);
    ASSERT_TRUE(screen->navigationButtons.has_value());
    EXPECT_EQ(*screen->navigationButtons, items);

    // The bar items wrap custom views, so the button has to be cast out before its size and title
    // can be read.
    auto imageButton = std::dynamic_pointer_cast<ui::Button>(items[0]->customView());
    ASSERT_NE(imageButton, nullptr);
    EXPECT_EQ(imageButton->bounds().size, (gfx::Size{24, 24}));
    EXPECT_EQ(imageButton->intrinsicContentSize(), (gfx::Size{24, 24})) << "the bar sizes items by it";
    EXPECT_FALSE(imageButton->currentTitle().has_value()) << "the image wins over the title";
    EXPECT_EQ(imageButton->accessibilityIdentifier(), "qev.language");
    EXPECT_EQ(items[2]->customView()->accessibilityIdentifier(), "qev.bar.close1");

    auto titleButton = std::dynamic_pointer_cast<ui::Button>(items[1]->customView());
    ASSERT_NE(titleButton, nullptr);
    EXPECT_EQ(titleButton->intrinsicContentSize(), (gfx::Size{35, 40}));
    EXPECT_EQ(titleButton->currentTitle(), "완료");
    EXPECT_EQ(titleButton->titleLabel()->font(), qev::UIFont::navigationTitle());
    EXPECT_EQ(titleButton->titleColor(ui::ControlState::normal), qev::UIColor::primary::violet());
    EXPECT_EQ(titleButton->titleColor(ui::ControlState::disabled), qev::UIColor::primary::violetDark());

    ui::testing::Driver driver;
    // Tapped twice to show that the action is not used up by the first tap. The title item then
    // brings the shared counter from 2 to 3.
    driver.tap("qev.language");
    driver.tap("qev.language");
    EXPECT_EQ(viewModel->runs, 2);
    driver.tap("완료");
    EXPECT_EQ(viewModel->runs, 3);
}

// Taps the close button of each variant and compares the exact list of events. B sends the relay
// alone; C and D send the relay first and then a step, dismiss for the screen and parentScreen for
// the sheet.
TEST_F(BarTest, EachCloseVariantEmitsInItsOwnWay) {
    struct Case {
        const char* name;
        const char* identifier;
        gfx::Size size;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"B: a full screen's close, outermost on the right", "qev.close", {28, 28}, {"tappedToClose"}},
        {"C: a plain screen's single close item", "qev.close", {28, 28}, {"tappedToClose", "QEVStep.dismiss"}},
        {"D: a sheet's close in the sheet", "qev.sheetClose", {32, 32}, {"tappedToClose", "QEVStep.parentScreen"}},
    };
    // The index picks the branch, since each variant is a different class and cannot be named from
    // the table. All branches leave their button in close for the common checks after them.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        auto viewModel = std::make_shared<CloseViewModel>();
        std::shared_ptr<ui::Button> close;
        if (i == 0) {
            auto screen = showInNavigation<ButtonsWithCloseScreen>(viewModel);
            close = screen->closeButton;
            const auto& items = screen->navigationItem()->rightBarButtonItems();
            ASSERT_EQ(items.size(), 1u) << "no data items: the close button alone";
            EXPECT_EQ(items[0]->customView(), close);
        } else if (i == 1) {
            auto screen = showInNavigation<PlainCloseScreen>(viewModel);
            close = screen->closeButton;
            EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->customView(), close);
        } else {
            // A sheet needs a screen to be attached to, so an empty parent is shown first.
            auto parent = std::make_shared<qev::NavigationSettingViewController>();
            show(qev::NavigationContoller::make(parent));
            auto sheet = SheetCloseScreen::instantiate(viewModel, ThemeServices{});
            qev::UIViewController::addBottomSheetController(parent, sheet);
            settle();
            close = sheet->closeButton;
            EXPECT_EQ(close->superview(), sheet->view()) << "in the sheet, not the bar";
            // The label added in addSubviews is a subview too, so being at the front of the list
            // means the button went in before it.
            EXPECT_EQ(sheet->view()->subviews().front(), close) << "the first view added to the sheet";
            const gfx::Rect frame = frameInWindow(*close);
            const gfx::Rect sheetFrame = frameInWindow(*sheet->view());
            // The button sits 15 below the sheet's top edge and 20 in from its right edge,
            // measured in window coordinates.
            EXPECT_DOUBLE_EQ(frame.minY(), sheetFrame.minY() + 15);
            EXPECT_DOUBLE_EQ(frame.maxX(), sheetFrame.maxX() - 20);
        }
        ASSERT_NE(close, nullptr) << c.name;
        EXPECT_EQ(close->accessibilityIdentifier(), c.identifier) << c.name;
        EXPECT_EQ(close->bounds().size, c.size) << c.name;
        // Declared before the bag and so destroyed after it, when the subscriptions that write to
        // it have ended. Recording starts once the screen is up, so the list holds just what the
        // tap brings.
        std::vector<std::string> events;
        rx::DisposeBag bag;
        record(*viewModel, events, bag);
        ui::testing::Driver().tap(c.identifier);
        EXPECT_EQ(events, c.events) << c.name;
    }
}

// The parent and the navigation controller stay alive to the end, so the screen and the sheet can
// expire only by being popped and removed, not because the whole window went away.
TEST_F(BarTest, BarButtonsKeepNeitherScreenNorSheetAlive) {
    std::weak_ptr<ButtonsWithCloseScreen> screen;
    std::weak_ptr<SheetCloseScreen> sheet;
    auto parent = std::make_shared<qev::NavigationSettingViewController>();
    auto navigation = qev::NavigationContoller::make(parent);
    show(navigation);
    {
        // The inner block ends the test's own strong references to the model and the screen; just
        // the weak one is left outside.
        auto viewModel = std::make_shared<CloseViewModel>();
        // One data item beside the close button, so the actions of both kinds of bar button are
        // there to hold the screen if they capture it strongly.
        viewModel->datas.push_back(counting(*viewModel, "Layer_1_2", std::nullopt));
        auto pushed = ButtonsWithCloseScreen::instantiate(viewModel, ThemeServices{});
        screen = pushed;
        navigation->pushViewController(pushed, false);
        settle();
        navigation->popViewController(false);
        settle();
    }
    {
        // The same check for the sheet, whose close button lives in its own view: a strong capture
        // there would be a cycle that removal does not break.
        auto attached = SheetCloseScreen::instantiate(std::make_shared<CloseViewModel>(), ThemeServices{});
        sheet = attached;
        qev::UIViewController::addBottomSheetController(parent, attached);
        settle();
        qev::UIViewController::removeBottomSheetController(parent, attached);
        settle();
    }
    // Checked after both blocks, when no local variable owns the screen or the sheet.
    EXPECT_TRUE(screen.expired());
    EXPECT_TRUE(sheet.expired());
}

}  // namespace screen6_bars_test
