// The carrier sheet's model: its rows, what a tick writes into the user
// state, the one-second close step, and what it leaves alone.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewContrller/PhoneAuth/SelectCarrierViewModel.h"
#include "phone11_support.h"
#include "rx/Skip.h"

namespace {

using phone11test::StepRecorder;
using qev::SelectCarrierViewModel;
using qev::K::Carrier;

// Drives the model with no sheet on screen: a tick is written into a row's own flag, and the
// outcome is read from the shared user state or from the recorded steps.
class CarrierModelTest : public phone11test::PhoneTest {
protected:
    // Each call makes a new model, so nothing carries over between two of them except what the
    // shared user state holds.
    std::shared_ptr<SelectCarrierViewModel> wired() {
        auto vm = std::make_shared<SelectCarrierViewModel>();
        vm->setServices(phone11test::phoneServices());
        return vm;
    }
    static std::optional<Carrier> userCarrier() { return qev::UserManager::shared().rx().selectedCarrier().value(); }
    // Flips the flag, so a second tick on the same row unticks it. The row must be below the
    // number of rows, as the index is not checked.
    static void tick(const SelectCarrierViewModel& vm, std::size_t row) {
        auto flag = vm.carriers().value()[row]->isSelected();
        flag.accept(!flag.value());
    }
};

TEST_F(CarrierModelTest, SixRowsInVocabularyOrderOnAWhiteSheet) {
    auto vm = wired();
    const auto rows = vm->carriers().value();
    ASSERT_EQ(rows.size(), 6u);
    // The order matters beyond looks: the other tests pick rows by index, such as 2 for LGU and 5
    // for LGUmvno.
    const std::vector<std::string> codes = {"SKT", "KT", "LG U+", "SKT 알뜰폰", "KT 알뜰폰", "LG U+ 알뜰폰"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->code(), codes[i]);
        EXPECT_TRUE(rows[i]->icon().has_value());
        EXPECT_FALSE(rows[i]->isSelected().value());
    }
    ASSERT_EQ(vm->sections().value().size(), 1u);
    EXPECT_EQ(vm->sections().value()[0].items.size(), 6u);
    EXPECT_EQ(vm->backgroundColor().value(), qev::UIColor::mono::white());
}

TEST_F(CarrierModelTest, ATickPutsTheRowsOwnCarrierIntoTheUserState) {
    struct Case {
        std::size_t row;
        Carrier expected;
    };
    for (const auto& c : std::vector<Case>{{2, Carrier::LGU}, {5, Carrier::LGUmvno}, {0, Carrier::SKT}}) {
        // Cleared for each case, so a carrier left by the case before cannot pass for this one's
        // result.
        resetUserState();
        auto vm = wired();
        tick(*vm, c.row);
        EXPECT_EQ(userCarrier(), std::optional<Carrier>(c.expected)) << c.row;
    }
}

TEST_F(CarrierModelTest, OpeningTheSheetLeavesTheEarlierCarrier) {
    qev::UserManager::shared().rx().selectedCarrier().accept(Carrier::KT);
    auto vm = wired();
    // Two seconds outlast both the ten-millisecond clearing and the one-second close, so a late
    // write would have happened by now.
    advance(2);
    vm->resetDisposeBag();
    EXPECT_EQ(userCarrier(), std::optional<Carrier>(Carrier::KT));
}

TEST_F(CarrierModelTest, ASecondRowUnticksTheFirstAndEachChoiceAsksToCloseOneSecondLater) {
    auto vm = wired();
    StepRecorder steps(*vm);
    tick(*vm, 0);
    advance(0.5);
    tick(*vm, 1);
    EXPECT_FALSE(vm->carriers().value()[0]->isSelected().value());
    EXPECT_TRUE(vm->carriers().value()[1]->isSelected().value());
    advance(0.1);
    EXPECT_EQ(userCarrier(), std::optional<Carrier>(Carrier::KT));
    // The ticks fall at 0 and 0.5 seconds. This brings the time to 1.01, when only the first
    // choice's close step is due; the second follows by 1.51, so a new choice does not cancel the
    // earlier step.
    advance(0.41);
    EXPECT_EQ(steps.names(), (std::vector<std::string>{"PhoneAuthStep.parentScreen"}));
    advance(0.5);
    EXPECT_EQ(steps.names().size(), 2u);
}

TEST_F(CarrierModelTest, UntickingTheChoiceClearsTheUserStateTenMillisecondsLater) {
    auto vm = wired();
    tick(*vm, 3);
    EXPECT_EQ(userCarrier(), std::optional<Carrier>(Carrier::SKTmvno));
    tick(*vm, 3);
    // Checked on both sides of the delay: at 9 milliseconds the choice is still held, at 11 it is
    // gone.
    advance(0.009);
    EXPECT_TRUE(vm->selectedCarrier().value() != nullptr);
    advance(0.002);
    EXPECT_EQ(vm->selectedCarrier().value(), nullptr);
    EXPECT_EQ(userCarrier(), std::nullopt);
}

TEST_F(CarrierModelTest, TheEmptyChoiceIsWrittenOnceNotEveryTenMilliseconds) {
    auto vm = wired();
    // The state replays its current value on subscribing; skip(1) drops that one, so only later
    // writes are counted.
    int writes = 0;
    ::rx::DisposeBag bag;
    (qev::UserManager::shared().rx().selectedCarrier().asObservable() | ::rx::skip(1))
        .subscribe([&](const std::optional<Carrier>&) { ++writes; })
        .disposed(bag);
    tick(*vm, 1);
    tick(*vm, 1);
    // Fifty times the ten-millisecond delay, long enough for a repeated empty write to push the
    // count past two.
    advance(0.5);
    EXPECT_EQ(writes, 2);  // the choice, then the one empty choice
}

TEST_F(CarrierModelTest, EndingTheBindingsDropsAPendingCloseStep) {
    auto vm = wired();
    StepRecorder steps(*vm);
    tick(*vm, 4);
    advance(0.5);
    // Ended halfway to the close step, which was due at 1 second; the advance after it goes on to
    // 1.5.
    vm->resetDisposeBag();
    advance(1);
    EXPECT_TRUE(steps.steps.empty());
}

}  // namespace
