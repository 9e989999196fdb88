#pragma once

#include <memory>
#include <optional>
#include <string>

#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

class CustomerServiceCenterButtonReactive;

// The small pill that leads to customer service from the top-right corner
// of the journey screens: an icon and the caption "고객센터" localised, in
// dark green on light green, corners of radius 16. It is a plain view: taps
// come out of the reactive `tap`, and every value pushed into the reactive
// `changedLanguage` looks the caption up again in the language current
// then (the value itself is not used). The caption is right from creation.
//
// Made with `make()` only; the caller gives it its frame by constraints
// (93 by 28). The label's right edge is pinned and its left edge keeps
// clear of the icon: a longer caption widens the pill to the left, and is
// drawn a little smaller (never under 0.8 of its 15 points) so that it
// clears the icon without widening it further. Main thread only.
class CustomerServiceCenterButton : public ui::View {
    struct Key {
        explicit Key() = default;
    };

public:
    explicit CustomerServiceCenterButton(Key);
    ~CustomerServiceCenterButton() override;

    // Throws qev::FatalError when the icon image is missing from the bundle.
    static std::shared_ptr<CustomerServiceCenterButton> make();

    // The owner's constraints, next to the hook below.
    using ui::LayoutItem::makeConstraints;

    // Holds the caption binding; a new bag in its place ends it.
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }

    // Reactive wrappers (CustomerServiceCenterButtonRx.h).
    CustomerServiceCenterButtonReactive rx();

protected:
    virtual void addSubviews();
    virtual void makeConstraints();

private:
    friend class CustomerServiceCenterButtonReactive;

    void setUp();
    void bindCaption();

    std::shared_ptr<ui::ImageView> _iconImageView;
    std::shared_ptr<ui::Label> _label;
    ::rx::PublishRelay<std::optional<std::string>> _changedLanguage;
    ::rx::DisposeBag disposeBag_;
};

}  // namespace qev
