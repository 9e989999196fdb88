// The application: windows and levels, the key window, scenes and their
// notifications, the screen, and rotation.

#include <gtest/gtest.h>

#include "ViewControllerTestSupport.h"
#include "foundation/NotificationCenter.h"
#include "ui/Scene.h"
#include "ui/Screen.h"

namespace ui_vc_application_tests {

using vctest::Log;

// The fixture's base supplies the window, the log and the helpers drain(), take() and advance()
// that the tests use. Application, screen and notification center are reached through shared
// accessors, so a test's changes go to process-wide objects and not to copies of its own.
class VcApplicationTest : public vctest::ControllerTest {
protected:
    // Records the names of notifications posted while it lives.
    struct Recorder {
        // Takes a plain pointer to the caller's vector, so the vector has to outlive the recorder.
        // The tests declare it first, which makes it the later of the two to be destroyed.
        explicit Recorder(std::vector<std::string>* into) {
            // With std::nullopt in place of a name, one observer hears notifications of different
            // names, and the block narrows them down.
            observer = foundation::NotificationCenter::defaultCenter().addObserver(
                std::nullopt, nullptr, [into](const foundation::Notification& n) {
                    // rfind with position 0 can match only at the start, so this is a prefix test.
                    // Keyboard notifications are dropped because the tests compare whole lists or
                    // counts, and a stray one would upset them.
                    if (n.name.rfind("UI", 0) == 0 && n.name.find("Keyboard") == std::string::npos) {
                        into->push_back(n.name);
                    }
                });
        }
        // Ends the observation with the scope. An observer left behind would go on writing through
        // the pointer after the vector is gone.
        ~Recorder() { foundation::NotificationCenter::defaultCenter().removeObserver(observer); }
        foundation::NotificationCenter::Observer observer;
    };
};

TEST_F(VcApplicationTest, WindowsGoBackToFrontByLevelThenByOrder) {
    auto& app = ui::Application::shared();
    auto toast = ui::WindowRoot::make();
    toast->setWindowLevel(ui::WindowLevel::greatest);
    auto status = ui::WindowRoot::make();
    status->setWindowLevel(ui::WindowLevel::statusBar);
    auto second = ui::WindowRoot::make();
    using List = std::vector<std::shared_ptr<ui::WindowRoot>>;
    // The toast window was made before the other two but comes last, because level outranks order
    // of creation. Only window and second share a level, and there the older one lies further
    // back.
    EXPECT_EQ(app.windows(), (List{window, second, status, toast}));

    // Brings the window to the front of its own level only: it passes second, yet status and toast
    // stay above it.
    window->makeKeyAndVisible();
    EXPECT_EQ(app.windows(), (List{second, window, status, toast}));
    EXPECT_EQ(app.windows().front(), second);

    // A hidden window leaves the list although the test still holds it.
    toast->setHidden(true);
    // The test's reference was the only strong one, so the list must not keep windows alive by
    // itself.
    second.reset();
    EXPECT_EQ(app.windows(), (List{window, status}));
}

TEST_F(VcApplicationTest, OneKeyWindowAtATime) {
    // The overrides record the calls and do not call the base class, so the checks on keyWindow()
    // also show that key tracking does not depend on the base versions of these hooks.
    struct KeyWindow : ui::WindowRoot {
        void becomeKeyWindow() override { events.push_back("become"); }
        void resignKeyWindow() override { events.push_back("resign"); }
        std::vector<std::string> events;
    };
    auto& app = ui::Application::shared();
    EXPECT_EQ(app.keyWindow(), window);
    EXPECT_TRUE(window->isKeyWindow());
    auto other = std::make_shared<KeyWindow>();
    other->makeKeyAndVisible();
    EXPECT_EQ(app.keyWindow(), other);
    EXPECT_FALSE(window->isKeyWindow());
    // Taking the key status back makes other resign, which completes its log: one become from
    // makeKeyAndVisible, one resign from here.
    window->makeKey();
    EXPECT_EQ(other->events, (std::vector<std::string>{"become", "resign"}));
    // Losing the key status does not remove a window; both are still listed.
    EXPECT_EQ(app.windows().size(), 2u);

    // Dropping the fixture's reference destroys the window even though it is key, so the
    // application refers to its key window weakly. Afterwards there is no key window: the status
    // does not pass to other, although that one is still visible.
    std::weak_ptr<ui::WindowRoot> weak = window;
    window.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(app.keyWindow(), nullptr);
}

TEST_F(VcApplicationTest, TheDelegateWindowAndTheDefaultScene) {
    auto& app = ui::Application::shared();
    app.setDelegateWindow(window);
    EXPECT_EQ(app.delegateWindow(), window);
    // Fatal on failure, because the later count after disconnecting relies on starting from
    // exactly one scene.
    ASSERT_EQ(app.connectedScenes().size(), 1u);
    auto scene = app.defaultScene();
    // The test never assigned a scene to window; it belongs to the default one from the start.
    EXPECT_EQ(window->windowScene(), scene);
    EXPECT_EQ(scene->windows(), (std::vector<std::shared_ptr<ui::WindowRoot>>{window}));
    EXPECT_EQ(scene->keyWindow(), window);

    auto other = app.connectScene();
    auto elsewhere = ui::WindowRoot::make();
    elsewhere->setWindowScene(other);
    EXPECT_EQ(other->windows(), (std::vector<std::shared_ptr<ui::WindowRoot>>{elsewhere}));
    // The key window is looked up per scene. The application has one at this point, but it belongs
    // to the default scene, and elsewhere was never made key.
    EXPECT_EQ(other->keyWindow(), nullptr);
    app.disconnectScene(other);
    EXPECT_EQ(app.connectedScenes().size(), 1u);
}

TEST_F(VcApplicationTest, SceneStatesPostTheirNotificationsInOrder) {
    // One step: the state to move to, the exact notifications expected in order, and the
    // application state afterwards.
    struct Case {
        ui::SceneActivationState to;
        std::vector<std::string> posted;
        ui::ApplicationState app;
    };
    // The rows form a path, not independent cases: each starts in the state the row before it
    // left, and the first starts from active. Scene notifications come before the application's.
    // Going straight from background to active posts both the foreground and the activation pair,
    // and going straight back posts the deactivation before the background one, so a skipped
    // inactive state is still announced.
    const Case cases[] = {
        {ui::SceneActivationState::foregroundInactive,
         {"UISceneWillDeactivateNotification", "UIApplicationWillResignActiveNotification"},
         ui::ApplicationState::inactive},
        {ui::SceneActivationState::background,
         {"UISceneDidEnterBackgroundNotification", "UIApplicationDidEnterBackgroundNotification"},
         ui::ApplicationState::background},
        {ui::SceneActivationState::foregroundActive,
         {"UISceneWillEnterForegroundNotification", "UISceneDidActivateNotification",
          "UIApplicationWillEnterForegroundNotification", "UIApplicationDidBecomeActiveNotification"},
         ui::ApplicationState::active},
        {ui::SceneActivationState::background,
         {"UISceneWillDeactivateNotification", "UISceneDidEnterBackgroundNotification",
          "UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification"},
         ui::ApplicationState::background},
    };
    auto scene = ui::Application::shared().defaultScene();
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::ApplicationState::active);
    for (const auto& c : cases) {
        std::vector<std::string> posted;
        {
            // The inner scope removes the observer before the comparison, so a row's list holds
            // only what its own state change posted.
            Recorder recorder(&posted);
            scene->setActivationState(c.to);
        }
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(ui::Application::shared().applicationState(), c.app);
    }
}

