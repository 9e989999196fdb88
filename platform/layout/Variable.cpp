/*
 * Gives each newly made variable its own storage and the next id, from 1 up. Relaxed ordering is
 * enough because only the counter's uniqueness matters.
 */
#include "layout/Variable.h"

#include <atomic>

namespace layout {

namespace {
std::uint64_t nextLayoutVariableId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Variable::Variable() : data_(std::make_shared<Data>()) {
    data_->id = nextLayoutVariableId();
}

Variable::Variable(std::string name) : Variable() {
    data_->name = std::move(name);
}

}  // namespace layout
