/*
 * Forwards each static call to the one shared AnimationEngine and keeps no state of its own, so
 * nesting, settings and the completion block live in the engine and a getter reads back whatever
 * the engine reports.
 */
#include "ui/Transaction.h"

#include "ui/AnimationEngine.h"

namespace ui {

void Transaction::begin() {
    AnimationEngine::shared().beginTransaction();
}

void Transaction::commit() {
    AnimationEngine::shared().commitTransaction();
}

std::size_t Transaction::depth() {
    return AnimationEngine::shared().transactionDepth();
}

double Transaction::animationDuration() {
    return AnimationEngine::shared().transactionDuration();
}

void Transaction::setAnimationDuration(double seconds) {
    // No range check happens at this level: the value reaches the engine exactly as given.
    AnimationEngine::shared().setTransactionDuration(seconds);
}

std::shared_ptr<MediaTimingFunction> Transaction::animationTimingFunction() {
    return AnimationEngine::shared().transactionTimingFunction();
}

void Transaction::setAnimationTimingFunction(std::shared_ptr<MediaTimingFunction> function) {
    // The parameter is this call's own copy, so moving it hands the reference on without counting
    // up and down again.
    AnimationEngine::shared().setTransactionTimingFunction(std::move(function));
}

bool Transaction::disableActions() {
    return AnimationEngine::shared().transactionDisablesActions();
}

void Transaction::setDisableActions(bool disable) {
    AnimationEngine::shared().setTransactionDisablesActions(disable);
}

void Transaction::setCompletionBlock(std::function<void()> block) {
    AnimationEngine::shared().setTransactionCompletion(std::move(block));
}

}  // namespace ui
