#pragma once

// Shared by the due-diligence tests: the navigation fixture with a root
// stepper that opens one journey (as the host's `journey` command does),
// the journey's screens and sheets at hand, and helpers that move the clock
// by less than the 1 s steps of the single-choice lists.

#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/QEVStepper.h"
#include "Manager/Navigation/NavigationManager.h"
#include "Manager/UserManager.h"
#include "ViewContrller/CDD/CddAdditionalInfoViewController.h"
#include "nav8_support.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace cdd15test {

// Opens the journey of its root step and emits nothing more.
class JourneyStarter final : public qev::QEVStepper {
public:
    JourneyStarter(qev::QEVServices services, qev::QEVStep rootStep)
        : qev::QEVStepper(services), rootStep_(std::move(rootStep)) {}
    flow::Step initialStep() const override { return rootStep_; }
    void readyToEmitSteps() override {}

private:
    qev::QEVStep rootStep_;
};

class DueDiligenceTest : public nav8test::JourneyTest {
protected:
    void TearDown() override {
        nav8test::JourneyTest::TearDown();
        qev::NavigationManager::shared().setAppStepper(nullptr);
    }

    void start(qev::QEVStep::Kind kind) {
        auto& manager = qev::NavigationManager::shared();
        manager.setAppStepper(std::make_shared<JourneyStarter>(manager.qevServices(), qev::QEVStep(kind)));
        launch();
    }

    // Runs what is due within `seconds` (the clock moves that far only).
    void pass(double seconds) { main().advance(seconds); }

    // The sheets attached to the top screen of the journey, oldest first.
    template <class Sheet>
    std::vector<std::shared_ptr<Sheet>> sheets() const {
        std::vector<std::shared_ptr<Sheet>> found;
        auto navigation = journey();
        if (!navigation || !navigation->topViewController()) return found;
        for (const auto& child : navigation->topViewController()->children()) {
            if (auto s = std::dynamic_pointer_cast<Sheet>(child)) found.push_back(s);
        }
        return found;
    }

    // The row at `row` of a table, as its cell (laid out and visible).
    template <class Cell>
    std::shared_ptr<Cell> cellAt(const std::shared_ptr<ui::TableView>& table, std::size_t row) const {
        return std::dynamic_pointer_cast<Cell>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
};

// The journey started at the additional-information form, the user's
// picks cleared before and after.
class CddFormTest : public DueDiligenceTest {
protected:
    void SetUp() override {
        DueDiligenceTest::SetUp();
        clearUserChoices();
        start(qev::QEVStep::Kind::InputAddInfoIsRequired);
        form = top<qev::CddAdditionalInfoViewController>();
        ASSERT_TRUE(form);
    }
    void TearDown() override {
        form.reset();
        DueDiligenceTest::TearDown();
        clearUserChoices();
    }
    static void clearUserChoices() {
        qev::UserManager::shared().rx().selectedNation().accept(std::nullopt);
        qev::UserManager::shared().rx().selectedJob().accept(std::nullopt);
    }

    std::shared_ptr<qev::CddAdditionalInfoViewController> form;
};

}  // namespace cdd15test
