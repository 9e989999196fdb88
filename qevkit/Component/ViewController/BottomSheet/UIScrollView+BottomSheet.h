#pragma once

#include <memory>

#include "Component/ViewController/BottomSheet/BottomSheetController.h"

namespace ui {
class ScrollView;
}

// Coupling a scroll view inside a sheet to the sheet's drag: while the
// content is at its top, pulling down drags the sheet, and while the sheet
// is not fully open, pushing up opens it before the content scrolls. Main
// thread only.
namespace qev::UIScrollView {

// Couples `scrollView` to `sheet` (a scroll view coupled before is
// uncoupled first). The sheet holds the scroll view weakly.
void attach(const std::shared_ptr<ui::ScrollView>& scrollView, const std::shared_ptr<BottomSheetController>& sheet);
// Uncouples the sheet's coupled scroll view.
void detach(const std::shared_ptr<ui::ScrollView>& scrollView, const std::shared_ptr<BottomSheetController>& sheet);

}  // namespace qev::UIScrollView
