// The test driver: finding, tapping, typing, gestures, the device, the
// dump and the snapshot, on a small screen of real controls.

#include <gtest/gtest.h>

#include <filesystem>

#include "../ViewControllerTestSupport.h"
#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/AnimationEngine.h"
#include "ui/Button.h"
#include "ui/CollectionViewCell.h"
#include "ui/EventDispatcher.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/WindowRoot.h"
#include "ui/testing/Driver.h"

namespace ui_testing_driver_tests {

using ui::testing::Driver;
using ui::testing::DriverError;

// A form: a title, a name field, a Next button, a hidden note.
class FormScreen : public vctest::Screen {
public:
    using vctest::Screen::Screen;
    // Frames are fixed for a 390 by 844 screen: 24 + 342 leaves a margin of 24 on the right as
    // well. Other tests depend on these numbers, so moving a control here means changing the
    // points they tap and the frames they expect in the dump.
    void viewDidLoad() override {
        vctest::Screen::viewDidLoad();
        view()->setBackgroundColor(gfx::Color::white());
        title = ui::Label::make({24, 120, 342, 30});
        title->setText("Your name");
        field = std::make_shared<ui::TextField>(gfx::Rect{24, 170, 342, 44});
        field->setPlaceholder("Name");
        field->setAccessibilityIdentifier("nameField");
        next = ui::Button::make(ui::ButtonType::system);
        next->setFrame({24, 700, 342, 52});
        next->setTitle("Next", ui::ControlState::normal);
        // Captures a plain this, since the screen owns the button and the button owns this action.
        // A shared pointer here would close a cycle, and the back button test, which expects the
        // popped screen to be freed, would fail.
        next->addAction([this] { ++taps; }, ui::ControlEvent::touchUpInside);
        note = ui::Label::make({24, 240, 342, 30});
        note->setText("Secret");
        // The note stays in the view tree although hidden, so the tests can check that searches
        // skip it while the dump still lists it.
        note->setHidden(true);
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{title, field, next, note}) view()->addSubview(v);
    }
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Button> next;
    std::shared_ptr<ui::Label> note;
    int taps = 0;
};

class UiTestingDriverTest : public vctest::ControllerTest {
protected:
    // Builds a two-deep stack with the form on top of a start screen, so that going back has
    // somewhere to go. The root is settled before the push, and the final layout puts the frames
    // in place before a test looks for anything.
    void SetUp() override {
        ControllerTest::SetUp();
        ui::EventDispatcher::install();
        // The keyboard is shared by the whole process. It is reset here and again in TearDown, so
        // a test that leaves it showing cannot affect the next one.
        ui::Keyboard::shared().reset();
        form = std::make_shared<FormScreen>("form", &log);
        form->setTitle("Form");
        nav = vctest::nav("nav", log, vctest::screen("start", log));
        nav->viewControllers()[0]->setTitle("Start");
        window->setRootViewController(nav);
        drain();
        nav->pushViewController(form, false);
        drain();
        window->layoutIfNeeded();
    }
    void TearDown() override {
        ui::Keyboard::shared().reset();
        ControllerTest::TearDown();
    }

    // A second owner of the form besides the navigation stack. A test that checks the form is
    // freed must reset this first, and must not use it afterwards.
    std::shared_ptr<FormScreen> form;
    std::shared_ptr<vctest::Nav> nav;
    Driver driver;
};

