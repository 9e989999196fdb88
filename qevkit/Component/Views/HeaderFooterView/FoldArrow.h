#pragma once

#include <memory>

#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace qev::FoldArrow {

// The fold arrow of the expandable section headers: "arrow2_down" as a
// template in sub.one, pointing down (the unfolded look), taking taps.
std::shared_ptr<ui::ImageView> make();

// Binds a header's fold arrow to its expanded flag: each recognised tap on
// the arrow negates the flag, and every later write to the flag (not the
// value it holds now) turns the arrow in 0.2 s, ease in and out: identity
// when true, half a turn when false, laying the header out in the same
// animation. The header is held weakly. Both subscriptions go into `bag`.
void bind(const std::shared_ptr<ui::View>& header, const std::shared_ptr<ui::ImageView>& arrow,
          const ::rx::BehaviorRelay<bool>& isExpanded, ::rx::DisposeBag& bag);

}  // namespace qev::FoldArrow
