// The carrier sheet attached over a screen: its rows, a choice, a screen
// pushed over it, removal (the consent sheet and the agreement documents:
// phone11_consent.cpp).

#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "ViewContrller/PhoneAuth/SelectCarrierViewController.h"
#include "phone11_support.h"
#include "ui/ViewController.h"

namespace {

using qev::K::Carrier;

using phone11test::PhoneSheetTest;

// The shared selection starts at KT, and both attaching the sheet and tapping a row are checked
// against it. After the tap on LG U+ the choice is read following a settle of only 0.1, while the
// step is compared after another whole second.
TEST_F(PhoneSheetTest, TheCarrierSheetListsSixCarriersAndATapChoosesOne) {
    qev::UserManager::shared().rx().selectedCarrier().accept(Carrier::KT);
    auto vm = std::make_shared<qev::SelectCarrierViewModel>();
    auto sheet = qev::SelectCarrierViewController::instantiate(vm, phone11test::phoneServices());
    // Subscribed before the sheet is attached, so a step emitted while it comes up would break the
    // exact comparison further down.
    phone11test::StepRecorder steps(*vm);
    attach(sheet);
    for (const char* text : {"SKT", "KT", "LG U+", "SKT MVNO", "KT MVNO", "LG MVNO"}) {
        EXPECT_TRUE(driver.findByText(qev::String::localized(text))) << text;
    }
    EXPECT_EQ(qev::UserManager::shared().rx().selectedCarrier().value(), std::optional<Carrier>(Carrier::KT));
    shoot("carrier_sheet");
    driver.tap(qev::String::localized("LG U+"));
    settle(0.1);
    EXPECT_EQ(qev::UserManager::shared().rx().selectedCarrier().value(), std::optional<Carrier>(Carrier::LGU));
    advance(1);
    EXPECT_EQ(steps.names(), (std::vector<std::string>{"PhoneAuthStep.parentScreen"}));
    driver.tap("qev.sheetClose");
    // The recorder still holds the row's step, so only the last name is compared.
    EXPECT_EQ(steps.names().back(), "QEVStep.parentScreen");
}

// The push and pop come before any tap, so the sheet has to survive being covered and still turn a
// row tap into exactly one step.
TEST_F(PhoneSheetTest, ACarrierSheetCoveredByAPushedScreenKeepsWorking) {
    auto vm = std::make_shared<qev::SelectCarrierViewModel>();
    auto sheet = qev::SelectCarrierViewController::instantiate(vm, phone11test::phoneServices());
    phone11test::StepRecorder steps(*vm);
    attach(sheet);
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle(1);
    navigation->popViewController(false);
    settle(1);
    driver.tap(qev::String::localized("SKT"));
    advance(1.1);
    EXPECT_EQ(steps.names(), (std::vector<std::string>{"PhoneAuthStep.parentScreen"}));
}

TEST_F(PhoneSheetTest, RemovingTheCarrierSheetDropsItsPendingStepAndFreesIt) {
    auto vm = std::make_shared<qev::SelectCarrierViewModel>();
    auto sheet = qev::SelectCarrierViewController::instantiate(vm, phone11test::phoneServices());
    phone11test::StepRecorder steps(*vm);
    attach(sheet);
    driver.tap(qev::String::localized("KT MVNO"));
    // At 0.03 s the tap's step has not been emitted yet. Removal has to cancel it, and the 2 s
    // that follow give a surviving one time to arrive.
    advance(0.03);
    remove(sheet);
    advance(2);
    EXPECT_TRUE(steps.steps.empty());
    // The view model is still held here, so expiry also shows that it does not own its controller.
    std::weak_ptr<qev::SelectCarrierViewController> weak = sheet;
    sheet.reset();
    settle(1);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
