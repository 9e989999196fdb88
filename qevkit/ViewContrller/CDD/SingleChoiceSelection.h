#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "rx/BehaviorRelay.h"
#include "rx/Disposable.h"

namespace qev {

// The choice of a single-choice list whose rows each carry their own
// selected flag (the pickers' rows and the address results), kept on the
// main queue:
//
// - A row whose flag turns true is the choice at once; the flags of every
//   other row that are true are written false (rows are told apart by their
//   place, never by their text). Nothing else is ever written into a flag.
// - Once no flag is true, the choice becomes none after a 10 ms settle,
//   judged from the flags as they are when the settle runs, so a tap that
//   came in meanwhile wins.
// - `step` runs 1 s after a row turned true, once per settled choice: a
//   newer choice or an un-check cancels the pending one.
// - While the user does nothing, nothing is written.
//
// `initialChoice` is shown (its flag set) without counting as a choice: no
// `choiceChanged`, no step. `choiceChanged` hears every change of the
// choice. Disposing the handle (or destroying it) ends everything,
// including a pending step. Main thread only.
class SingleChoiceSelection {
public:
    static constexpr double settleDelay = 0.01;
    static constexpr double stepDelay = 1.0;

    using ChoiceChanged = std::function<void(std::optional<std::size_t>)>;

    static ::rx::Disposable bind(std::vector<::rx::BehaviorRelay<bool>> flags, std::optional<std::size_t> initialChoice,
                                 ChoiceChanged choiceChanged, std::function<void()> step);

private:
    struct State;
};

}  // namespace qev
