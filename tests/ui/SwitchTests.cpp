/*
 * Checks that a tap flips the switch and sends valueChanged once, while setOn() and taps on a
 * disabled switch send nothing. An action added in SetUp counts the events in changes, which the
 * tests compare together with isOn().
 */
#include <gtest/gtest.h>

#include <memory>

#include "ControlsTestSupport.h"
#include "ui/Switch.h"

namespace switchtests {

using controlstest::ControlsTest;

class SwitchTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        control = ui::Switch::make();
        control->setFrame({100, 100, 51, 31});
        window->addSubview(control);
        control->addAction([this] { ++changes; }, ui::ControlEvent::valueChanged);
    }
    std::shared_ptr<ui::Switch> control;
    int changes = 0;
};

TEST_F(SwitchTest, TapFlipsAndSendsValueChanged) {
    EXPECT_FALSE(control->isOn());
    tap(*control);
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(changes, 1);
    tap(*control);
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(changes, 2);
}

TEST_F(SwitchTest, SettingInCodeSendsNothing) {
    control->setOn(true, true);
    control->setOn(false);
    // Each of the three calls really changes the value, so a count of 0 cannot come from calls
    // that had nothing to do.
    control->setOn(true);
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(changes, 0);
}

TEST_F(SwitchTest, DisabledSwitchStays) {
    control->setEnabled(false);
    tap(*control);
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(changes, 0);
}

TEST_F(SwitchTest, ThumbSitsAtTheSideOfTheValue) {
    EXPECT_EQ(control->intrinsicContentSize(), ui::Switch::defaultSize);
    const gfx::Rect off = control->thumbRect();
    control->setOn(true);
    const gfx::Rect on = control->thumbRect();
    EXPECT_EQ(off.size, on.size);
    // The gap at the left when off must equal the gap at the right when on, whatever the inset is.
    EXPECT_EQ(off.minX() - control->trackRect().minX(), control->trackRect().maxX() - on.maxX());
    EXPECT_EQ(on.minX() - off.minX(), 20);  // the track less two insets and the thumb
}

}  // namespace switchtests
