#include "ViewContrller/PhoneAuth/SelectCarrierViewModel.h"

#include <algorithm>
#include <utility>

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Define/UIColor.h"
#include "Manager/Navigation/Flow/PhoneAuthStep.h"
#include "Manager/UserManager.h"
#include "Util/Localize.h"
#include "rx/Debounce.h"
#include "rx/Delay.h"
#include "rx/Filter.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Skip.h"

namespace qev {

namespace {

using Row = std::shared_ptr<const CarrierData>;

// How long the empty-choice check waits for the flags to settle.
constexpr double emptyChoiceDebounce = 0.01;
// How long a choice stays on screen before the sheet asks to go.
constexpr double closeDelay = 1.0;

}  // namespace

// The title is localised when the view model is made.
SelectCarrierViewModel::SelectCarrierViewModel() : WithTitle(String::localized("Select carrier")) {}
SelectCarrierViewModel::~SelectCarrierViewModel() = default;

std::optional<K::Carrier> SelectCarrierViewModel::carrierOf(const Row& row) {
    if (!row) return std::nullopt;
    for (const auto& carrier : K::Carrier::allCases()) {
        if (carrier.code() == row->code()) return carrier;
    }
    return std::nullopt;
}

void SelectCarrierViewModel::servicesDidSet() {
    wire();
}

void SelectCarrierViewModel::wire() {
    const auto& services = requireServices();
    UserManager& user = services.userService();
    const auto steps = this->steps();
    const auto main = ::rx::MainScheduler::instance();

    // 1: the sheet follows the theme's background (white in the light style),
    // so its themed title reads in the dark style too.
    bindThemeBackground(services.themeService(), backgroundColor()).disposed(disposeBag_);

    // 2, 3: the rows and their one section.
    std::vector<Row> rows;
    for (const auto& carrier : K::Carrier::allCases()) {
        auto icon = carrier.icon();
        if (!icon) continue;
        rows.push_back(
            std::make_shared<const CarrierData>(carrier.code(), std::move(icon), String::localized(carrier.title())));
    }
    (carriers_.asObservable() | ::rx::map([](const std::vector<Row>& items) {
         return std::vector<CarrierSectionData>{CarrierSectionData(items)};
     }))
        .bind(sections_)
        .disposed(disposeBag_);
    carriers_.accept(rows);

    // 4: the choice: a row ticked is chosen at once; 10 ms after the last
    // change of any flag, with no flag left ticked, the choice is cleared.
    std::vector<::rx::Observable<Row>> ticked;
    std::vector<::rx::Observable<bool>> laterFlags;
    for (const auto& row : rows) {
        ticked.push_back(row->isSelected().asObservable() | ::rx::filter([](bool on) { return on; }) |
                         ::rx::map([row](bool) { return row; }));
        laterFlags.push_back(row->isSelected().asObservable() | ::rx::skip(1));
    }
    auto cleared =
        ::rx::merge(laterFlags) | ::rx::debounce(emptyChoiceDebounce, ::rx::ConcurrentDispatchQueueScheduler::make()) |
        ::rx::observeOn(main) | ::rx::filter([rows](bool) {
            return std::none_of(rows.begin(), rows.end(), [](const Row& row) { return row->isSelected().value(); });
        }) |
        ::rx::map([](bool) { return Row(); });
    ticked.push_back(cleared);
    ::rx::merge(ticked).bind(selectedCarrier_).disposed(disposeBag_);

    // 5: every other row is unticked; a flag already off is left alone, so
    // the empty-choice check hears only real changes.
    for (const auto& row : rows) {
        const auto flag = row->isSelected();
        (selectedCarrier_.asObservable() |
         ::rx::filter([code = row->code()](const Row& choice) { return !choice || choice->code() != code; }))
            .subscribe([flag](const Row&) {
                if (flag.value()) flag.accept(false);
            })
            .disposed(disposeBag_);
    }

    // 6: the user's choice goes into the user state; the empty choice the
    // sheet starts with does not erase a carrier chosen earlier.
    (selectedCarrier_.asObservable() | ::rx::skip(1) | ::rx::map(&SelectCarrierViewModel::carrierOf))
        .bind(user.rx().selectedCarrier())
        .disposed(disposeBag_);

    // 7: one second after a choice, the sheet asks to go.
    (selectedCarrier_.asObservable() | ::rx::filter([](const Row& choice) { return choice != nullptr; }) |
     ::rx::delay(closeDelay, ::rx::ConcurrentDispatchQueueScheduler::make()) | ::rx::observeOn(main) |
     ::rx::map([](const Row&) { return flow::Step(PhoneAuthStep::parentScreen()); }))
        .bind(steps)
        .disposed(disposeBag_);
}

}  // namespace qev
