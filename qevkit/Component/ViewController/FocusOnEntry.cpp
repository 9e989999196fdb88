/*
 * Asks for focus at once and, if the field refuses, once more at the screen's next appearance;
 * take(1) keeps later appearances from pulling the focus back to the field.
 */
#include "Component/ViewController/FocusOnEntry.h"

#include "rx/Take.h"
#include "ui/ViewControllerRx.h"

namespace qev {

void focusOnEntry(const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ui::View>& field,
                  ::rx::DisposeBag& bag) {
    if (!field || field->becomeFirstResponder()) return;
    std::weak_ptr<ui::View> weakField = field;
    (screen->rx().viewDidAppear() | ::rx::take(1))
        .subscribe([weakField](const bool&) {
            if (auto f = weakField.lock()) f->becomeFirstResponder();
        })
        .disposed(bag);
}

}  // namespace qev
