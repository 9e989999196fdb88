#pragma once

#include <optional>
#include <string>

#include "Define/K.h"
#include "Define/ThemeColorCompatible.h"
#include "Define/UIColor.h"
#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/Observable.h"

namespace qev {

// The theme service: the one place that follows the interface style and the
// user's language choice.
//
// - The interface style lives in a relay fed from the main screen's trait
//   changes (UIScreen); each colour member turns it into a stream of one
//   token's colour, dark choosing the token's dark colour and every other
//   style its light colour.
// - The chosen nation lives in a relay; every nation put into it is handed
//   to the localiser as its language code (no de-duplication), and every
//   change of language comes back as changedLaguage.
//
// Created on first use on the main thread; its two bindings live as long
// as the process. Relays and streams deliver synchronously on the thread
// that gives them a value.
class ThemeMananger {
public:
    static ThemeMananger& shared();

    class Reactive {
    public:
        // The chosen nation; the language screen binds into it.
        const ::rx::BehaviorRelay<std::optional<K::NationEnum>>& selectedLaguage() const {
            return owner_._selectedLanguage;
        }
        // Made anew on each call: on every language-change notification, from
        // any sender, the current language read at that moment. Nothing on
        // subscription.
        ::rx::Observable<std::string> changedLaguage() const;
        // Unspecified until the screen's first style arrives (at creation).
        const ::rx::BehaviorRelay<gfx::Style>& userInterfaceStyle() const { return owner_._userInterfaceStyle; }

        // Each emits the colour for the current style on subscription and
        // again for every style the relay takes afterwards.
        ::rx::Observable<gfx::Color> backgroundColor() const { return color<UIColor::backgroundColor>(); }
        ::rx::Observable<gfx::Color> subColor1() const { return color<UIColor::sub::one>(); }
        ::rx::Observable<gfx::Color> middleTitleColor() const { return color<UIColor::text::middleTitle>(); }
        ::rx::Observable<gfx::Color> middleSubTitleColor() const { return color<UIColor::text::middleSubTitle>(); }
        ::rx::Observable<gfx::Color> textFieldColor() const { return color<UIColor::text::field>(); }
        ::rx::Observable<gfx::Color> placeholderColor() const { return color<UIColor::text::placeholder>(); }
        ::rx::Observable<gfx::Color> subText4() const { return color<UIColor::text::subText4>(); }
        ::rx::Observable<gfx::Color> subText5() const { return color<UIColor::text::subText5>(); }
        ::rx::Observable<gfx::Color> enabledBottomNextButtonColor() const { return color<UIColor::button::enabled>(); }
        ::rx::Observable<gfx::Color> disabledBottomNextButtonColor() const {
            return color<UIColor::button::disabled>();
        }
        ::rx::Observable<gfx::Color> bottomLineColor() const { return color<UIColor::button::bottomLine>(); }
        ::rx::Observable<gfx::Color> bottomLineColorForEmpty() const {
            return color<UIColor::button::bottomLineForEmpty>();
        }
        ::rx::Observable<gfx::Color> skipButtonColor() const { return color<UIColor::button::skip>(); }
        ::rx::Observable<gfx::Color> skipBorderButtonColor() const { return color<UIColor::button::skipBorder>(); }
        ::rx::Observable<gfx::Color> skipButtonTextColor() const { return color<UIColor::view::iconTint>(); }
        ::rx::Observable<gfx::Color> descriptionBackgroundColor() const {
            return color<UIColor::view::descriptionBackground>();
        }
        ::rx::Observable<gfx::Color> seperator() const { return color<UIColor::view::seperator>(); }

    private:
        friend class ThemeMananger;
        explicit Reactive(const ThemeMananger& owner) : owner_(owner) {}

        template <ThemeColorCompatible T>
        ::rx::Observable<gfx::Color> color() const {
            return owner_._userInterfaceStyle.asObservable() | themeColor<T>();
        }

        const ThemeMananger& owner_;
    };
    const Reactive& rx() const { return rx_; }

    ThemeMananger(const ThemeMananger&) = delete;
    ThemeMananger& operator=(const ThemeMananger&) = delete;

private:
    ThemeMananger();
    void bindData();
    void bindAction();

    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<gfx::Style> _userInterfaceStyle{gfx::Style::unspecified};
    ::rx::BehaviorRelay<std::optional<K::NationEnum>> _selectedLanguage{std::nullopt};
    Reactive rx_{*this};
};

}  // namespace qev