TEST_F(UiTestingDriverTest, FindsByIdentifierTextAndType) {
    EXPECT_EQ(driver.findById("nameField"), form->field);
    EXPECT_EQ(driver.findByText("Your name"), form->title);
    EXPECT_EQ(driver.findByText("Next"), form->next) << "the button, not its title label";
    EXPECT_EQ(driver.findByText("Name"), form->field) << "an empty field shows its placeholder";
    // "Your name" holds the lowercase word as written, while the placeholder "Name" differs in its
    // capital. The title is also the first of the two in the view order.
    EXPECT_EQ(driver.findByText("name", ui::testing::TextMatch::contains), form->title);
    EXPECT_EQ(driver.findByText("Secret"), nullptr) << "hidden";
    EXPECT_EQ(driver.findByType<ui::TextField>(), form->field);
    // The same call accepts an identifier or a text: this one matches by identifier, the next by
    // the button's title.
    EXPECT_EQ(driver.find("nameField"), form->field);
    EXPECT_EQ(driver.find("Next"), form->next);
    // The error must quote what was asked for and also the texts that are on screen, including one
    // from the navigation bar, which lies outside the form's own view.
    try {
        driver.find("Done");
        FAIL() << "no error";
    } catch (const DriverError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("\"Done\""), std::string::npos) << what;
        EXPECT_NE(what.find("\"Your name\""), std::string::npos) << what;
        EXPECT_NE(what.find("\"Form\""), std::string::npos) << what << " (the bar's title)";
    }

    // A popup's text comes before the covered screen's.
    auto popup = vctest::screen("popup", log);
    // With this style the form stays on screen beneath the popup, which is why two "Next" buttons
    // are found below.
    popup->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    popup->loadViewIfNeeded();
    auto popupNext = ui::Button::make(ui::ButtonType::system);
    popupNext->setTitle("Next", ui::ControlState::normal);
    popupNext->setFrame({100, 400, 190, 44});
    popup->view()->addSubview(popupNext);
    form->present(popup, false);
    drain();
    auto both = driver.findAllByText("Next");
    // Stops the test here if a match is missing, because the next line indexes the vector.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], popupNext);
    // The index counts from zero, front to back: 0 is the popup's button, 1 the form's, and 2 is
    // past the end, so it throws.
    EXPECT_EQ(driver.find("Next", 1), form->next);
    EXPECT_THROW(driver.find("Next", 2), DriverError);
}

TEST_F(UiTestingDriverTest, TapsReachWhatAPersonWouldTouch) {
    driver.tap("Next");
    EXPECT_EQ(form->taps, 1);
    // This is the centre of the Next button: 24 + 342 / 2 = 195 and 700 + 52 / 2 = 726.
    driver.tapAt({195, 726});
    EXPECT_EQ(form->taps, 2);

    // Covered by a popup's full-screen view: refused, naming what is on top.
    auto popup = vctest::screen("popup", log);
    popup->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    form->present(popup, false);
    drain();
    try {
        driver.tap(form->next);
        FAIL() << "no error";
    } catch (const DriverError& e) {
        EXPECT_NE(std::string(e.what()).find("takes the touch"), std::string::npos) << e.what();
    }
    // The count is unchanged, so the refused tap did not run the action before throwing.
    EXPECT_EQ(form->taps, 2);
    // The popup has to go first, or the next throw could come from the cover instead of from the
    // note being hidden.
    popup->dismiss(false);
    drain();
    EXPECT_THROW(driver.tap(form->note), DriverError) << "hidden";
}

// A button that shows its name in labels of its own (a country button):
// the names are found as a reader would find them, and a tap on one is a
// finger on the button; a name under a different control is refused.
TEST_F(UiTestingDriverTest, TextsInsideAControlAreFoundAndTapTheControl) {
    auto country = ui::Button::make();
    country->setFrame({24, 300, 342, 60});
    // The frame is in the button's coordinates. In the form's view the label's centre is (24 + 60
    // + 100, 300 + 10 + 20) = (184, 330), well inside the button.
    auto name = ui::Label::make({60, 10, 200, 40});
    name->setText("한국어");
    country->addSubview(name);
    int picked = 0;
    country->addAction([&picked] { ++picked; }, ui::ControlEvent::touchUpInside);
    form->view()->addSubview(country);
    window->layoutIfNeeded();

    EXPECT_EQ(driver.findByText("한국어"), name);
    driver.tap("한국어");
    EXPECT_EQ(picked, 1);

    // Same frame as the country button but added later, so it lies in front. The name's centre now
    // belongs to a control that does not contain the label.
    auto cover = ui::Button::make();
    cover->setFrame({24, 300, 342, 60});
    form->view()->addSubview(cover);
    window->layoutIfNeeded();
    EXPECT_THROW(driver.tap("한국어"), DriverError);
    EXPECT_EQ(picked, 1);
}

