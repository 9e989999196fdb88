// Traits from the device down to every view, with traitCollectionDidChange.

#include <gtest/gtest.h>

#include "ViewTestSupport.h"

namespace ui_core_trait_tests {

// A view that logs each trait change as "name old>new". The old style comes from the argument and
// the new one from the view itself, so the view's own traits must already be updated when the
// callback runs.
class TraitLog : public ui::View {
public:
    TraitLog(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void traitCollectionDidChange(const ui::TraitCollection& previous) override {
        auto style = [](ui::UserInterfaceStyle s) {
            return s == ui::UserInterfaceStyle::dark ? "dark" : s == ui::UserInterfaceStyle::light ? "light" : "none";
        };
        log_->push_back(name_ + " " + style(previous.userInterfaceStyle()) + ">" +
                        style(traitCollection().userInterfaceStyle()));
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class CoreTraitTest : public uicoretest::CoreTest {};

TEST_F(CoreTraitTest, WindowTakesItsTraitsFromTheDevice) {
    auto w = ui::Window::make();
    const ui::TraitCollection& t = w->traitCollection();
    EXPECT_EQ(t.userInterfaceStyle(), ui::UserInterfaceStyle::light);
    EXPECT_EQ(t.displayScale(), 3);
    EXPECT_EQ(t.horizontalSizeClass(), ui::UserInterfaceSizeClass::compact);
    EXPECT_EQ(t.verticalSizeClass(), ui::UserInterfaceSizeClass::regular);
    // Turning to landscape leaves little height, so the vertical class goes from regular to
    // compact, and the window follows without being told.
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeLeft);
    EXPECT_EQ(w->traitCollection().verticalSizeClass(), ui::UserInterfaceSizeClass::compact);
}

TEST_F(CoreTraitTest, StyleChangesReachEveryViewParentsFirst) {
    std::vector<std::string> log;
    window = ui::Window::make();
    auto screen = std::make_shared<TraitLog>(&log, "screen");
    auto card = std::make_shared<TraitLog>(&log, "card");
    auto pinned = std::make_shared<TraitLog>(&log, "pinned");
    auto pinnedChild = std::make_shared<TraitLog>(&log, "pinnedChild");
    screen->addSubview(card);
    screen->addSubview(pinned);
    pinned->addSubview(pinnedChild);
    pinned->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    // Drops whatever was logged while the tree was built and the override set, so the next check
    // sees only the effect of entering the window.
    log.clear();

    window->addSubview(screen);  // entering a light window: the pinned part gains the scale
    // The callback fires for any trait, not only style: the pinned views log dark>dark because
    // their display scale changed. A parent comes before its children, and siblings come in the
    // order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"screen none>light", "card none>light", "pinned dark>dark",
                                             "pinnedChild dark>dark"}));
    EXPECT_EQ(pinnedChild->traitCollection().userInterfaceStyle(), ui::UserInterfaceStyle::dark);
    EXPECT_EQ(pinnedChild->traitCollection().displayScale(), 3);

    log.clear();
    ui::Device::current().setUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(log, (std::vector<std::string>{"screen light>dark", "card light>dark"}));  // pinned was dark already

    log.clear();
    ui::Device::current().setUserInterfaceStyle(ui::UserInterfaceStyle::dark);  // no change, no calls
    // The override wins over the device, which is dark by now, and passes down to the child.
    // Nothing outside that subtree is called.
    pinned->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::light);
    EXPECT_EQ(log, (std::vector<std::string>{"pinned dark>light", "pinnedChild dark>light"}));

    // A view added later takes the window's style at once.
    log.clear();
    auto late = std::make_shared<TraitLog>(&log, "late");
    card->addSubview(late);
    // Only the new view is called, since its ancestors' traits stay as they were; it starts from
    // "none" because it had no window before.
    EXPECT_EQ(log, (std::vector<std::string>{"late none>dark"}));
}

TEST_F(CoreTraitTest, DynamicColoursResolvePerView) {
    window = ui::Window::make();
    auto plain = ui::View::make();
    auto pinned = ui::View::make();
    window->addSubview(plain);
    window->addSubview(pinned);
    pinned->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    gfx::Color label = gfx::Color::label();
    EXPECT_EQ(plain->traitCollection().resolve(label), gfx::Color::black());
    EXPECT_EQ(pinned->traitCollection().resolve(label), gfx::Color::white());
    ui::Device::current().setUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    // The same colour object gave black before the device changed. The result depends on the
    // traits that resolve it, so nothing has to be assigned again.
    EXPECT_EQ(plain->traitCollection().resolve(label), gfx::Color::white());
    // The layer keeps the dynamic colour; it resolves when drawn.
    plain->setBackgroundColor(gfx::Color::systemBackground());
    EXPECT_TRUE(plain->layer()->backgroundColor().isDynamic());
}

}  // namespace ui_core_trait_tests
