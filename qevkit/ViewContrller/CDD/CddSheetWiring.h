#pragma once

#include <memory>

#include "rx/DisposeBag.h"
#include "ui/ViewController.h"
#include "ui/ViewControllerRx.h"

namespace qev {

// A sheet of the customer-due-diligence journey keeps its view model wired
// while it is attached, even when another sheet covers it; once the sheet
// is taken away (it leaves its parent), its view model gets a new, empty
// subscription container, which ends the wiring and any step still
// pending. The subscription lives in the sheet's own container and holds
// neither the sheet nor the view model.
template <class Sheet, class ViewModelT>
void endWiringWhenRemoved(Sheet& sheet, const std::shared_ptr<ViewModelT>& viewModel) {
    std::weak_ptr<ViewModelT> weak = viewModel;
    sheet.disposeBag().insert(
        sheet.rx().didMoveToParent().subscribe([weak](const std::shared_ptr<ui::ViewController>& parent) {
            if (parent) return;
            if (auto vm = weak.lock()) vm->setDisposeBag(::rx::DisposeBag());
        }));
}

}  // namespace qev
