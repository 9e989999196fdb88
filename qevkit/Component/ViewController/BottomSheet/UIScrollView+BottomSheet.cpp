/*
 * Keeps at most one scroll view coupled to a sheet: the weak reference is stored before the sheet
 * joins the scroll view's pan and reset only after it has left it, so keep that order in both
 * functions.
 */
#include "Component/ViewController/BottomSheet/UIScrollView+BottomSheet.h"
#include "ui/ScrollView.h"

namespace qev::UIScrollView {

void attach(const std::shared_ptr<ui::ScrollView>& scrollView, const std::shared_ptr<BottomSheetController>& sheet) {
    if (!scrollView || !sheet) return;
    if (auto coupled = sheet->internalScrollView_.lock()) detach(coupled, sheet);
    sheet->internalScrollView_ = scrollView;
    sheet->addInternalScrollViewPanGesture();
}

void detach(const std::shared_ptr<ui::ScrollView>&, const std::shared_ptr<BottomSheetController>& sheet) {
    if (!sheet) return;
    sheet->removeInternalScrollViewPanGestureRecognizer();
    sheet->internalScrollView_.reset();
}

}  // namespace qev::UIScrollView
