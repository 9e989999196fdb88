#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Component/Views/TextField/LineInputTextFieldRx.h"
#include "Component/Views/TextField/TitleLineTextFieldRx.h"
#include "Define/UIColor.h"
#include "Util/Rx/UIViewController+Rx.h"
#include "ViewContrller/PhoneAuth/InputPersonalInfoViewController.h"
#include "rx/Filter.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/Share.h"
#include "rx/WithLatestFrom.h"
#include "ui/ViewControllerRx.h"

// The first part of the form's actions, kept apart from the rest of the
// screen: these streams merge many sources, and one source holding all of
// the screen took GCC about a gigabyte to compile.

namespace qev {

namespace {

// The title each step shows when no field is being edited.
const char* titleOf(InputPersonalInfoViewModel::InputStep step) {
    using S = InputPersonalInfoViewModel::InputStep;
    switch (step) {
        case S::phoneNumber:
            return "Please enter your mobile number";
        case S::carrier:
            return "통신사를\n선택해 주세요";
        case S::RRN:
            return "Please enter the first 7 digits of your social security number.";
        case S::name:
            return "Please enter your name";
        case S::confirmPersonalInfo:
            break;
    }
    return "Please confirm the information";
}

}  // namespace

void InputPersonalInfoViewController::bindDimAndTitles() {
    auto& vm = requireViewModel();
    auto& bag = disposeBag();
    const std::weak_ptr<InputPersonalInfoViewController> weak =
        std::static_pointer_cast<InputPersonalInfoViewController>(shared_from_this());
    using Void = std::monostate;

    // Coming back to the form dimmed by Next (the screen it pushed was
    // popped) with no sheet open: the form shows as the user left it.
    auto cameBack = ui::ViewControllerReactive(weak).viewWillAppear() | ::rx::filter([weak](bool) {
                        auto self = weak.lock();
                        return self && !self->backgroundDimView_->isHidden() && UIViewController::attachedBottomSheets(*self) == 0;
                    }) |
                    ::rx::map([](bool) { return Void{}; }) | ::rx::share();

    // 1: the dim view shows while the carrier sheet is open, or after Next.
    auto dim =
        ::rx::merge(::rx::merge(vm.tappedNextButton().asObservable(), vm.tappedSelectCarrierField().asObservable()) |
                        ::rx::map([weak](Void) {
                            if (auto self = weak.lock()) {
                                if (auto root = self->view()) root->endEditing(true);
                            }
                            return false;
                        }),
                    ::rx::merge(UIViewController::rx(shared_from_this()).removeBottomSheetContoller() |
                                    ::rx::map([](bool) { return Void{}; }),
                                vm.tappedBackgroundDimView().asObservable(), cameBack) |
                        ::rx::map([](Void) { return true; })) |
        ::rx::share();
    dim.subscribe(backgroundDimView_, [](ui::View& dimView, bool hidden) { dimView.setHidden(hidden); }).disposed(bag);

    // 2: the carrier field's line and arrow show whether the sheet is open.
    auto lineColor =
        dim | ::rx::map([](bool hidden) {
            return std::optional<gfx::Color>(hidden ? UIColor::states::inactive() : UIColor::states::active());
        });
    lineColor.bind(selectCarrierField_->rx().bottomLineColor(), selectCarrierField_->rx().iconColor()).disposed(bag);

    // 3: the title follows the field being edited.
    auto key = [](const char* text) { return [text](auto&&...) { return std::optional<std::string>(text); }; };
    auto titles = ::rx::merge(
        nameTextField_->rx().controlEvent(ui::ControlEvent::editingDidBegin) | ::rx::map(key("Please enter your name")),
        vm.inputStep().asObservable() | ::rx::filter([](InputStep s) { return s == InputStep::confirmPersonalInfo; }) |
            ::rx::map(key("Please confirm the information")),
        ::rx::merge(RRNTextField_->rx().controlEvent(ui::ControlEvent::editingDidBegin),
                    sexNumberTextField_->rx().controlEvent(ui::ControlEvent::editingDidBegin)) |
            ::rx::map(key("Please enter the first 7 digits of your social security number.")),
        dim | ::rx::filter([](bool hidden) { return !hidden; }) | ::rx::map(key("통신사를\n선택해 주세요")),
        phoneNumberTextField_->rx().controlEvent(ui::ControlEvent::editingDidBegin) |
            ::rx::map(key("Please enter your mobile number")),
        cameBack |
            ::rx::map([step = vm.inputStep()](Void) { return std::optional<std::string>(titleOf(step.value())); }));
    titles.bind(vm.relayTitle()).disposed(bag);
    // A language change shows the current title again (it is kept as a key).
    (vm.changedLanguage().asObservable() | ::rx::withLatestFrom(vm.relayTitle().asObservable()) |
     ::rx::filter([](const std::optional<std::string>& title) { return title.has_value(); }))
        .bind(vm.relayTitle())
        .disposed(bag);
}

}  // namespace qev