TEST_F(VcApplicationTest, TheScreenFollowsTheDevice) {
    auto& screen = ui::Screen::main();
    EXPECT_EQ(screen.bounds(), (gfx::Rect{0, 0, 390, 844}));
    EXPECT_EQ(screen.scale(), 3);
    // Native bounds are the portrait bounds times the scale: 390 * 3 = 1170 and 844 * 3 = 2532.
    EXPECT_EQ(screen.nativeBounds(), (gfx::Rect{0, 0, 1170, 2532}));
    EXPECT_EQ(screen.userInterfaceIdiom(), ui::UserInterfaceIdiom::phone);
    // Turning the device swaps the sides, and the height of 390 makes the vertical size class
    // compact.
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeRight);
    EXPECT_EQ(screen.bounds(), (gfx::Rect{0, 0, 844, 390}));
    EXPECT_EQ(screen.traitCollection().verticalSizeClass(), ui::UserInterfaceSizeClass::compact);
    ui::Device::current().setUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(screen.traitCollection().userInterfaceStyle(), ui::UserInterfaceStyle::dark);
}

TEST_F(VcApplicationTest, RotationNotifiesThenTurnsTheInterfaceWithACoordinator) {
    // A root that records what it sees when asked to turn, and animates
    // alongside.
    struct Turning : vctest::Screen {
        using vctest::Screen::Screen;
        // Runs before the window takes its new size, while the screen already has it; the two
        // sizes are stored to prove that order. The blocks capture this, so the controller must
        // live until the completion has run, which the test's own reference ensures.
        void viewWillTransition(gfx::Size size, const std::shared_ptr<ui::TransitionCoordinator>& c) override {
            vctest::Screen::viewWillTransition(size, c);
            seenBounds = view()->bounds().size;
            seenScreen = ui::Screen::main().bounds().size;
            c->animateAlongsideTransition(
                [this](const ui::TransitionCoordinator&) { boxFrameInBlock = box->frame(); },
                [this](const ui::TransitionCoordinator& done) { completed = !done.isCancelled(); });
        }
        void viewDidLoad() override {
            vctest::Screen::viewDidLoad();
            box = ui::View::make({0, 0, 10, 10});
            view()->addSubview(box);
        }
        // Keeps the box at the right edge, so its x tells which width the last layout used: 844 -
        // 10 = 834 after the turn.
        void viewWillLayoutSubviews() override {
            vctest::Screen::viewWillLayoutSubviews();
            box->setFrame({view()->bounds().size.width - 10, 0, 10, 10});
        }
        std::shared_ptr<ui::View> box;
        gfx::Size seenBounds, seenScreen;
        gfx::Rect boxFrameInBlock;
        bool completed = false;
    };
    auto root = std::make_shared<Turning>("root", &log);
    window->setRootViewController(root);
    drain();
    // Throws away the log lines from installing the root, so that the next take() returns only
    // what the rotation caused.
    take();
    std::vector<std::string> posted;
    Recorder recorder(&posted);
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeLeft);
    // Nothing has advanced the clock yet, so the notification and the calls checked below happen
    // inside setOrientation itself.
    ASSERT_EQ(posted, (std::vector<std::string>{"UIDeviceOrientationDidChangeNotification"}));
    EXPECT_EQ(take(), (Log{"root.willTransition(844x390)", "root.traits(light, compact height)"}));
    EXPECT_EQ(root->seenBounds, (gfx::Size{390, 844})) << "asked before anything moved";
    EXPECT_EQ(root->seenScreen, (gfx::Size{844, 390}));
    EXPECT_EQ(root->boxFrameInBlock, (gfx::Rect{834, 0, 10, 10})) << "laid out to the new size alongside";
    EXPECT_EQ(window->frame(), (gfx::Rect{0, 0, 844, 390}));
    // The frames already have their final values, but the completion waits until the rotation's
    // duration has passed.
    EXPECT_FALSE(root->completed);
    advance(ui::WindowRoot::rotationDuration);
    EXPECT_TRUE(root->completed);

    // The same orientation again changes nothing; a style change is no
    // rotation.
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeLeft);
    ui::Device::current().setUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(take(), (Log{"root.traits(dark, compact height)"}));
}

