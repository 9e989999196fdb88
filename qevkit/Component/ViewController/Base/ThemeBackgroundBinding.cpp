/*
 * Wraps each theme colour in an optional to match the relay's element type, and hands the caller
 * the Disposable for the binding.
 */
#include "Component/ViewController/Base/ThemeBackgroundBinding.h"

#include "Manager/ThemeMananger.h"
#include "rx/Map.h"

namespace qev {

::rx::Disposable bindThemeBackground(const ThemeMananger& theme,
                                     const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor) {
    return (theme.rx().backgroundColor() |
            ::rx::map([](const gfx::Color& color) { return std::optional<gfx::Color>(color); }))
        .bind(backgroundColor);
}

}  // namespace qev