// A bank tile's name under its logo: the label lies on the cell, whose
// content view (behind the label, taking touches) is what a finger at the
// name's centre reaches. That is the cell, so the name taps the tile; a
// control laid over the cell takes the touch instead and the tap is
// refused.
TEST_F(UiTestingDriverTest, ATextInsideACellTapsTheCell) {
    auto cell = std::make_shared<ui::CollectionViewCell>(gfx::Rect{24, 300, 100, 120});
    // The label's centre is (50, 100) in the cell, which is (74, 400) in the form's view. The
    // cover added later spans y from 380 to 420, so it takes exactly that point.
    auto name = ui::Label::make({0, 90, 100, 20});
    name->setText("신한은행");
    cell->addSubview(name);
    int picked = 0;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(cell, [&picked] { ++picked; });
    cell->addGestureRecognizer(tap);
    form->view()->addSubview(cell);
    window->layoutIfNeeded();
    // The case rests on this: the content view is a child of the cell, so a touch landing on it
    // still belongs to the cell and reaches the cell's recognizer.
    ASSERT_EQ(cell->contentView()->superview(), cell);

    driver.tap("신한은행");
    drain();
    EXPECT_EQ(picked, 1);

    auto cover = ui::Button::make();
    cover->setFrame({24, 380, 100, 40});
    form->view()->addSubview(cover);
    window->layoutIfNeeded();
    EXPECT_THROW(driver.tap("신한은행"), DriverError);
    EXPECT_EQ(picked, 1);
}

// What moves on screen: an animation with an end, waiting for its delay or
// running, on a view in a window that is not hidden (fading out counts);
// one repeating forever is the screen at rest, and so is a hidden view.
TEST_F(UiTestingDriverTest, TellsWhatOnScreenIsStillMoving) {
    EXPECT_EQ(driver.movingView(), nullptr);
    form->title->setAlpha(0);
    // The duration is 0.3 and the delay 0.5, so the fade runs from 0.5 to 0.8. The checks fall at
    // 0 (waiting), 0.6 (running) and 0.9 (ended).
    ui::View::animate(0.3, 0.5, ui::AnimationOptions::none, [&] { form->title->setAlpha(1); });
    EXPECT_EQ(driver.movingView(), form->title) << "waiting for its delay";
    driver.advance(0.6);
    EXPECT_EQ(driver.movingView(), form->title) << "fading in";
    driver.advance(0.3);
    EXPECT_EQ(driver.movingView(), nullptr) << "ended";

    ui::View::animate(0.3, [&] { form->title->setAlpha(0); });
    EXPECT_EQ(driver.movingView(), form->title) << "fading out";
    // Lets the fade out finish. Otherwise the title would still be reported in the next check,
    // which expects nothing.
    driver.advance(0.3);

    // This animation is still running during the hidden view check below, so that check also needs
    // repeating animations to be ignored.
    ui::View::animate(0.5, 0, ui::AnimationOptions::repeat, [&] { form->next->setAlpha(0.5); });
    EXPECT_EQ(driver.movingView(), nullptr) << "repeating forever";

    // Gives the animation a real change to make, from 0.5 to 1, so that being hidden is what keeps
    // the note from being reported.
    form->note->setAlpha(0.5);
    ui::View::animate(0.3, [&] { form->note->setAlpha(1); });
    EXPECT_EQ(driver.movingView(), nullptr) << "hidden";
}

TEST_F(UiTestingDriverTest, ReportsShowAFieldsContentAsItsLength) {
    form->field->setText("01012345678");
    window->layoutIfNeeded();
    std::string dump = driver.dump();
    EXPECT_EQ(dump.find("01012345678"), std::string::npos) << dump;
    EXPECT_NE(dump.find("id=\"nameField\" text=\"<11 characters>\""), std::string::npos) << dump;
    // The error lists the texts on screen, so it is a second place where a field's content could
    // be printed and has to be replaced by its length too.
    try {
        driver.find("Done");
        FAIL() << "no error";
    } catch (const DriverError& e) {
        std::string what = e.what();
        EXPECT_EQ(what.find("01012345678"), std::string::npos) << what;
        EXPECT_NE(what.find("\"<11 characters>\""), std::string::npos) << what;
    }
    EXPECT_EQ(driver.findByText("01012345678"), form->field) << "found by what it holds, never printed";
}

TEST_F(UiTestingDriverTest, BarButtonsAndTheBackButton) {
    int taps = 0;
    auto help = ui::BarButtonItem::withTitle("Help", ui::BarButtonItemStyle::plain, [&] { ++taps; });
    form->navigationItem()->setRightBarButtonItem(help);
    window->layoutIfNeeded();
    driver.tapBarButton(help);
    EXPECT_EQ(taps, 1);
    // This item was never put in a bar, so there is nothing on screen to tap.
    EXPECT_THROW(driver.tapBarButton(ui::BarButtonItem::withTitle("Elsewhere")), DriverError);

    std::weak_ptr<ui::ViewController> weak = form;
    // Drops the fixture's reference, leaving the weak pointer to show whether the pop releases the
    // screen. From here on, form is null.
    form.reset();
    driver.tapBack();
    // Going back is animated, so the clock must run through the whole transition before the popped
    // screen can be gone.
    driver.advance(ui::NavigationController::transitionDuration);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Only the start screen is left, and a root has no back button.
    EXPECT_THROW(driver.tapBack(), DriverError);
}

