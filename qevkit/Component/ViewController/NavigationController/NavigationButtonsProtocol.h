#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "Component/ViewController/Base/NavigationBased.h"
#include "Component/ViewController/Base/PartSupport.h"
#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Component/ViewController/NavigationController/BarButtons.h"
#include "flow/Stepper.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationItem.h"

namespace qev {

// A full screen's navigation-bar buttons, as its navigationItemSetting: one
// item per `buttonDatas` of the view model (ButtonsProtocol, read once at
// load), in list order, as the navigation item's right items. When the view
// model also adopts CloseButtonProtocol and is a flow::Stepper, a 28 by 28
// close button ("close1", accessibility identifier "qev.close") comes first,
// the outermost item on the right; its taps only feed `tappedToClose`, the
// view model decides what follows.
//
// Mix into a screen (CRTP) that is ViewModelBased. The action holds the
// screen weakly; no binding holds it.
template <class Screen>
class NavigationButtonsProtocol : public NavigationItemBased {
public:
    std::shared_ptr<ui::Button> closeButton;
    std::optional<std::vector<std::shared_ptr<ui::BarButtonItem>>> navigationButtons;

    std::function<void()> navigationItemSetting() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& self = static_cast<NavigationButtonsProtocol&>(screen);
            auto& viewModel = screen.requireViewModel();
            using ViewModelType = std::remove_cvref_t<decltype(viewModel)>;
            static_assert(std::derived_from<ViewModelType, ButtonsProtocol>,
                          "the view model of a screen with bar buttons lists them (ButtonsProtocol)");
            std::vector<std::shared_ptr<ui::BarButtonItem>> items;
            if constexpr (std::derived_from<ViewModelType, CloseButtonProtocol> &&
                          std::derived_from<ViewModelType, flow::Stepper>) {
                auto button = part::makeCloseButton(28, true);
                button->setAccessibilityIdentifier("qev.close");
                part::bindCloseButton(button, viewModel.tappedToClose(), screen.disposeBag());
                self.closeButton = button;
                items.push_back(part::closeBarButtonItem(button));
            }
            for (const auto& data : viewModel.buttonDatas()) {
                items.push_back(part::makeBarButtonItem(data, screen.disposeBag()));
            }
            self.navigationButtons = items;
            screen.navigationItem()->setRightBarButtonItems(std::move(items));
        });
    }
};

// The close button of a sheet, as its navigationItemSetting. Each tap
// feeds `tappedToClose`, then emits a step on `steps`, in that order.
//
// Sheet variant (a BottomSheetWithDragBarViewController): a 32 by 32 close
// button in the sheet's own view (not the bar), 15 below its top and 20
// from its right, accessibility identifier "qev.sheetClose"; the step is
// QEVStep::parentScreen, which the flow turns into removing the sheet.
// It is the first view the framework adds, so the sheet's own views lie
// above it.
// Plain variant (no screen uses it): a 28 by 28 close button as the single
// right bar item ("qev.close"); the step is QEVStep::dismiss.
//
// Mix into a screen (CRTP) whose view model adopts CloseButtonProtocol and
// is a flow::Stepper. The action holds the screen weakly.
template <class Screen>
class NavigationCloseButtonProtocol : public NavigationItemBased {
public:
    std::shared_ptr<ui::Button> closeButton;
    // Nothing sets or reads it.
    std::shared_ptr<ui::Button> completeButton;

    std::function<void()> navigationItemSetting() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& self = static_cast<NavigationCloseButtonProtocol&>(screen);
            auto& viewModel = screen.requireViewModel();
            if constexpr (part::isSheet<Screen>) {
                auto button = part::makeCloseButton(32, false);
                button->setAccessibilityIdentifier("qev.sheetClose");
                part::bindCloseButton(button, viewModel.tappedToClose(), screen.disposeBag());
                part::bindCloseButtonStep(button, viewModel.steps(), QEVStep::parentScreen(), screen.disposeBag());
                self.closeButton = button;
                part::placeSheetCloseButton(screen.view(), button);
            } else {
                auto button = part::makeCloseButton(28, false);
                button->setAccessibilityIdentifier("qev.close");
                part::bindCloseButton(button, viewModel.tappedToClose(), screen.disposeBag());
                part::bindCloseButtonStep(button, viewModel.steps(), QEVStep::dismiss(), screen.disposeBag());
                self.closeButton = button;
                screen.navigationItem()->setRightBarButtonItem(part::closeBarButtonItem(button));
            }
        });
    }
};

}  // namespace qev
