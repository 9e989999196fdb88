#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "rx/BehaviorRelay.h"
#include "rx/PublishRelay.h"

// What the shared screen parts read from a view model. A view model adopts
// the protocols of the parts its screen has; each member is read only (the
// relays are handles: the part feeds or follows the view model's own).
namespace qev {

// Read by the theme background: an absent colour clears the background.
class ThemeBackground {
public:
    virtual ~ThemeBackground() = default;
    virtual const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const = 0;
};

// Read by the bar title, the small left title and the top title.
class TitleProtocol {
public:
    virtual ~TitleProtocol() = default;
    virtual std::string title() const = 0;
    virtual std::optional<gfx::Font> titleFont() const { return std::nullopt; }
    virtual std::optional<gfx::Color> titleTextColor() const { return std::nullopt; }
};

// Read by the left title: the localisation key of the title (absent: no
// title yet).
class RelayTitleProtocol {
public:
    virtual ~RelayTitleProtocol() = default;
    virtual const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const = 0;
};

// Read by the top progress bar: the journey fraction of the screen, 0 to 1.
class ProgressProtocol {
public:
    virtual ~ProgressProtocol() = default;
    virtual const ::rx::BehaviorRelay<float>& progress() const = 0;
};

// Read by the bottom Next button: the localisation key of its title, and
// the input its taps go to.
class NextButtonProtocol {
public:
    virtual ~NextButtonProtocol() = default;
    virtual const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const = 0;
    virtual const ::rx::PublishRelay<std::monostate>& tappedNextButton() const = 0;
};

// Customer-service taps of the view model (the button part emits its step
// itself and does not use it).
class CustomerServiceCenterProtocol {
public:
    virtual ~CustomerServiceCenterProtocol() = default;
    virtual const ::rx::PublishRelay<std::monostate>& tapped() const = 0;
};

// The screen's navigation-bar buttons, read once when the view loads.
class ButtonsProtocol {
public:
    virtual ~ButtonsProtocol() = default;
    virtual const std::vector<BarButtonItemData>& buttonDatas() = 0;
};

// Taps of the close button.
class CloseButtonProtocol {
public:
    virtual ~CloseButtonProtocol() = default;
    virtual const ::rx::PublishRelay<std::monostate>& tappedToClose() const = 0;
};

// Read by the middle title: its two lines.
class TitleWithSubTitleProtocol {
public:
    virtual ~TitleWithSubTitleProtocol() = default;
    virtual std::string title() const = 0;
    virtual std::string subTitle() const = 0;
};

// Declared for view models; no part reads them.
class SearchWordProtocol {
public:
    virtual ~SearchWordProtocol() = default;
    virtual const ::rx::BehaviorRelay<std::optional<std::string>>& searchWord() const = 0;
};

class DescriptionProtocol {
public:
    virtual ~DescriptionProtocol() = default;
    virtual std::string descriptionText() const = 0;
};

class CompleteButtonProtocol {
public:
    virtual ~CompleteButtonProtocol() = default;
    virtual const ::rx::BehaviorRelay<std::optional<std::string>>& completeButtonTitle() const = 0;
    virtual const ::rx::PublishRelay<std::monostate>& tappedCompleteButton() const = 0;
};

}  // namespace qev
