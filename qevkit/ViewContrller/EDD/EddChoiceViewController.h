/*
 * Turns a tap on one of four option buttons into two effects: the buttons are repainted, and the
 * view model's availability relay is set, which in turn drives the Next button. The buttons exist
 * from construction on; addSubviews, makeConstraints and bindAction then insert, place and wire
 * them, each also running the base class's own step. The view model learns only that a choice was
 * made, while the index serves the painting.
 */
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <variant>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"
#include "Component/Views/Button/RoundButton.h"
#include "Component/Views/Button/RoundButtonRx.h"
#include "ViewContrller/EDD/EddChoiceOptions.h"
#include "ui/ControlRx.h"
#include "ui/View.h"

namespace qev {

// An enhanced-due-diligence choice screen (purpose and source of funds are
// one design): the title, four wide option buttons (the view model's
// titles, shown as written) and Next. A tap on an option makes it the
// chosen one (dark green; the others light) and enables Next for good;
// there is no deselection. Next's taps go to the view model.
template <class Screen, class ViewModelT>
class EddChoiceViewController : public AutomaticallyKeyboardDissmissViewController,
                                public ViewModelBased<Screen, ViewModelT>,
                                public ViewControllerBased,
                                public ThemeBackgroundProtocol<Screen>,
                                public NavigationButtonsProtocol<Screen>,
                                public TopProgressProtocol<Screen>,
                                public LeftTitleProtocol<Screen>,
                                public CustomerServiceCenterButtonProtocol<Screen>,
                                public BottomLogoProtocol,
                                public BottomNextButtonProtocol<Screen> {
public:
    using Options = std::array<std::shared_ptr<RoundButton>, 4>;

    // The titles are static members of the view model's type, so the buttons can be built before
    // any view model is attached. A button's position here is the index that bindAction passes to
    // paint.
    EddChoiceViewController()
        : options_{EddChoiceOptions::makeOption(ViewModelT::optionTitles[0]),
                   EddChoiceOptions::makeOption(ViewModelT::optionTitles[1]),
                   EddChoiceOptions::makeOption(ViewModelT::optionTitles[2]),
                   EddChoiceOptions::makeOption(ViewModelT::optionTitles[3])},
          _middleView(std::make_shared<ui::View>()) {}

    void addSubviews() override {
        // The options become children of the middle view, not of the screen, so they move with it
        // when a longer title pushes it down.
        for (const auto& option : options_) _middleView->addSubview(option);
        view()->addSubview(_middleView);
        AutomaticallyKeyboardDissmissViewController::addSubviews();
    }

    void makeConstraints() override {
        AutomaticallyKeyboardDissmissViewController::makeConstraints();
        // The option area's top is measured from the title label, so without one neither the area
        // nor the options get constraints here.
        if (this->_titleLabel) EddChoiceOptions::constrain(_middleView, options_, this->_titleLabel, view());
    }

    void bindAction() override {
        AutomaticallyKeyboardDissmissViewController::bindAction();
        // Without a Next button nothing is wired, the option taps included, and the view model is
        // not asked for.
        if (!this->_nextButton) return;
        auto& vm = this->requireViewModel();
        // Held by value so that each tap handler owns its own handle; this relies on copies of a
        // relay sharing one state with the binding to Next below.
        const ::rx::BehaviorRelay<bool> available = vm.isAvailableToNext();
        for (std::size_t k = 0; k < options_.size(); ++k) {
            // The dispose bag belongs to the screen and keeps the handlers, so a strong pointer in
            // them would keep the screen alive through itself. shared_from_this needs a screen
            // already owned by a shared_ptr, hence no wiring in the constructor.
            std::weak_ptr<EddChoiceViewController> weak =
                std::static_pointer_cast<EddChoiceViewController>(ui::ViewController::shared_from_this());
            disposeBag().insert(options_[k]->rx().tap().subscribe([weak, k, available](const std::monostate&) {
                auto self = weak.lock();
                if (!self) return;
                // With k = 2 the third button turns dark and the other three light, whichever was
                // dark before.
                EddChoiceOptions::paint(self->options_, k);
                available.accept(true);
            }));
        }
        // A behaviour relay replays its current value to a new subscriber, so Next takes the right
        // state at once, before any tap.
        disposeBag().insert(available.asObservable().bind(ui::reactive(this->_nextButton).isEnabled()));
    }

    const Options& options() const { return options_; }
    const std::shared_ptr<ui::View>& middleView() const { return _middleView; }

private:
    Options options_;
    std::shared_ptr<ui::View> _middleView;
};

}  // namespace qev