// Lying flat or unknown: the device says so and posts the notification,
// the interface stays as it was; an upright orientation that the
// interface already has still reports the device's change.
TEST_F(VcApplicationTest, FaceUpFaceDownAndUnknownLeaveTheInterfaceWhereItWas) {
    auto& device = ui::Device::current();
    // Done before the recorder exists, so this turn is not among the notifications counted below.
    device.setOrientation(ui::DeviceOrientation::landscapeLeft);
    std::vector<std::string> posted;
    Recorder recorder(&posted);
    for (auto flat : {ui::DeviceOrientation::faceUp, ui::DeviceOrientation::faceDown, ui::DeviceOrientation::unknown}) {
        device.setOrientation(flat);
        EXPECT_EQ(device.orientation(), flat);
        EXPECT_FALSE(ui::isUpright(flat));
        // The profile keeps the last upright orientation while orientation() reports the flat one.
        // The screen's bounds agree with the profile.
        EXPECT_EQ(device.profile().orientation, ui::DeviceOrientation::landscapeLeft);
        EXPECT_EQ(ui::Screen::main().bounds(), (gfx::Rect{0, 0, 844, 390}));
    }
    EXPECT_EQ(posted.size(), 3u);
    // The interface is already in landscape, but the device was at unknown, so this counts as a
    // change and posts the fourth notification.
    device.setOrientation(ui::DeviceOrientation::landscapeLeft);
    EXPECT_EQ(device.orientation(), ui::DeviceOrientation::landscapeLeft);
    EXPECT_EQ(posted.size(), 4u);
    device.setOrientation(ui::DeviceOrientation::portrait);
    EXPECT_EQ(device.orientation(), ui::DeviceOrientation::portrait);
    EXPECT_EQ(ui::Screen::main().bounds(), (gfx::Rect{0, 0, 390, 844}));
}

// The status bar's orientation is the device's, and its change
// notifications are the device's one, heard while the windows still have
// the old size.
TEST_F(VcApplicationTest, StatusBarOrientationFollowsTheDevice) {
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::vector<std::string> heard;
    auto will = center.addObserver(ui::Application::willChangeStatusBarOrientationNotification,
                                   [&](const foundation::Notification&) {
                                       // Reads the width at the moment of the notification: 390
                                       // shows that the window has not been resized yet.
                                       heard.push_back("will " + std::to_string(int(window->bounds().size.width)));
                                   });
    auto did = center.addObserver(
        ui::Application::didChangeStatusBarOrientationNotification, [&](const foundation::Notification&) {
            // The comparison becomes 1 or 0, so "did 1" means the new orientation can already be
            // read when the notification arrives.
            heard.push_back("did " + std::to_string(int(ui::Application::shared().statusBarOrientation() ==
                                                        ui::DeviceOrientation::landscapeLeft)));
        });
    EXPECT_EQ(ui::Application::shared().statusBarOrientation(), ui::DeviceOrientation::portrait);
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeLeft);
    EXPECT_EQ(heard, (std::vector<std::string>{"will 390", "did 1"}));
    // The blocks capture locals by reference, so both observers have to go before the test
    // returns.
    center.removeObserver(will);
    center.removeObserver(did);
}

}  // namespace ui_vc_application_tests
