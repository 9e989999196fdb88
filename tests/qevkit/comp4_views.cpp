/*
 * Checks three pieces on the shared component fixture: a selectable tile, a scroll view that works
 * out its own content height, and the lookup of the key window. Layout tests put a view into the
 * fixture's window, change its item or subviews, run a layout pass and compare exact frames. Touch
 * tests go through tapIn, so hit testing takes part as well. The key window tests work on the
 * shared application object and therefore reset it around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/Views/AutoContentSetScrollView.h"
#include "Component/Views/SelectableView.h"
#include "Component/Views/SelectableViewRx.h"
#include "Component/Views/TextField/LineTextField.h"
#include "Component/Views/UIWindow+Key.h"
#include "Define/KJobEnum.h"
#include "Define/KNationEnum.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "comp4_support.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Scene.h"
#include "ui/WindowRoot.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comp4_view_tests {

using qev::SelectableView;
using qev::SelectableViewItem;

class Comp4SelectableViewTest : public comp4test::ComponentTest {
protected:
    // The expected frames below depend on this 100 by 80 size; they are in the tile's own
    // coordinates, so the position {20, 100} does not enter into them.
    std::shared_ptr<SelectableView> makeTile() {
        auto tile = SelectableView::make();
        place(tile, {20, 100}, 100, 80);
        return tile;
    }
    // Finds the icon by type and order: an image view placed before it among the tile's subviews
    // would change what these tests measure.
    static std::shared_ptr<ui::ImageView> icon(const SelectableView& t) { return subviewsOf<ui::ImageView>(t).at(0); }
    static std::shared_ptr<ui::Label> title(const SelectableView& t) { return subviewsOf<ui::Label>(t).at(0); }
};

TEST_F(Comp4SelectableViewTest, NothingIsLaidOutBeforeAnItem) {
    auto tile = makeTile();
    // The tile already has a size here, yet both subviews keep an empty frame, because their
    // places depend on whether the item brings an icon.
    EXPECT_EQ(icon(*tile)->frame(), gfx::Rect{});
    EXPECT_EQ(title(*tile)->frame(), gfx::Rect{});
    EXPECT_FALSE(title(*tile)->text());
    EXPECT_EQ(title(*tile)->font(), qev::UIFont::textField());
    EXPECT_EQ(title(*tile)->textAlignment(), gfx::TextAlignment::center);
}

TEST_F(Comp4SelectableViewTest, IconAboveTheCentreLineOrTitleAlone) {
    auto tile = makeTile();
    // Title alone, centred in the tile: (80 - 16) / 2 = 32 from the top, over the full width of
    // 100. The layout pass comes first because a new item changes the frames only once layout has
    // run.
    const auto titleOnly = [&](const char* name) {
        SCOPED_TRACE(name);
        window->layoutIfNeeded();
        EXPECT_EQ(title(*tile)->frame(), (gfx::Rect{0, 32, 100, 16}));
    };

    tile->setItem(std::make_shared<qev::K::JobEnum>(qev::K::JobEnum::학생));
    EXPECT_EQ(title(*tile)->text(), "학생");
    titleOnly("occupation");

    tile->setItem(std::make_shared<qev::K::NationEnum>(qev::K::NationEnum::대한민국));
    window->layoutIfNeeded();
    EXPECT_EQ(title(*tile)->text(), "대한민국");
    ASSERT_TRUE(icon(*tile)->image());
    // Icon and title stand 4.5 off the centre line at 40: the icon ends at 11.5 + 24 = 35.5 and
    // the title starts at 44.5. Across, (100 - 24) / 2 = 38.
    EXPECT_EQ(icon(*tile)->frame(), (gfx::Rect{38, 11.5, 24, 24}));
    EXPECT_EQ(title(*tile)->frame().minY(), 44.5);
    EXPECT_EQ(title(*tile)->frame().width(), 100);

    // Going from an item with a picture to one without must bring the title back to the middle,
    // not leave it below an empty icon.
    tile->setItem(std::make_shared<qev::K::NationEnum>(qev::K::NationEnum::대만));
    EXPECT_EQ(title(*tile)->text(), "대만");
    titleOnly("nation without a flag");

    tile->setItem(std::make_shared<SelectableViewItem>(qev::UIImage::image("korea"), "직접 입력"));
    window->layoutIfNeeded();
    EXPECT_EQ(title(*tile)->frame().minY(), 44.5);

    // A null item is valid input: it clears the text to no value at all and falls back to the
    // layout of the title alone.
    tile->setItem(nullptr);
    EXPECT_FALSE(title(*tile)->text());
    titleOnly("no item");
    // The tile has switched between its two layouts several times by now; constraints left over
    // from one of them would clash with the other and be logged.
    EXPECT_FALSE(loggedConflict());
}

TEST_F(Comp4SelectableViewTest, TapsSelectAndOnlyTheOwnerDeselects) {
    auto tile = makeTile();
    tile->setItem(std::make_shared<SelectableViewItem>(std::nullopt, "기타"));
    window->layoutIfNeeded();
    std::vector<bool> states;
    auto following = tile->rx().isSelected().asObservable().subscribe([&](bool s) { states.push_back(s); });
    tapIn(tile);
    tapIn(tile);
    // The first false is the current value, delivered on subscribing. The second tap sends true
    // again, so a tap sets the state rather than toggling it, and followers must expect repeated
    // values.
    EXPECT_EQ(states, (std::vector<bool>{false, true, true}));
    tile->rx().isSelected().accept(false);
    EXPECT_FALSE(tile->rx().isSelected().value());
    following.dispose();
}

class Comp4ScrollViewTest : public comp4test::ComponentTest {};

TEST_F(Comp4ScrollViewTest, ContentCoversTheSubviewsPlusTheExtraHeight) {
    struct Case {
        const char* name;
        std::vector<gfx::Rect> subviews;
        double extra;
        double height;
    };
    // Height is the span of the subviews together with the origin, plus the extra: 20 + 100 + 90 =
    // 210 for one subview, and from -30 to 50 plus 10 = 90 above the origin. The width stays at
    // the view's 390 even with a subview 1000 wide.
    const std::vector<Case> cases = {
        {"no subviews", {}, 0, 0},
        {"no subviews, extra", {}, 90, 90},
        {"one subview", {{0, 20, 100, 100}}, 90, 210},
        {"above the origin", {{0, -30, 100, 80}}, 10, 90},
        {"wider than the view", {{0, 0, 1000, 50}, {10, 400, 10, 10}}, 0, 410},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scroll = qev::AutoContentSetScrollView::make({0, 0, 390, 600});
        for (const auto& frame : c.subviews) scroll->addSubview(ui::View::make(frame));
        // Hidden subviews count too: in the last case the hidden one alone reaches down to 410.
        if (!c.subviews.empty()) scroll->subviews().back()->setHidden(true);
        scroll->updateContentSize(c.extra);
        EXPECT_EQ(scroll->contentSize(), (gfx::Size{390, c.height}));
    }
    auto scroll = qev::AutoContentSetScrollView::make({0, 0, 390, 600});
    scroll->updateContentSize();
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{390, 0}));
}

TEST_F(Comp4ScrollViewTest, TouchOnTheBackgroundClosesTheKeyboard) {
    auto scroll = qev::AutoContentSetScrollView::make();
    place(scroll, {0, 0}, 390, 844);
    auto field = qev::LineTextField::make();
    scroll->addSubview(field);
    field->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(100);
        make.left.equalToSuperview().offset(24);
        make.width.equalTo(342);
        make.height.equalTo(40);
    });
    window->layoutIfNeeded();
    tapIn(field, {10, 10});
    // Both asserts are needed: without focus and a visible keyboard to begin with, the checks
    // after the second tap would pass for nothing.
    ASSERT_TRUE(field->isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());

    // The field covers y from 100 to 140, so a touch at y = 400 lands on the scroll view itself.
    tapIn(scroll, {200, 400});
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

class Comp4KeyWindowTest : public comp4test::ComponentTest {
protected:
    void SetUp() override {
        // The reset follows the base's set-up because the test expects to start without a key
        // window; TearDown undoes the two in reverse order.
        ComponentTest::SetUp();
        ui::Application::shared().reset();
    }
    void TearDown() override {
        ui::Application::shared().reset();
        ComponentTest::TearDown();
    }
    // The window is only attached to the scene; becoming key takes a separate makeKeyAndVisible().
    static std::shared_ptr<ui::WindowRoot> windowIn(const std::shared_ptr<ui::Scene>& scene) {
        auto w = ui::WindowRoot::make();
        w->setWindowScene(scene);
        return w;
    }
};

TEST_F(Comp4KeyWindowTest, TheKeyWindowOfTheFirstActiveScene) {
    auto& app = ui::Application::shared();
    auto scene = app.defaultScene();
    EXPECT_EQ(qev::UIWindow::key(), nullptr);

    auto first = windowIn(scene);
    auto second = windowIn(scene);
    EXPECT_EQ(qev::UIWindow::key(), nullptr);
    second->makeKeyAndVisible();
    EXPECT_EQ(qev::UIWindow::key(), second);

    // Only an active scene in the foreground counts.
    for (auto state : {ui::SceneActivationState::foregroundInactive, ui::SceneActivationState::background,
                       ui::SceneActivationState::unattached}) {
        scene->setActivationState(state);
        EXPECT_EQ(qev::UIWindow::key(), nullptr);
    }
    // No window is made key again here: the scene kept its key window while inactive, and the
    // lookup merely passed it over.
    scene->setActivationState(ui::SceneActivationState::foregroundActive);
    EXPECT_EQ(qev::UIWindow::key(), second);

    // Of two active scenes, the first one decides, even without a key
    // window of its own.
    auto other = app.connectScene();
    auto elsewhere = windowIn(other);
    elsewhere->makeKeyAndVisible();
    // Making `elsewhere` key took that role from `second`, so the first scene has none left, and
    // the lookup does not go on to the next active scene.
    EXPECT_EQ(qev::UIWindow::key(), nullptr);
    scene->setActivationState(ui::SceneActivationState::background);
    EXPECT_EQ(qev::UIWindow::key(), elsewhere);
}

}  // namespace comp4_view_tests