TEST_F(UiTestingDriverTest, TextGoesToTheFirstResponder) {
    // Nothing has focus yet, so typing throws instead of dropping the text.
    EXPECT_THROW(driver.type("Kim"), DriverError);
    driver.tap("nameField");
    EXPECT_TRUE(form->field->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    driver.type("Kim");
    driver.paste(" Minsu");
    EXPECT_EQ(form->field->text(), "Kim Minsu");
    // The pasted text is six characters counting its leading space, so deleting six leaves just
    // the typed part.
    driver.deleteBackward(6);
    EXPECT_EQ(form->field->text(), "Kim");
    EXPECT_EQ(driver.findByText("Kim"), form->field);
    driver.clearText();
    EXPECT_EQ(form->field->text(), "");
    driver.hideKeyboard();
    EXPECT_FALSE(form->field->isFirstResponder());
    driver.showKeyboard();
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
}

TEST_F(UiTestingDriverTest, SwipesAndDragsWithAVelocity) {
    auto swipe = ui::SwipeGestureRecognizer::make(ui::SwipeDirection::up);
    int swipes = 0;
    swipe->addTarget(form, [&] { ++swipes; });
    form->view()->addGestureRecognizer(swipe);
    driver.swipe(ui::testing::Direction::up);
    // A swipe the other way must not trigger the upward recognizer, so the count stays at 1.
    driver.swipe(ui::testing::Direction::down, form->title);
    EXPECT_EQ(swipes, 1);

    auto pan = ui::PanGestureRecognizer::make();
    gfx::Point velocity;
    pan->addTarget(form, [&] {
        // The velocity is read only when the gesture ends, so it is the speed at which the finger
        // lifts.
        if (pan->state() == ui::GestureRecognizerState::ended) velocity = pan->velocity(nullptr);
    });
    // The label must take touches itself. Otherwise a finger on it would reach the view behind,
    // and the recognizer on the label would see nothing.
    form->title->setUserInteractionEnabled(true);
    form->title->addGestureRecognizer(pan);
    // Moves 0 across and 200 down at a speed of 800, which at a steady pace takes 200 / 800 = 0.25
    // seconds.
    driver.drag(form->title, 0, 200, 800);
    EXPECT_NEAR(velocity.y, 800, 1);
    EXPECT_NEAR(velocity.x, 0, 1);
    // At speed zero the finger would never cover the distance, so the argument itself is rejected,
    // with a different exception type from the driver's own.
    EXPECT_THROW(driver.drag(form->title, 0, 10, 0), std::invalid_argument);
}

TEST_F(UiTestingDriverTest, TheDeviceTurnsAndChangesStyle) {
    driver.rotate(ui::DeviceOrientation::landscapeRight);
    // The rotation is animated; once its duration has passed, the window's width and height have
    // swapped from 390 by 844.
    driver.advance(ui::WindowRoot::rotationDuration);
    EXPECT_EQ(window->bounds().size, (gfx::Size{844, 390}));
    driver.setStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(form->traitCollection().userInterfaceStyle(), ui::UserInterfaceStyle::dark);
    EXPECT_TRUE(driver.runUntilIdle());
}

TEST_F(UiTestingDriverTest, TheDumpShowsViewsWithTheirControllers) {
    std::string dump = driver.dump();
    EXPECT_EQ(dump.find("0x"), std::string::npos) << "no addresses";
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // dump begins with the window's line.
    EXPECT_EQ(dump.rfind("WindowRoot (0 0; 390 844) level=0 key\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("<- Logged<ui::NavigationController> [appeared]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("<- FormScreen \"Form\" [appeared]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Label (24 120; 342 30) text=\"Your name\""), std::string::npos) << dump;
    // The field is empty, so its placeholder is printed as it stands; only typed content is
    // replaced by a length.
    EXPECT_NE(dump.find("TextField (24 170; 342 44) id=\"nameField\" text=\"Name\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"Secret\" hidden"), std::string::npos) << dump;
    // A second dump must be identical, which also means that dumping changes nothing it reports.
    EXPECT_EQ(driver.dump(), dump);
}

TEST_F(UiTestingDriverTest, SnapshotsDrawEveryWindow) {
    std::filesystem::create_directories(QEV_TEST_OUTPUT_DIR);
    std::string one = std::string(QEV_TEST_OUTPUT_DIR) + "/driver-snapshot.png";
    // At scale 1 a pixel is a point, so the image has the window's size and the points below can
    // be read straight from the layout.
    driver.snapshot(one, 1);
    gfx::Image image = gfx::Image::fromFile(one);
    EXPECT_EQ(image.pixelWidth(), 390);
    EXPECT_EQ(image.pixelHeight(), 844);
    // The white form is drawn where nothing covers it.
    EXPECT_EQ(image.pixelAt(5, 400).r, 255);

    // A second window on top, half covering the screen in red.
    auto top = ui::WindowRoot::make();
    top->setWindowLevel(ui::WindowLevel::alert);
    auto red = vctest::screen("red", log);
    top->setRootViewController(red);
    // A clear background lets the form show through wherever the red block does not reach.
    red->view()->setBackgroundColor(gfx::Color::clear());
    // 422 is half of 844, so y = 100 falls in the red block and y = 600 below it.
    auto block = ui::View::make({0, 0, 390, 422});
    block->setBackgroundColor(gfx::Color::red());
    red->view()->addSubview(block);
    std::string two = std::string(QEV_TEST_OUTPUT_DIR) + "/driver-snapshot-windows.png";
    driver.snapshot(two, 1);
    gfx::Image both = gfx::Image::fromFile(two);
    EXPECT_EQ(both.pixelAt(5, 100).r, 255);
    // Red and white both have a full red channel, so green tells them apart: 0 in the block, 255
    // on the white form.
    EXPECT_EQ(both.pixelAt(5, 100).g, 0);
    EXPECT_EQ(both.pixelAt(5, 600).g, 255);
}

// A window above everything that takes touches only on its own views (as a
// toast's does): its hit test finds nothing elsewhere.
class PassThroughWindow : public ui::WindowRoot {
public:
    std::shared_ptr<ui::View> hitTest(gfx::Point point, const ui::Event* event) override {
        auto hit = ui::WindowRoot::hitTest(point, event);
        // A hit on the window itself means none of its views took the point, and null lets the
        // touch go on to the window behind. Hits on its subviews are returned unchanged.
        return hit.get() == this ? nullptr : hit;
    }
};

TEST_F(UiTestingDriverTest, UntargetedTouchesGoToTheFrontMostWindowThatTakesThem) {
    auto overlay = std::make_shared<PassThroughWindow>();
    overlay->setWindowLevel(2000);
    overlay->makeKeyAndVisible();
    int overlayTaps = 0;
    auto toast = ui::Button::make();
    toast->setFrame({24, 60, 342, 52});
    toast->addAction([&] { ++overlayTaps; }, ui::ControlEvent::touchUpInside);
    overlay->addSubview(toast);
    drain();
    // If the overlay were not in front, the taps below would reach the form without testing the
    // pass-through at all.
    ASSERT_EQ(driver.windows().front(), overlay);

    driver.tapAt({195, 726});
    EXPECT_EQ(form->taps, 1) << "the overlay window takes no touch there";
    // The toast's centre: 24 + 171 = 195 and 60 + 26 = 86.
    driver.tapAt({195, 86});
    EXPECT_EQ(overlayTaps, 1) << "its own view takes it";
    EXPECT_EQ(form->taps, 1);

    auto pan = ui::PanGestureRecognizer::make();
    int pans = 0;
    pan->addTarget(form, [&] {
        if (pan->state() == ui::GestureRecognizerState::ended) ++pans;
    });
    // The recognizer sits on the form's view, so it counts a gesture only if the overlay let the
    // touch through. Each finished gesture adds one, giving 2.
    form->view()->addGestureRecognizer(pan);
    driver.dragAt({195, 400}, 0, 120);
    driver.swipe(ui::testing::Direction::left);
    EXPECT_EQ(pans, 2) << "the drag and the swipe reach the screen under the overlay";
}

}  // namespace ui_testing_driver_tests
