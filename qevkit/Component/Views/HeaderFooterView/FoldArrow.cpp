/*
 * Makes the fold arrow that section headers share and ties it to a boolean relay. A tap only
 * writes the negated flag; the turn comes from the second subscription, so a tap and a write by
 * the owner move the arrow along the same path.
 */
#include "Component/Views/HeaderFooterView/FoldArrow.h"

#include <numbers>

#include "Define/UIColor.h"
#include "Define/UIImage.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Skip.h"
#include "ui/GestureRx.h"
#include "ui/ViewAnimation.h"

namespace qev::FoldArrow {

std::shared_ptr<ui::ImageView> make() {
    auto arrow = ui::ImageView::make();
    arrow->setImage(UIImage::image("arrow2_down").withRenderingMode(gfx::Image::RenderingMode::alwaysTemplate));
    arrow->setTintColor(UIColor::sub::one::light());
    arrow->setTransform(gfx::AffineTransform::identity());
    // Image views take no touches by default; the arrow is the tap target.
    arrow->setUserInteractionEnabled(true);
    return arrow;
}

void bind(const std::shared_ptr<ui::View>& header, const std::shared_ptr<ui::ImageView>& arrow,
          const ::rx::BehaviorRelay<bool>& isExpanded, ::rx::DisposeBag& bag) {
    // Copies of a relay share one value; the closure keeps its own copy because the reference
    // parameter may not outlive this call.
    const ::rx::BehaviorRelay<bool> expanded = isExpanded;
    ui::tapGesture(arrow)
        .subscribe([expanded](const std::shared_ptr<ui::TapGestureRecognizer>&) { expanded.accept(!expanded.value()); })
        .disposed(bag);

    // The relay replays its current value on subscription, and skip(1) drops it so that binding
    // alone starts no animation.
    std::weak_ptr<ui::ImageView> weakArrow = arrow;
    (expanded.asObservable() | ::rx::skip(1) | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe(header,
                   [weakArrow](ui::View& view, const bool& value) {
                       auto arrowView = weakArrow.lock();
                       if (!arrowView) return;
                       ui::View::animate(0.2, 0, ui::AnimationOptions::curveEaseInOut, [&view, arrowView, value] {
                           arrowView->setTransform(value ? gfx::AffineTransform::identity()
                                                         : gfx::AffineTransform::rotation(std::numbers::pi));
                           // Laying out inside the block lets pending layout changes move with the
                           // arrow instead of jumping.
                           view.layoutIfNeeded();
                       });
                   })
        .disposed(bag);
}

}  // namespace qev::FoldArrow
