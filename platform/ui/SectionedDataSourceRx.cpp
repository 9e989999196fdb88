/*
 * Supports the section diff and the teardown of bindings: one function decides which kept entries
 * can stay put while the rest move, the other joins a subscription and its undo step into one
 * disposable.
 */
#include "ui/SectionedDataSourceRx.h"

#include <algorithm>

#include "dispatch/MainQueue.h"

namespace ui::sectioned_detail {

std::vector<bool> longestIncreasing(const std::vector<std::size_t>& sequence) {
    const std::size_t n = sequence.size();
    std::vector<bool> chosen(n, false);
    if (n == 0) return chosen;
    // tails[k]: index of the smallest tail of an increasing run of length k+1.
    std::vector<std::size_t> tails;
    std::vector<std::size_t> previous(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        // The comparison is strict, so an equal value replaces a tail instead of lengthening the
        // run. For {2, 0, 1} the tails end as indices 1 and 2, and positions 1 and 2 are marked.
        auto it = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                   [&](std::size_t index, std::size_t value) { return sequence[index] < value; });
        if (it != tails.begin()) previous[i] = *(it - 1);
        if (it == tails.end()) {
            tails.push_back(i);
        } else {
            *it = i;
        }
    }
    for (std::size_t i = tails.back(); i != n; i = previous[i]) chosen[i] = true;
    return chosen;
}

rx::Disposable bindingDisposable(rx::Disposable subscription, std::function<void()> unbind) {
    return rx::Disposable::create([subscription, unbind = std::move(unbind)] {
        subscription.dispose();
        if (dispatch::MainQueue::shared().isMainThread()) {
            unbind();
        } else {
            // Off the main thread the undo is only queued, so dispose() can return before it has
            // run.
            dispatch::MainQueue::shared().async(unbind);
        }
    });
}

}  // namespace ui::sectioned_detail
