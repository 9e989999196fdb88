#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Define/UIColor.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "Manager/UserManager.h"
#include "ViewContrller/CDD/CddPickerData.h"
#include "ViewContrller/CDD/SingleChoiceSelection.h"
#include "flow/Step.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/PublishRelay.h"

namespace qev {

// The view model of a picker sheet (the nationality and the job sheet are
// one design): a fixed title, one row per case of `Table`, and the choice
// (SingleChoiceSelection), which the user state mirrors and which leads on
// to the sheet's step 1 s later.
//
// Wiring (when the bundle is set): white background in every theme; the
// rows; the choice. The choice the user state holds when the sheet opens
// shows checked; the user state changes only when the user changes the
// choice. `Derived` names the title, the user-state relay and the step:
//   static constexpr const char* pickerTitle;
//   static const ::rx::BehaviorRelay<std::optional<Table>>& userChoice(UserManager&);
//   static flow::Step choiceStep();
template <class Derived, class Table>
class CddPickerViewModel : public ServicesViewModel<CDDServices>,
                           public flow::Stepper,
                           public WithThemeBackground,
                           public WithTitle,
                           public WithCloseButton {
public:
    using TableType = Table;
    using Row = CddPickerData<Table>;
    using Section = CddPickerSectionData<Table>;

    const ::rx::BehaviorRelay<std::vector<Row>>& rows() const { return rows_; }
    const ::rx::BehaviorRelay<std::vector<Section>>& sections() const { return sections_; }
    const ::rx::BehaviorRelay<std::optional<Row>>& selected() const { return selected_; }

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    // A new container ends the wiring (a pending step included).
    void setDisposeBag(::rx::DisposeBag bag) { disposeBag_ = std::move(bag); }

protected:
    CddPickerViewModel() : WithTitle(Derived::pickerTitle) {}

    void servicesDidSet() override {
        disposeBag_ = ::rx::DisposeBag();
        if (!services()) return;
        // The sheet follows the theme's background (white in the light style),
        // so its themed title reads in the dark style too.
        disposeBag_.insert(bindThemeBackground(services()->themeService(), backgroundColor()));

        std::vector<Row> rows;
        for (const Table& item : Table::allCases()) rows.emplace_back(item.code(), item.icon(), item.title());
        rows_.accept(rows);
        sections_.accept(std::vector<Section>{Section(rows)});

        const auto& user = Derived::userChoice(services()->userService());
        std::optional<std::size_t> stored;
        std::vector<::rx::BehaviorRelay<bool>> flags;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            flags.push_back(rows[i].isSelected());
            if (user.value() && rows[i].code() == user.value()->code()) stored = i;
        }
        if (stored) selected_.accept(rows[*stored]);

        // The user state outlives the sheet; the rows and the step do not.
        const ::rx::BehaviorRelay<std::optional<Table>> userChoice = user;
        const ::rx::BehaviorRelay<std::optional<Row>> selected = selected_;
        const ::rx::PublishRelay<flow::Step> steps = this->steps();
        disposeBag_.insert(SingleChoiceSelection::bind(
            flags, stored,
            [rows, selected, userChoice](std::optional<std::size_t> row) {
                selected.accept(row ? std::optional<Row>(rows[*row]) : std::nullopt);
                userChoice.accept(row ? rows[*row].choice() : std::nullopt);
            },
            [steps] { steps.accept(Derived::choiceStep()); }));
    }

private:
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::vector<Row>> rows_{std::vector<Row>{}};
    ::rx::BehaviorRelay<std::vector<Section>> sections_{std::vector<Section>{}};
    ::rx::BehaviorRelay<std::optional<Row>> selected_{std::nullopt};
};

}  // namespace qev
