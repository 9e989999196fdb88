/*
 * Checks the base layer that qev screens are built from: load hooks, composed parts, the view
 * model factory, root steps, navigation bar and title, keyboard closing and modality. Most tests
 * derive a small screen from the bases under test, load it or show it through the fixture, and
 * compare a log or the resulting view state with literals. The hook and part tests work by
 * recording: overrides append their names to a log, and the whole sequence is compared, so a
 * missing, extra or moved call fails. Where a test changes a navigation stack that is already
 * shown, it calls settle() before reading the state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Define/DynamicThemeColor.h"
#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/GoIntroScreenProtocol.h"
#include "Component/ViewController/Base/NavigationBased.h"
#include "Component/ViewController/Base/PartBaseProtocols.h"
#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Component/ViewController/NavigationController/NavigationTextProtocol.h"
#include "Component/ViewController/NavigationSettingViewController.h"
#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"
#include "Component/ViewController/RxViewController.h"
#include "Component/ViewController/TransparentTitleViewController.h"
#include "Component/ViewController/UIViewController.h"
#include "Define/UIColor.h"
#include "Define/UIImage.h"
#include "flow/Step.h"
#include "flow/Stepper.h"
#include "screen6_support.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace screen6_base_test {

using Log = std::vector<std::string>;
using screen6test::ScreenTest;
using screen6test::ThemeServices;

// ---- hook order

// Writes every hook it runs.
class HookScreen : public qev::RxViewController {
public:
    // One sequence for the whole object: the closures of the derived NavigationHookScreen append
    // here too, so their place among the load hooks can be compared.
    Log log;
    void addSubviews() override {
        // The entry is written before the base call, so it marks the moment the hook is entered,
        // whatever the base version goes on to do. The next three hooks keep the same order.
        log.push_back("addSubviews");
        RxViewController::addSubviews();
    }
    void makeConstraints() override {
        log.push_back("makeConstraints");
        RxViewController::makeConstraints();
    }
    void bindAction() override {
        log.push_back("bindAction");
        RxViewController::bindAction();
    }
    void bindData() override {
        log.push_back("bindData");
        RxViewController::bindData();
    }
    // Replaces the base version instead of extending it, unlike the four hooks above, which
    // forward to theirs.
    void animatedLoad() override { log.push_back("animatedLoad"); }
};

// Both overrides return a closure instead of acting, so an entry appears only when the load
// sequence runs the closure, not when it merely asks for it.
class NavigationHookScreen : public HookScreen, public qev::NavigationItemBased, public qev::NavigationBased {
public:
    std::function<void()> navigationItemSetting() override {
        // The closure holds a bare this and so must run while the screen exists. Here it runs
        // inside loadViewIfNeeded(), while the test still owns the screen.
        return [this] { log.push_back("navigationItemSetting"); };
    }
    std::function<void()> navigationSetting() override {
        return [this] { log.push_back("navigationSetting"); };
    }
};

// The declaration order in the classes above is no guide to the expected one: bindData comes
// before bindAction, and navigationSetting before navigationItemSetting. Both navigation hooks run
// before the first subview is added.
TEST_F(ScreenTest, HooksRunInTheirFixedOrderWithDataBeforeActions) {
    auto plain = std::make_shared<HookScreen>();
    plain->loadViewIfNeeded();
    EXPECT_EQ(plain->log, (Log{"addSubviews", "makeConstraints", "bindData", "bindAction", "animatedLoad"}));

    auto navigated = std::make_shared<NavigationHookScreen>();
    navigated->loadViewIfNeeded();
    // The last five entries equal the log of the plain screen, so the navigation bases put their
    // hooks in front and leave the rest of the sequence alone.
    EXPECT_EQ(navigated->log, (Log{"navigationSetting", "navigationItemSetting", "addSubviews", "makeConstraints",
                                   "bindData", "bindAction", "animatedLoad"}));
}

// ---- part order: parts that write what the composition defaults run

struct Recorder {
    // Not owned. It must be set before a recorded closure runs and must outlive the last such run.
    // Closures read the pointer when they are called, so it can be set after the screen is made.
    Log* log = nullptr;
    // Only builds the closure; the entry is written when the closure is called. The string is
    // copied into the closure because the parameter is gone by then.
    std::function<void()> record(std::string entry) {
        return [this, entry] { log->push_back(entry); };
    }
};

// Recorder is a virtual base in each part, so a screen made of several parts has a single log
// pointer. With ordinary inheritance screen->log would be ambiguous in loadComposed(). This is
// also the part whose makeContentSize() entry is expected from layout and not from load.
struct ScrollPart : virtual Recorder, qev::BackgroundScrollViewProtocol {
    std::function<void()> addBackgroundScrollView() override { return record("add scroll"); }
    std::function<void()> makeBackgroundScrollViewConstraints() override { return record("make scroll"); }
    std::function<void()> makeContentSize() override { return record("content size"); }
};
struct ProgressPart : virtual Recorder, qev::TopProgressBaseProtocol {
    std::function<void()> addProgress() override { return record("add progress"); }
    std::function<void()> makeProgressConstraints() override { return record("make progress"); }
};
struct TitlePart : virtual Recorder, qev::MiddleTitleBaseProtocol {
    std::function<void()> addTitleView() override { return record("add title"); }
    std::function<void()> makeTitleConstraints() override { return record("make title"); }
};
struct ServicePart : virtual Recorder, qev::CustomerServiceCenterButtonBaseProtocol {
    std::function<void()> addCustomerServiceCenter() override { return record("add service"); }
    std::function<void()> makeCustomerServiceCenterConstraints() override { return record("make service"); }
};
struct LogoPart : virtual Recorder, qev::BottomViewBaseProtocol {
    std::function<void()> addBottomView() override { return record("add logo"); }
    std::function<void()> makeBottomViewConstraints() override { return record("make logo"); }
};
// Has an entry in each of the add, make and bind stages, so a screen with this part shows how the
// stages are grouped: every add first, then every make, then the bindings.
struct NextPart : virtual Recorder, qev::BottomNextButtonBaseProtocol {
    std::function<void()> addNextButton() override { return record("add next"); }
    std::function<void()> makeNextButtonConstraints() override { return record("make next"); }
    std::function<void()> bindNextButtonAction() override { return record("bind next"); }
};
// Has no view to add or constrain, only a binding, so it shows that the defaults cope with a part
// that takes no part in the first two stages.
struct ThemePart : virtual Recorder, qev::ThemeBackgroundBaseProtocol {
    std::function<void()> bindBackgroundColor() override { return record("bind background"); }
};

// The parts in a scrambled order: the defaults decide the order, not the
// declaration.
template <class... Parts>
class ComposedScreen : public qev::RxViewController, public qev::ViewControllerBased, public Parts... {};

// Loads a composed screen and then forces one layout pass. The "|" entry divides the log: what
// stands before it ran during load, what follows ran during layout.
template <class Screen>
Log loadComposed() {
    Log log;
    auto screen = std::make_shared<Screen>();
    // Must come before loading, since the parts write during loadViewIfNeeded(). The log is
    // declared before the screen, so on return this function's reference to the screen goes first
    // and the log after it.
    screen->log = &log;
    screen->loadViewIfNeeded();
    log.push_back("|");
    // Marks the view as needing layout so that layoutIfNeeded() has a pass to do even if loading
    // left nothing pending.
    screen->view()->setNeedsLayout();
    screen->view()->layoutIfNeeded();
    return log;
}

// Goes through the same steps as loadComposed() but writes no divider, so an empty log means that
// neither load nor layout ran a part.
template <class Screen>
Log loadUncomposed() {
    Log log;
    auto screen = std::make_shared<Screen>();
    screen->log = &log;
    screen->loadViewIfNeeded();
    screen->view()->setNeedsLayout();
    screen->view()->layoutIfNeeded();
    return log;
}

// One row of the table. load is a plain function pointer, so each row can name a loader
// instantiated for a different screen type while the rows share one struct.
struct PartOrderCase {
    const char* name;
    Log (*load)();
    Log expected;
};

// A screen with the part bases but without ViewControllerBased.
class UncomposedScreen : public qev::RxViewController, public ProgressPart, public NextPart {};

// The largest case lists its parts as Next, Theme, Logo, Service, Title, Progress, Scroll, nearly
// the reverse of the expected order, so following the base class list would fail. In the first
// case Recorder itself stands in the part list, only to give the loader a log to set. The last
// case has parts but no ViewControllerBased and expects nothing, which shows that the part
// functions are run by the composition defaults and not by RxViewController.
TEST_F(ScreenTest, PartsAreAddedConstrainedAndBoundInTheFixedOrder) {
    const std::vector<PartOrderCase> cases = {
        {"no parts", &loadComposed<ComposedScreen<Recorder>>, {"|"}},
        {"theme background only", &loadComposed<ComposedScreen<ThemePart>>, {"bind background", "|"}},
        {"some parts",
         &loadComposed<ComposedScreen<NextPart, ProgressPart>>,
         {"add progress", "add next", "make progress", "make next", "bind next", "|"}},
        {"all six and the theme",
         &loadComposed<ComposedScreen<NextPart, ThemePart, LogoPart, ServicePart, TitlePart, ProgressPart, ScrollPart>>,
         {"add scroll", "add progress", "add title", "add service", "add logo", "add next", "make scroll",
          "make progress", "make title", "make service", "make logo", "make next", "bind background", "bind next", "|",
          "content size"}},
        {"parts without the composition defaults", &loadUncomposed<UncomposedScreen>, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.load(), c.expected) << c.name;
}

// Takes the five default closures from a living screen, releases the screen, then runs them. The
// empty log at the end proves two things: asking for a closure runs no part, and a closure whose
// screen is gone returns without calling one.
TEST_F(ScreenTest, ADefaultActionOfAReleasedScreenDoesNothingAndKeepsNothing) {
    Log log;
    auto screen = std::make_shared<ComposedScreen<ProgressPart, NextPart>>();
    screen->log = &log;
    std::vector<std::function<void()>> actions = {screen->defaultAddSubviews(), screen->defualtMakeConstraints(),
                                                  screen->defaultBindAction(), screen->defaultBindData(),
                                                  screen->defaultMakeContentSize()};
    // Shares the reference count of the complete screen although it points to a base type, so it
    // expires when the last owner of the whole object lets go.
    std::weak_ptr<qev::RxViewController> weak = screen;
    screen.reset();
    EXPECT_TRUE(weak.expired()) << "a default action keeps its screen alive";
    // The closures are called after the screen's destruction, so one that kept a bare this would
    // touch freed memory here.
    for (const auto& action : actions) action();
    EXPECT_TRUE(log.empty());
}

// ---- factory

class FactoryViewModel : public qev::ServicesViewModel<ThemeServices> {
public:
    // Counts the calls of servicesDidSet(), which lets the factory test tell one wiring from none
    // and from a repeated one.
    int wirings = 0;

protected:
    void servicesDidSet() override { ++wirings; }
};

// Passes itself as the template argument, which gives the static instantiate() the concrete screen
// type to make. The class needs no code of its own.
class FactoryScreen : public qev::RxViewController, public qev::ViewModelBased<FactoryScreen, FactoryViewModel> {};

// Covers both forms of instantiate(). With services, the view model gets them and is wired once;
// without them, it is still attached to the screen but stays unwired, with zero calls.
TEST_F(ScreenTest, TheFactoryHandsTheServicesToTheViewModelBeforeTheViewLoads) {
    auto viewModel = std::make_shared<FactoryViewModel>();
    auto screen = FactoryScreen::instantiate(viewModel, ThemeServices{});
    EXPECT_EQ(screen->viewModel(), viewModel);
    EXPECT_TRUE(viewModel->services().has_value());
    EXPECT_EQ(viewModel->wirings, 1) << "setting the services wires the view model";
    // The factory must leave the view unloaded. Loading runs the bindings, and those may read the
    // view model and its services, so both have to be in place first.
    EXPECT_FALSE(screen->isViewLoaded());

    auto bare = std::make_shared<FactoryViewModel>();
    auto withoutServices = FactoryScreen::instantiate(bare);
    EXPECT_EQ(withoutServices->viewModel(), bare);
    EXPECT_FALSE(bare->services().has_value());
    EXPECT_EQ(bare->wirings, 0);
}

// Passes only if the action throws qev::FatalError with exactly the unexpectedlyFoundNil message.
// The text is compared, not just the type, so a fatal error with another cause doesn't count. what
// labels the case in the failure output.
void expectUnwrapFailure(const std::function<void()>& action, const char* what) {
    try {
        action();
        // Reached only when the action returned normally. ADD_FAILURE() records the failure and
        // lets the test go on, so the remaining cases still run.
        ADD_FAILURE() << what << ": no error";
    } catch (const qev::FatalError& error) {
        EXPECT_STREQ(error.what(), qev::unexpectedlyFoundNil) << what;
    }
}

// A screen whose bar title reads its view model and bundle at load.
class TitleViewModel : public qev::ServicesViewModel<ThemeServices>, public qev::TitleProtocol {
public:
    // The bar title test compares the label's text with this same literal, so the two have to
    // change together.
    std::string title() const override { return "약관"; }
};
// Joins a screen, a view model that has a title and the protocol that puts the title in the bar.
// Loading it therefore needs both the view model and its services, which the failure cases below
// take away one at a time.
class BarTitleScreen : public qev::NavigationSettingViewController,
                       public qev::ViewModelBased<BarTitleScreen, TitleViewModel>,
                       public qev::NavigationTextProtocol<BarTitleScreen> {};

// The three cases fail at different moments. A null view model is passed to the factory, whose
// result is never loaded. A screen made without the factory fails on load because it has no view
// model. The last has a view model without services, which the factory accepts, so the error comes
// from loading.
TEST_F(ScreenTest, AMissingViewModelOrBundleIsAFatalErrorNotUndefinedBehaviour) {
    expectUnwrapFailure([] { FactoryScreen::instantiate(nullptr, ThemeServices{}); }, "factory without a view model");
    expectUnwrapFailure([] { std::make_shared<BarTitleScreen>()->loadViewIfNeeded(); }, "screen without a view model");
    expectUnwrapFailure([] { BarTitleScreen::instantiate(std::make_shared<TitleViewModel>())->loadViewIfNeeded(); },
                        "view model without services");
}

// ---- root steps

class StepViewModel : public qev::ServicesViewModel<ThemeServices>,
                      public flow::Stepper,
                      public qev::GoIntroScreenProtocol {};

// allCases() is compared position by position, so renaming, moving, adding or removing a case
// fails here. The uneven capitals, as in ARSAuthIsRequired and InputAddInfoIsRequired, are part of
// the expected names.
TEST_F(ScreenTest, RootStepsKeepTheirOrderNamesAndValue) {
    const std::vector<std::string> names = {"previousScreen",
                                            "splash",
                                            "phoneAuthIsRequired",
                                            "bankAuthIsRequired",
                                            "ARSAuthIsRequired",
                                            "existingCustomerInstructions",
                                            "selectLanguage",
                                            "customerService",
                                            "setting",
                                            "transfer",
                                            "accessTokenIsRequired",
                                            "signupIsRequired",
                                            "serviceAgreementIsRequired",
                                            "logout",
                                            "none",
                                            "parentScreen",
                                            "dismiss",
                                            "terminate",
                                            "eddPurposeIsRequired",
                                            "InputAddInfoIsRequired",
                                            "OcrSelectRequired"};
    std::vector<std::string> actual;
    for (auto kind : qev::QEVStep::allCases()) actual.push_back(qev::QEVStep(kind).caseName());
    EXPECT_EQ(actual, names);

    // The value is optional: previousScreen() without an argument has none, and previousScreen(1)
    // has 1. A number given to another kind is dropped, so dismiss with 3 reports no value.
    EXPECT_FALSE(qev::QEVStep::previousScreen().step().has_value());
    EXPECT_EQ(qev::QEVStep::previousScreen(1).step(), 1);
    EXPECT_FALSE(qev::QEVStep(qev::QEVStep::Kind::dismiss, 3).step().has_value()) << "only previousScreen has a value";
}

// Sends two steps by hand and one through goIntroScreen(), then checks that each arrives in order
// and can be read back as a QEVStep. The step sent by goIntroScreen() is signupIsRequired.
TEST_F(ScreenTest, ARootStepReachesTheFlowAsAStepOfItsOwnTypeAndNoneIsAnOrdinaryCase) {
    StepViewModel viewModel;
    std::vector<flow::Step> received;
    // Subscribed before the first accept() so that no step is missed. The lambda refers to the
    // local vector, and the subscription is disposed of before the checks begin.
    auto subscription = viewModel.steps().asObservable().subscribe([&](const flow::Step& s) { received.push_back(s); });
    viewModel.steps().accept(qev::QEVStep::previousScreen(2));
    viewModel.steps().accept(qev::QEVStep::none());
    viewModel.goIntroScreen();
    subscription.dispose();

    // Fatal on a mismatch, because the lines below index the vector. Exactly three also means that
    // subscribing by itself delivered nothing.
    ASSERT_EQ(received.size(), 3u);
    const auto* back = received[0].as<qev::QEVStep>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind(), qev::QEVStep::Kind::previousScreen);
    EXPECT_EQ(back->step(), 2);
    EXPECT_FALSE(received[1].isNone()) << "QEVStep::none is not the flow layer's no-step";
    EXPECT_EQ(received[1].as<qev::QEVStep>()->kind(), qev::QEVStep::Kind::none);
    EXPECT_EQ(received[2].as<qev::QEVStep>()->kind(), qev::QEVStep::Kind::signupIsRequired);
    EXPECT_EQ(received[0].description(), "QEVStep.previousScreen");
}

// ---- base screens

TEST_F(ScreenTest, TheScreenPushedOnANavigationSettingScreenShowsABackArrowWithoutText) {
    auto first = std::make_shared<qev::NavigationSettingViewController>();
    // This title is what a back button would ordinarily show on the next screen. With a title
    // present, the empty backButtonTitle() checked below means that the text was suppressed and
    // not just absent.
    first->setTitle("처음");
    auto navigation = qev::NavigationContoller::make(first);
    show(navigation);
    navigation->pushViewController(std::make_shared<qev::NavigationSettingViewController>(), false);
    settle();
    const auto& bar = navigation->navigationBar();
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButtonTitle(), "");
    EXPECT_EQ(bar->tintColor(), qev::dynamicThemeColor<qev::UIColor::sub::one>());
}

// A screen with one field that covers y from 200 to 240 in its view, so the test's tap at y 600
// lands well below it, on the background.
class FieldScreen : public qev::AutomaticallyKeyboardDissmissViewController {
public:
    std::shared_ptr<ui::TextField> field = std::make_shared<ui::TextField>();
    void addSubviews() override {
        // The base adds its own views first, so the field is placed after whatever the base puts
        // in the view.
        AutomaticallyKeyboardDissmissViewController::addSubviews();
        field->setFrame({{24, 200}, {300, 40}});
        view()->addSubview(field);
    }
};

TEST_F(ScreenTest, TouchingTheBackgroundOrLeavingClosesTheKeyboard) {
    auto screen = std::make_shared<FieldScreen>();
    auto navigation = qev::NavigationContoller::make(screen);
    show(navigation);
    ui::testing::Driver driver;

    ASSERT_TRUE(screen->field->becomeFirstResponder());
    driver.tapAt({200, 600});
    EXPECT_FALSE(screen->field->isFirstResponder()) << "a touch on the background";

    // The tap above took the focus away, so the field has to regain it before the second way of
    // closing the keyboard can be seen to work.
    ASSERT_TRUE(screen->field->becomeFirstResponder());
    // The field's screen stays on the stack and is still owned by the test, so the focus is lost
    // because the screen is left, not because it is destroyed.
    navigation->pushViewController(std::make_shared<qev::RxViewController>(), false);
    settle();
    EXPECT_FALSE(screen->field->isFirstResponder()) << "leaving the screen";
}

// Combines two opposing bases: NavigationTextProtocol puts a label in the bar, as BarTitleScreen
// shows, and TransparentTitleViewController has to win over it.
class TransparentScreen : public qev::TransparentTitleViewController,
                          public qev::ViewModelBased<TransparentScreen, TitleViewModel>,
                          public qev::NavigationTextProtocol<TransparentScreen> {};

TEST_F(ScreenTest, ATransparentTitleScreenShowsNoTitleAndAClearBar) {
    auto screen = TransparentScreen::instantiate(std::make_shared<TitleViewModel>(), ThemeServices{});
    auto navigation = qev::NavigationContoller::make(screen);
    show(navigation);
    auto titleView = screen->navigationItem()->titleView();
    ASSERT_NE(titleView, nullptr);
    // The cast gives null for a view that isn't a label. The assertion before it matters, since a
    // missing title view would give null as well.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(titleView), nullptr) << "the bar title's label was replaced";
    EXPECT_EQ(navigation->navigationBar()->backgroundColor(), gfx::Color::clear());
    EXPECT_EQ(screen->preferredStatusBarStyle(), ui::StatusBarStyle::default_);
}

// ---- isModal

TEST_F(ScreenTest, IsModalFollowsItsRules) {
    // Builds one chain for four of the cases: a navigation controller in a window holds root and
    // second, second presents presented, and that presents another navigation controller whose
    // root is presentedRoot. Each link is settled before the next one is built on it.
    auto root = std::make_shared<ui::ViewController>();
    auto navigation = qev::NavigationContoller::make(root);
    show(navigation);
    auto second = std::make_shared<ui::ViewController>();
    navigation->pushViewController(second, false);
    settle();

    auto presented = std::make_shared<ui::ViewController>();
    second->present(presented, false);
    settle();
    auto presentedRoot = std::make_shared<ui::ViewController>();
    auto presentedNavigation = qev::NavigationContoller::make(presentedRoot);
    presented->present(presentedNavigation, false);
    settle();

    // Needs a window of its own, because this case is a root controller with neither a navigation
    // controller nor a presenter.
    auto alone = std::make_shared<ui::ViewController>();
    auto otherWindow = ui::WindowRoot::make();
    otherWindow->setRootViewController(alone);

    struct Case {
        const char* name;
        std::shared_ptr<ui::ViewController> controller;
        bool modal;
    };
    const std::vector<Case> cases = {
        {"root of a navigation controller in a window", root, false},
        {"second screen of a stack", second, false},
        {"presented by another", presented, true},
        {"root of a presented navigation controller", presentedRoot, true},
        {"a window's root, in no navigation controller and not presented", alone, false},
    };
    // isModal() is static and takes any ui::ViewController, so plain controllers are enough for
    // the table. The screen inside the presented navigation controller counts as modal although it
    // wasn't presented itself.
    for (const auto& c : cases) EXPECT_EQ(qev::UIViewController::isModal(*c.controller), c.modal) << c.name;
}

// ---- navigation controller and bar title

TEST_F(ScreenTest, TheNavigationControllerHasAFlatOpaqueBarAndSetsTheBackArrowForEveryBar) {
    auto navigation = qev::NavigationContoller::make(std::make_shared<ui::ViewController>());
    show(navigation);
    const auto& bar = navigation->navigationBar();
    // An image that was set but is empty differs from one that was never set. has_value() checks
    // the first half, and it must hold before the optional is dereferenced.
    ASSERT_TRUE(bar->backgroundImage().has_value());
    EXPECT_TRUE(bar->backgroundImage()->isEmpty());
    ASSERT_TRUE(bar->shadowImage().has_value());
    EXPECT_TRUE(bar->shadowImage()->isEmpty());
    EXPECT_FALSE(bar->isTranslucent());

    // A bar the host makes afterwards shows the module's arrow too.
    auto hostNavigation = ui::NavigationController::make(std::make_shared<ui::ViewController>());
    // The host's controller is the plain ui class and asks for no arrow itself, so the picture
    // must come from a setting shared between bars. The order matters: the module's controller is
    // made and shown first, the host's bar afterwards.
    auto hostWindow = ui::WindowRoot::make();
    hostWindow->setRootViewController(hostNavigation);
    hostWindow->makeKeyAndVisible();
    settle();
    const auto arrow = qev::UIImage::image("arrow2_left");
    EXPECT_TRUE(screen6test::samePicture(hostNavigation->navigationBar()->backIndicatorImage(), arrow));
    EXPECT_TRUE(screen6test::samePicture(hostNavigation->navigationBar()->backIndicatorTransitionMaskImage(), arrow));
}

// Lets a test choose the style for each instance. The field is read on each call, so a change
// takes effect the next time the style is asked for.
class StyledScreen : public ui::ViewController {
public:
    ui::StatusBarStyle style = ui::StatusBarStyle::default_;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return style; }
};

// Only top asks for lightContent, so the navigation controller's answer shows which screen it
// consulted: default_ with an empty stack, lightContent after the push, default_ again after the
// pop.
TEST_F(ScreenTest, TheStatusBarStyleIsThatOfTheScreenOnTop) {
    auto navigation = std::make_shared<qev::NavigationContoller>();
    EXPECT_EQ(navigation->preferredStatusBarStyle(), ui::StatusBarStyle::default_) << "empty stack";
    auto bottom = std::make_shared<StyledScreen>();
    auto top = std::make_shared<StyledScreen>();
    top->style = ui::StatusBarStyle::lightContent;
    navigation->setViewControllers({bottom}, false);
    show(navigation);
    navigation->pushViewController(top, false);
    settle();
    EXPECT_EQ(navigation->preferredStatusBarStyle(), ui::StatusBarStyle::lightContent);
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(navigation->preferredStatusBarStyle(), ui::StatusBarStyle::default_);
}

TEST_F(ScreenTest, TheBarTitleIsAThemedLabelOnlyInsideANavigationController) {
    auto screen = BarTitleScreen::instantiate(std::make_shared<TitleViewModel>(), ThemeServices{});
    auto navigation = qev::NavigationContoller::make(screen);
    show(navigation);
    auto label = std::dynamic_pointer_cast<ui::Label>(screen->navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "약관");
    EXPECT_EQ(label->font(), qev::UIFont::B3_17());
    EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::center);
    EXPECT_EQ(label->textColor(), qev::UIColor::sub::one::light());
    // The text lives in the label alone; the item's own title stays empty, so the bar has just one
    // source for what it shows.
    EXPECT_EQ(screen->navigationItem()->title(), "");
    EXPECT_EQ(navigation->navigationBar()->backgroundColor(), qev::UIColor::backgroundColor::light());

    // The background is read again straight after the change, without settle(), so the bar has to
    // follow the style at once.
    setStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(navigation->navigationBar()->backgroundColor(), qev::UIColor::backgroundColor::dark());

    // The same class, view model type and services as above, but loaded by hand with no navigation
    // controller around it. No title view may be installed then.
    auto outside = BarTitleScreen::instantiate(std::make_shared<TitleViewModel>(), ThemeServices{});
    outside->loadViewIfNeeded();
    EXPECT_EQ(outside->navigationItem()->titleView(), nullptr);
}

// FactoryViewModel isn't a TitleProtocol, so this protocol colours the bar without needing a title
// from the view model.
class ThemedBarScreen : public qev::NavigationSettingViewController,
                        public qev::ViewModelBased<ThemedBarScreen, FactoryViewModel>,
                        public qev::NavigationThemeProtocol<ThemedBarScreen> {};

TEST_F(ScreenTest, TheBarThemeColoursTheBarWithoutATitle) {
    auto screen = ThemedBarScreen::instantiate(std::make_shared<FactoryViewModel>(), ThemeServices{});
    // Set on purpose, so that the empty item title below proves that the text was kept out of the
    // bar. Without it the check would hold for a screen that never had a title.
    screen->setTitle("Shown nowhere");
    auto navigation = qev::NavigationContoller::make(screen);
    show(navigation);
    EXPECT_EQ(screen->navigationItem()->title(), "");
    EXPECT_EQ(screen->navigationItem()->titleView(), nullptr);
    EXPECT_EQ(navigation->navigationBar()->backgroundColor(), qev::UIColor::backgroundColor::light());
    setStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(navigation->navigationBar()->backgroundColor(), qev::UIColor::backgroundColor::dark());
    EXPECT_EQ(navigation->navigationBar()->tintColor(), qev::UIColor::sub::one::dark());
}

}  // namespace screen6_base_test
