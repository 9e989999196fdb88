/*
 * Builds two screens out of mixin bases alone, over one view model that supplies the values those
 * bases ask for. PartsTest creates the view model, passes it with the services to instantiate,
 * wraps the screen in a navigation controller and shows it on the virtual clock. The view model
 * hands its relays out by const reference, and accept works through one, so a test can feed or
 * watch the relays the screen is given. The theme colour comes in separately, by a subscription
 * made once services exist.
 */
#pragma once

// A sample screen with every shared part, in a plain and a scroll variant,
// and its view model: what the screen-framework tests and renders drive.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"
#include "screen6_support.h"

namespace screen6test {

// A journey screen's view model as the journeys write them: its relays, a
// language bar button, and a background that follows the theme once the
// services are set.
class SampleViewModel : public qev::ServicesViewModel<ThemeServices>,
                        public flow::Stepper,
                        public qev::ThemeBackground,
                        public qev::RelayTitleProtocol,
                        public qev::ProgressProtocol,
                        public qev::NextButtonProtocol,
                        public qev::CustomerServiceCenterProtocol,
                        public qev::ButtonsProtocol,
                        public qev::CloseButtonProtocol {
public:
    const rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return background_; }
    const rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return title_; }
    const rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return next_; }
    const rx::PublishRelay<std::monostate>& tappedNextButton() const override { return tappedNext_; }
    const rx::PublishRelay<std::monostate>& tapped() const override { return tapped_; }
    const rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }
    // Built on the first call and kept, so later calls return the same vector and the reference
    // stays good while the view model lives. Filling the list is why this override is not const.
    const std::vector<qev::BarButtonItemData>& buttonDatas() override {
        if (!buttons_) {
            buttons_.emplace();
            // The action holds a copy of what steps() returns and no pointer to the view model.
            // The view model owns this list, so a shared pointer back to it would keep it alive
            // for ever.
            buttons_->push_back(qev::BarButtonItemData::named(
                "Layer_1_2", [steps = steps()] { steps.accept(qev::QEVStep::selectLanguage()); }));
        }
        return *buttons_;
    }

protected:
    void servicesDidSet() override {
        // Without services there is no theme to follow, and the colour stays nullopt.
        if (!services()) return;
        // The lambda copies the relay instead of capturing this, and relies on copies sharing one
        // state: a colour accepted here has to show through backgroundColor(). The bag keeps the
        // subscription until the view model goes.
        bag_.insert(services()->themeService().rx().backgroundColor().subscribe(
            [background = background_](const gfx::Color& color) { background.accept(color); }));
    }

private:
    rx::BehaviorRelay<std::optional<gfx::Color>> background_{std::nullopt};
    rx::BehaviorRelay<std::optional<std::string>> title_{std::string("Please enter your account number")};
    rx::BehaviorRelay<float> progress_{0.4F};
    rx::BehaviorRelay<std::optional<std::string>> next_{std::string("Next")};
    rx::PublishRelay<std::monostate> tappedNext_;
    rx::PublishRelay<std::monostate> tapped_;
    rx::PublishRelay<std::monostate> tappedToClose_;
    // No value means not built yet, which is not the same as a built list without buttons.
    std::optional<std::vector<qev::BarButtonItemData>> buttons_;
    // Declared last, so destroyed first: the theme subscription ends before the relays above are
    // gone.
    rx::DisposeBag bag_;
};

// The body is empty because the bases do all the work. Bases that take the class's own name are
// compiled for this one type, so a copy under a new name must change every such argument.
class PlainSampleScreen : public qev::AutomaticallyKeyboardDissmissViewController,
                          public qev::ViewModelBased<PlainSampleScreen, SampleViewModel>,
                          public qev::ViewControllerBased,
                          public qev::ThemeBackgroundProtocol<PlainSampleScreen>,
                          public qev::TopProgressProtocol<PlainSampleScreen>,
                          public qev::LeftTitleProtocol<PlainSampleScreen>,
                          public qev::CustomerServiceCenterButtonProtocol<PlainSampleScreen>,
                          public qev::BottomLogoProtocol,
                          public qev::BottomNextButtonProtocol<PlainSampleScreen>,
                          public qev::NavigationButtonsProtocol<PlainSampleScreen> {};

// The plain screen's list with BackgroundScrollViewProtocol added. Keep the two lists otherwise
// equal, so that one test template can look for the same parts on both.
class ScrollSampleScreen : public qev::AutomaticallyKeyboardDissmissViewController,
                           public qev::ViewModelBased<ScrollSampleScreen, SampleViewModel>,
                           public qev::ViewControllerBased,
                           public qev::BackgroundScrollViewProtocol,
                           public qev::ThemeBackgroundProtocol<ScrollSampleScreen>,
                           public qev::TopProgressProtocol<ScrollSampleScreen>,
                           public qev::LeftTitleProtocol<ScrollSampleScreen>,
                           public qev::CustomerServiceCenterButtonProtocol<ScrollSampleScreen>,
                           public qev::BottomLogoProtocol,
                           public qev::BottomNextButtonProtocol<ScrollSampleScreen>,
                           public qev::NavigationButtonsProtocol<ScrollSampleScreen> {};

// A sample screen in a journey's navigation controller, on screen.
class PartsTest : public ScreenTest {
protected:
    template <class Screen>
    std::shared_ptr<Screen> showSample() {
        viewModel = std::make_shared<SampleViewModel>();
        auto screen = Screen::instantiate(viewModel, ThemeServices{});
        navigation = qev::NavigationContoller::make(screen);
        show(navigation);
        // Comes on top of the one second show() has already run, so four virtual seconds pass
        // before a test looks at the screen.
        settle(3);
        return screen;
    }
    // The top of the screen view's safe area, in window coordinates.
    static double safeTop(ui::ViewController& screen) {
        // The inset counts from the view's own top, so the view's window position is added: a view
        // at y 0 with a top inset of 47 gives 47.
        return frameInWindow(*screen.view()).origin.y + screen.view()->safeAreaInsets().top;
    }
    static double viewBottom(ui::ViewController& screen) { return frameInWindow(*screen.view()).maxY(); }

    // Null until showSample() runs; a second call replaces it, and the earlier screen no longer
    // follows this pointer.
    std::shared_ptr<SampleViewModel> viewModel;
    std::shared_ptr<qev::NavigationContoller> navigation;
};

}  // namespace screen6test
