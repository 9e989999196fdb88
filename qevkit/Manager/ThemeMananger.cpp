#include "Manager/ThemeMananger.h"

#include "kits/TooltipView.h"
#include "Define/UIColor.h"

#include "Define/NotificationName.h"
#include "Define/UIFont.h"
#include "Manager/TooltipInsets.h"
#include "Manager/UIScreen.h"
#include "Util/Localize.h"
#include "foundation/NotificationCenter.h"
#include "rx/Create.h"

namespace qev {

ThemeMananger& ThemeMananger::shared() {
    static auto* manager = new ThemeMananger;  // never released
    return *manager;
}

ThemeMananger::ThemeMananger() {
    bindData();
    bindAction();
}

void ThemeMananger::bindData() {
    UIFont::registerFontsIfNeeded();

    // Every tooltip of the module starts from these.
    auto preferences = kits::TooltipView::globalPreferences();
    preferences.drawing.cornerRadius = 8;
    preferences.drawing.foregroundColor = gfx::Color::white();
    // White on the light style's green; on the family's dark green in the
    // dark style, where its white reads 7:1 (2.61:1 on the light one).
    preferences.drawing.backgroundColor =
        gfx::Color::dynamic(UIColor::primary::main::green(), UIColor::primary::main_dark::green2());
    preferences.drawing.arrowPosition = kits::ArrowPosition::top;
    preferences.drawing.textAlignment = gfx::TextAlignment::left;
    preferences.drawing.font = UIFont::R2_15();
    preferences.positioning.bubbleInsets = tooltipInsets(0, 11);
    preferences.positioning.contentInsets = tooltipInsets(20, 20);
    preferences.positioning.maxWidth = 250;
    kits::TooltipView::setGlobalPreferences(preferences);
}

void ThemeMananger::bindAction() {
    // The first style arrives at once, so the relay holds the screen's style
    // before creation ends.
    UIScreen::main().rx().userInterfaceStyle().bind(_userInterfaceStyle).disposed(disposeBag_);

    // The empty start value is dropped, so creation changes no language.
    _selectedLanguage.asObservable()
        .subscribe([](const std::optional<K::NationEnum>& nation) {
            if (nation) Localize::setCurrentLanguage(nation->languageCode());
        })
        .disposed(disposeBag_);
}

::rx::Observable<std::string> ThemeMananger::Reactive::changedLaguage() const {
    return ::rx::create<std::string>([](const ::rx::Observer<std::string>& observer) {
        auto& center = foundation::NotificationCenter::defaultCenter();
        const auto registration = center.addObserver(
            Notification::Name::languageChanged(),
            [observer](const foundation::Notification&) { observer.onNext(Localize::currentLanguage()); });
        return ::rx::Disposable::create(
            [registration] { foundation::NotificationCenter::defaultCenter().removeObserver(registration); });
    });
}

}  // namespace qev
