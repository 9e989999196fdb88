/*
 * Raises a scroll view's bottom inset by what the keyboard overlaps. Only the change since the
 * last report is applied, so a bottom inset set by others is kept.
 */
#include "Component/Views/ListAboveKeyboard.h"

#include <algorithm>

#include "ui/Keyboard.h"
#include "ui/KeyboardRx.h"
#include "ui/Window.h"

namespace qev {

void keepLastRowsAboveKeyboard(const std::shared_ptr<ui::ScrollView>& list, ::rx::DisposeBag& bag) {
    std::weak_ptr<ui::ScrollView> weak = list;
    // What this adds to the list's own bottom inset.
    auto added = std::make_shared<double>(0);
    bag.insert(ui::Keyboard::shared().rx().visibleHeight().asObservable().subscribe([weak, added](double height) {
        auto shown = weak.lock();
        if (!shown) return;
        double covered = 0;
        if (auto window = shown->window(); window && height > 0) {
            const double keyboardTop = window->bounds().maxY() - height;
            // In a window 800 high, a keyboard of 300 starts at 500: a list ending at 700 is
            // covered by 200, one ending at 450 by 0.
            covered = std::max(0.0, shown->convertTo(shown->bounds(), nullptr).maxY() - keyboardTop);
        }
        if (covered == *added) return;
        gfx::EdgeInsets insets = shown->contentInset();
        insets.bottom += covered - *added;
        *added = covered;
        shown->setContentInset(insets);
    }));
}

}  // namespace qev
