/*
 * Holds one tick relay per agreement and derives from them the two states that the consent sheet
 * shows. The constructor creates the relays, and wire then combines them, so the list has to be
 * complete before the services are set. Taps on an agreement leave as terms steps through the
 * relay from steps().
 */
#include "ViewContrller/PhoneAuth/PhoneAuthAgreementViewModel.h"

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/Navigation/Flow/PhoneAuthStep.h"
#include "Manager/ThemeMananger.h"
#include "rx/CombineLatest.h"
#include "rx/Map.h"

namespace qev {

namespace {

::rx::Observable<bool> allTicked(const std::vector<::rx::Observable<bool>>& ticks) {
    // Each change of a tick folds the latest values anew: true, false, true gives false. The
    // sources are behavior relays with a value from the start, so a first result does not wait for
    // a tap.
    return ::rx::combineLatest(ticks, [](const std::vector<bool>& values) {
        bool all = true;
        for (bool v : values) all = all && v;
        return all;
    });
}

}  // namespace

// The title is shown as it stands in every language.
PhoneAuthAgreementViewModel::PhoneAuthAgreementViewModel()
    : WithTitle("휴대폰 인증을 하려면\n동의가 필요해요"), WithNextButton("Confirm") {
    for (const auto& agreement : K::Agreement::allCases())
        agreements_.emplace_back(agreement, ::rx::BehaviorRelay<bool>(false));
}

PhoneAuthAgreementViewModel::~PhoneAuthAgreementViewModel() = default;

std::optional<PhoneAuthAgreementViewModel::AgreementState> PhoneAuthAgreementViewModel::agreement(
    const std::string& code) const {
    // The first match is returned as a copy of the pair, so callers need no reference into
    // agreements_.
    for (const auto& state : agreements_) {
        if (state.first.code() == code) return state;
    }
    return std::nullopt;
}

// Unlike isAgreedAll_, this is also true when no agreement is ticked: three falses give true,
// while true, false, true gives false. An empty list counts as equal.
bool PhoneAuthAgreementViewModel::agreementsAllEqual() const {
    if (agreements_.empty()) return true;
    const bool first = agreements_.front().second.value();
    for (const auto& state : agreements_) {
        if (state.second.value() != first) return false;
    }
    return true;
}

void PhoneAuthAgreementViewModel::servicesDidSet() {
    wire();
}

void PhoneAuthAgreementViewModel::wire() {
    const auto& services = requireServices();
    ThemeMananger& theme = services.themeService();
    const auto steps = this->steps();

    bindThemeBackground(theme, backgroundColor()).disposed(disposeBag_);
    theme.rx().changedLaguage().bind(changedLanguage_).disposed(disposeBag_);

    std::vector<::rx::Observable<bool>> essential, all;
    for (const auto& [agreement, ticked] : agreements_) {
        // An essential agreement goes into both lists, an optional one only into the second, so
        // leaving an optional one unticked clears isAgreedAll_ but not isAgreedEssentialAll_.
        if (agreement.isEssential()) essential.push_back(ticked.asObservable());
        all.push_back(ticked.asObservable());
    }
    allTicked(essential).bind(isAgreedEssentialAll_).disposed(disposeBag_);
    allTicked(all).bind(isAgreedAll_).disposed(disposeBag_);

    (tappedAgreement_.asObservable() |
     ::rx::map([](const K::Agreement& agreement) { return flow::Step(PhoneAuthStep::terms(agreement)); }))
        .bind(steps)
        .disposed(disposeBag_);
}

}  // namespace qev
