#include "ViewContrller/PhoneAuth/InputPersonalInfoSteps.h"

#include <optional>
#include <string>

#include "Manager/UserManager.h"
#include "foundation/Text.h"
#include "rx/CombineLatest.h"
#include "rx/Delay.h"
#include "rx/Filter.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/Scheduler.h"
#include "rx/Share.h"
#include "rx/StartWith.h"
#include "rx/Take.h"

namespace qev {

namespace {

// The form's settling delay: the fields, the sheet and the reveal get a
// moment before the next block shows.
constexpr double settleDelay = 0.03;

bool isBlank(const std::optional<std::string>& text) {
    if (!text) return true;
    for (char32_t c : foundation::Text::scalars(*text)) {
        if (c != U' ' && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\u3000') return false;
    }
    return true;
}

// Waits on the main queue, where the relays bound to views are written.
template <class T>
::rx::Observable<T> settled(const ::rx::Observable<T>& source) {
    return source | ::rx::delay(settleDelay, ::rx::MainScheduler::instance());
}

}  // namespace

void bindInputSteps(const InputPersonalInfoViewModel& viewModel, UserManager& user,
                    const ::rx::Observable<bool>& phoneChecked, ::rx::DisposeBag& bag) {
    using InputStep = InputPersonalInfoViewModel::InputStep;
    using ::rx::Observable;

    // 7: the carrier chosen in the sheet, kept in the user state.
    settled(user.rx().selectedCarrier().asObservable()).bind(viewModel.carrier()).disposed(bag);

    // 8: the registration-number check.
    auto rrnChecked = ::rx::combineLatest(viewModel.rrnNumber().asObservable(), viewModel.sexNumber().asObservable(),
                                          &InputPersonalInfoViewModel::rrnCheck) |
                      ::rx::share();

    // 9: the step machine, one-shot triggers.
    auto firstTrue = [](const Observable<bool>& source, InputStep step) {
        return source | ::rx::filter([](bool ok) { return ok; }) | ::rx::take(1) |
               ::rx::map([step](bool) { return step; });
    };
    auto hasCarrier = viewModel.carrier().asObservable() |
                      ::rx::map([](const std::optional<K::Carrier>& c) { return c.has_value(); });
    auto phoneOk = phoneChecked | ::rx::startWith(false);
    auto rrnOk = rrnChecked | ::rx::startWith(false);
    // The name completes the form once the other blocks hold.
    auto nameCompletes = ::rx::combineLatest(
        viewModel.inputStep().asObservable(), viewModel.name().asObservable(), phoneOk, rrnOk, hasCarrier,
        [](InputStep step, const std::optional<std::string>& name, bool phone, bool rrn, bool carrier) {
            return step == InputStep::name && !isBlank(name) && phone && rrn && carrier;
        });
    settled(::rx::merge(firstTrue(hasCarrier, InputStep::RRN), firstTrue(phoneChecked, InputStep::carrier),
                        firstTrue(rrnChecked, InputStep::name),
                        firstTrue(viewModel.isAvailableToNext().asObservable(), InputStep::confirmPersonalInfo),
                        firstTrue(nameCompletes, InputStep::confirmPersonalInfo)))
        .bind(viewModel.inputStep())
        .disposed(bag);
}

}  // namespace qev
