#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "rx/BehaviorRelay.h"
#include "rx/PublishRelay.h"

// What the shared screen parts read from a view model, each protocol with
// its mix-in (`With<Part>`) beside it: the mix-in holds the part's relays
// with the part's defaults and implements the protocol. A view model lists
// the mix-ins of the parts its screen has in its base list, gives the start
// values a screen chooses (title key, progress, Next title) to their
// constructors, and declares only its own state. Each member is read only
// (the relays are handles: the part feeds or follows the view model's own).
namespace qev {

// Read by the theme background: an absent colour clears the background.
class ThemeBackground {
public:
    virtual ~ThemeBackground() = default;
    virtual const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const = 0;
};

// No colour until the view model binds the theme's (bindThemeBackground).
class WithThemeBackground : public ThemeBackground {
public:
    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const final { return backgroundColor_; }

private:
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
};

// Read by the bar title, the small left title and the top title.
class TitleProtocol {
public:
    virtual ~TitleProtocol() = default;
    virtual std::string title() const = 0;
    virtual std::optional<gfx::Font> titleFont() const { return std::nullopt; }
    virtual std::optional<gfx::Color> titleTextColor() const { return std::nullopt; }
};

// A title fixed when the view model is made, in the part's font and colour.
class WithTitle : public TitleProtocol {
public:
    std::string title() const final { return title_; }

protected:
    explicit WithTitle(std::string title) : title_(std::move(title)) {}

private:
    std::string title_;
};

// Read by the left title: the localisation key of the title (absent: no
// title yet).
class RelayTitleProtocol {
public:
    virtual ~RelayTitleProtocol() = default;
    virtual const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const = 0;
};

class WithRelayTitle : public RelayTitleProtocol {
public:
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const final { return relayTitle_; }

protected:
    explicit WithRelayTitle(std::optional<std::string> titleKey) : relayTitle_(std::move(titleKey)) {}

private:
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_;
};

// Read by the top progress bar: the journey fraction of the screen, 0 to 1.
class ProgressProtocol {
public:
    virtual ~ProgressProtocol() = default;
    virtual const ::rx::BehaviorRelay<float>& progress() const = 0;
};

class WithProgress : public ProgressProtocol {
public:
    const ::rx::BehaviorRelay<float>& progress() const final { return progress_; }

protected:
    explicit WithProgress(float fraction) : progress_(fraction) {}

private:
    ::rx::BehaviorRelay<float> progress_;
};

// Read by the bottom Next button: the localisation key of its title, and
// the input its taps go to.
class NextButtonProtocol {
public:
    virtual ~NextButtonProtocol() = default;
    virtual const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const = 0;
    virtual const ::rx::PublishRelay<std::monostate>& tappedNextButton() const = 0;
};

class WithNextButton : public NextButtonProtocol {
public:
    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const final { return nextButtonTitle_; }
    const ::rx::PublishRelay<std::monostate>& tappedNextButton() const final { return tappedNextButton_; }

protected:
    explicit WithNextButton(std::optional<std::string> titleKey) : nextButtonTitle_(std::move(titleKey)) {}

private:
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_;
    ::rx::PublishRelay<std::monostate> tappedNextButton_;
};

// Customer-service taps of the view model (the button part emits its step
// itself and does not use it).
class CustomerServiceCenterProtocol {
public:
    virtual ~CustomerServiceCenterProtocol() = default;
    virtual const ::rx::PublishRelay<std::monostate>& tapped() const = 0;
};

class WithCustomerServiceCenter : public CustomerServiceCenterProtocol {
public:
    const ::rx::PublishRelay<std::monostate>& tapped() const final { return tapped_; }

private:
    ::rx::PublishRelay<std::monostate> tapped_;
};

// The screen's navigation-bar buttons, read once when the view loads.
class ButtonsProtocol {
public:
    virtual ~ButtonsProtocol() = default;
    virtual const std::vector<BarButtonItemData>& buttonDatas() = 0;
};

// The buttons are made on the first read (`makeButtonDatas`) and kept.
class WithButtons : public ButtonsProtocol {
public:
    const std::vector<BarButtonItemData>& buttonDatas() final {
        if (!buttonDatas_) buttonDatas_ = makeButtonDatas();
        return *buttonDatas_;
    }

protected:
    virtual std::vector<BarButtonItemData> makeButtonDatas() = 0;

private:
    std::optional<std::vector<BarButtonItemData>> buttonDatas_;
};

// Taps of the close button.
class CloseButtonProtocol {
public:
    virtual ~CloseButtonProtocol() = default;
    virtual const ::rx::PublishRelay<std::monostate>& tappedToClose() const = 0;
};

class WithCloseButton : public CloseButtonProtocol {
public:
    const ::rx::PublishRelay<std::monostate>& tappedToClose() const final { return tappedToClose_; }

private:
    ::rx::PublishRelay<std::monostate> tappedToClose_;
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
