/*
 * Fills the result list from fixed samples and wires the choice whenever the services are set. A
 * tap enters through choose(), which only raises a row's flag; the binding made in
 * servicesDidSet() reacts to it, updating the selected address and later emitting the next step.
 */
#include "ViewContrller/CDD/CddAddrStep1ViewModel.h"

#include "Manager/Navigation/Flow/CDDStep.h"
#include "ViewContrller/CDD/DueDiligenceSupport.h"
#include "ViewContrller/CDD/SingleChoiceSelection.h"
#include "ViewContrller/CDD/addrTestEnum.h"

namespace qev {

CddAddrStep1ViewModel::CddAddrStep1ViewModel()
    : WithProgress(0.5f), WithRelayTitle("도로명, 건물명 또는\n지번을 검색해 주세요") {}
CddAddrStep1ViewModel::~CddAddrStep1ViewModel() = default;

std::vector<BarButtonItemData> CddAddrStep1ViewModel::makeButtonDatas() {
    return std::vector<BarButtonItemData>{eddPurposeButtonData(weak_from_this())};
}

void CddAddrStep1ViewModel::choose(std::size_t row) const {
    const auto rows = jobs_.value();
    if (row < rows.size()) rows[row].isSelected().accept(true);
}

void CddAddrStep1ViewModel::servicesDidSet() {
    // Ends the earlier wiring first, so setting the services again never leaves two bindings
    // answering one tap.
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    disposeBag_.insert(bindThemeBackground(services()->themeService(), backgroundColor()));

    std::vector<SchAddrData> rows;
    for (addrTestEnum sample : addrTestEnum_allCases()) rows.emplace_back(roadNm(sample), grndNm(sample));
    jobs_.accept(rows);
    sections_.accept(std::vector<SchAddrSectionData>{SchAddrSectionData(rows)});

    std::vector<::rx::BehaviorRelay<bool>> flags;
    for (const auto& row : rows) flags.push_back(row.isSelected());
    // The closures hold copies of the relays, not `this`, so the bindings in disposeBag_ do not
    // refer back to their owner.
    const ::rx::BehaviorRelay<std::optional<SchAddrData>> selected = selectedAddr_;
    const ::rx::PublishRelay<flow::Step> steps = this->steps();
    disposeBag_.insert(SingleChoiceSelection::bind(
        flags, std::nullopt,
        [rows, selected](std::optional<std::size_t> row) {
            selected.accept(row ? std::optional<SchAddrData>(rows[*row]) : std::nullopt);
        },
        [steps] { steps.accept(CDDStep::ShowAddrDetailInput()); }));
}

}  // namespace qev
