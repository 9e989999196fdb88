/*
 * Ties a screen's navigation bar to the theme through two colour subscriptions held in the
 * caller's bag.
 */
#include "Component/ViewController/NavigationController/NavigationBarTheme.h"

#include "gfx/Color.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace qev {

bool bindNavigationBarTheme(ui::ViewController& screen, ThemeMananger& theme, ::rx::DisposeBag& bag) {
    auto navigation = screen.navigationController();
    // Leaving before the title is cleared means a false result has changed nothing on the screen.
    if (!navigation) return false;
    std::shared_ptr<ui::NavigationBar> bar = navigation->navigationBar();
    screen.navigationItem()->setTitle("");
    // The bar arrives as an argument, so the handler captures neither it nor the screen.
    bag.insert(theme.rx().backgroundColor().subscribe(
        bar, [](ui::NavigationBar& b, const gfx::Color& color) { b.setBackgroundColor(color); }));
    bag.insert(theme.rx().subColor1().subscribe(
        bar, [](ui::NavigationBar& b, const gfx::Color& color) { b.setTintColor(color); }));
    return true;
}

}  // namespace qev
