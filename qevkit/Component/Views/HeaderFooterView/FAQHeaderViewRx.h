#pragma once

#include <memory>

#include "Component/Views/HeaderFooterView/FAQHeaderView.h"
#include "rx/BehaviorRelay.h"

namespace qev {

// The reactive members of a FAQHeaderView.
class FAQHeaderViewReactive {
public:
    explicit FAQHeaderViewReactive(std::shared_ptr<FAQHeaderView> header) : header_(std::move(header)) {}

    // Whether the section is unfolded: the header's own relay, the same
    // object on every call. Taps on the arrow flip it; owners seed it,
    // observe it and may write it.
    ::rx::BehaviorRelay<bool> isExpanded() const { return header_->_isExpanded; }

private:
    std::shared_ptr<FAQHeaderView> header_;
};

}  // namespace qev
