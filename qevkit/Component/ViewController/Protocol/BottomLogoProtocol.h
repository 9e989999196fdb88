#pragma once

#include <functional>

#include "Component/ViewController/Base/PartBaseProtocols.h"

namespace qev {

// The 47-point strip along the bottom edge of a screen's view (not the safe
// area) that shows the "poweredBy" mark followed by the product logo, with
// no background of its own; both are drawn dark for the light background
// and take the theme's text colours in the dark style (ThemedIcon). It is `_bottomView`, which the scroll
// background ends at and the Next button rests on. A view stored there
// before the view loads gets no images, only its place.
//
// The screen (a view controller) derives from this; no view model. A
// missing image throws qev::FatalError ("... is not existed"). The actions
// hold the screen and are meant to be run at once.
class BottomLogoProtocol : public BottomViewBaseProtocol, public virtual BottomViewHolder {
public:
    std::function<void()> addBottomView() override;
    std::function<void()> makeBottomViewConstraints() override;
};

}  // namespace qev
