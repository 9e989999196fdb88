/*
 * Checks how controls expose state as streams and take values from bindings, using taps sent
 * through a window, direct edits and relays. Each test builds a control, subscribes to or binds
 * one of its reactive properties, changes the control from the user's or the code's side, and
 * compares what the stream recorded. Subscriptions live in a dispose bag or are ended by hand,
 * because several tests check what is left after disposal. Others drop the control first and
 * expect its streams to complete and its binders to do nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"
#include "ui/ButtonRx.h"
#include "ui/LabelRx.h"
#include "ui/SwitchRx.h"
#include "ui/TextFieldRx.h"

namespace controlsrxtests {

using controlstest::ControlsTest;
using ui::ControlEvent;

class ControlsRxTest : public ControlsTest {};

TEST_F(ControlsRxTest, ButtonTapEmitsOncePerTapWhileSubscribed) {
    auto button = ui::Button::make();
    button->setFrame({0, 100, 100, 44});
    window->addSubview(button);
    int taps = 0;
    auto subscription = button->rx().tap().subscribe([&](std::monostate) { ++taps; });
    tap(*button);
    tap(*button);
    EXPECT_EQ(taps, 2);
    subscription.dispose();
    // Disposing must also take the touchUpInside registration off the control, not just silence
    // the callback, so the event mask is checked before the next tap.
    EXPECT_FALSE(any(button->allControlEvents() & ControlEvent::touchUpInside));
    tap(*button);
    EXPECT_EQ(taps, 2);
}

TEST_F(ControlsRxTest, TextPropertyReportsEditsNotCodeAndWritesWithoutEvents) {
    auto field = ui::TextField::make({0, 100, 200, 40});
    window->addSubview(field);
    std::vector<std::optional<std::string>> seen;
    rx::DisposeBag bag;
    // Subscribing delivers the current text at once, which is why the expected list starts with an
    // empty string.
    field->rx().text().subscribe([&](const std::optional<std::string>& t) { seen.push_back(t); }).disposed(bag);
    int changes = 0;
    field->rx().controlEvent(ControlEvent::editingChanged).subscribe([&](std::monostate) { ++changes; }).disposed(bag);

    // insertText counts as a user edit and is reported; setText on the next line is a change from
    // code and must stay out of both streams.
    field->insertText("가");
    field->setText("코드로 넣은 글");
    // Written through the property: set, not echoed, no event.
    rx::PublishRelay<std::optional<std::string>> source;
    source.asObservable().bind(field->rx().text()).disposed(bag);
    source.accept("묶은 값");
    EXPECT_EQ(field->text(), "묶은 값");
    source.accept(std::nullopt);
    EXPECT_EQ(field->text(), "");
    // The nullopt has emptied the field, so this edit reports "나" alone rather than the bound text
    // with "나" appended.
    field->insertText("나");

    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"", "가", "나"}));
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsRxTest, EditingEventsReachTheirStreams) {
    auto field = ui::TextField::make({0, 100, 200, 40});
    window->addSubview(field);
    std::vector<std::string> log;
    rx::DisposeBag bag;
    field->rx()
        .controlEvent(ControlEvent::editingDidBegin)
        .subscribe([&](std::monostate) { log.push_back("begin"); })
        .disposed(bag);
    field->rx()
        .controlEvent(ControlEvent::editingDidEnd)
        .subscribe([&](std::monostate) { log.push_back("end"); })
        .disposed(bag);
    field->becomeFirstResponder();
    field->resignFirstResponder();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(ControlsRxTest, BindersSetViewsAndLabels) {
    auto label = ui::Label::make();
    auto button = ui::Button::make();
    rx::BehaviorRelay<bool> flag(true);
    rx::BehaviorRelay<std::string> text("안내");
    rx::DisposeBag bag;
    // One bind feeds both targets. The relay replays its current value, so true hides the label
    // and enables the button before anything is accepted.
    flag.asObservable().bind(label->rx().isHidden(), button->rx().isEnabled()).disposed(bag);
    text.asObservable().bind(label->rx().text(), button->rx().title()).disposed(bag);
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(label->text(), "안내");
    EXPECT_EQ(button->currentTitle(), "안내");

    flag.accept(false);
    text.accept("다음 안내");
    EXPECT_FALSE(label->isHidden());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(label->text(), "다음 안내");

    auto view = ui::View::make();
    rx::BehaviorRelay<gfx::Color> colour(gfx::Color::red());
    colour.asObservable().bind(ui::reactive(view).backgroundColor()).disposed(bag);
    EXPECT_EQ(view->backgroundColor(), gfx::Color::red());

    // A binder outliving its view does nothing.
    label.reset();
    // The binding is still in the bag and still feeds the button, so this value also reaches the
    // binder of the destroyed label.
    text.accept("없는 라벨");
}

TEST_F(ControlsRxTest, EnabledStateStreamGivesTheCurrentValueThenEveryChangeFromCodeOrBindings) {
    auto button = ui::Button::make();
    rx::PublishRelay<bool> feed;
    rx::DisposeBag bag;
    // A publish relay holds no value to replay, so binding leaves the button enabled and the first
    // value seen below is true.
    feed.asObservable().bind(button->rx().isEnabled()).disposed(bag);
    std::vector<bool> seen;
    auto subscription = button->rx().enabled().subscribe([&](bool enabled) { seen.push_back(enabled); });
    button->setEnabled(false);
    button->setEnabled(false);  // no change, nothing new
    feed.accept(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));

    // An ended subscription hears nothing more and leaves no observer.
    subscription.dispose();
    button->setEnabled(false);
    EXPECT_EQ(seen.size(), 3u);

    // Two subscribers: the first one ending itself while told does not cost
    // the second its value.
    std::vector<bool> second;
    // Declared before it is assigned so that the callback can dispose it. The button is disabled
    // here, so the value delivered during subscribe is false and the callback does not touch the
    // still empty handle.
    rx::Disposable first;
    first = button->rx().enabled().subscribe([&](bool enabled) {
        if (enabled) first.dispose();
    });
    auto other = button->rx().enabled().subscribe([&](bool enabled) { second.push_back(enabled); });
    button->setEnabled(true);
    EXPECT_EQ(second, (std::vector<bool>{false, true}));
    other.dispose();

    // A stream of a control that is gone completes at once.
    auto stream = button->rx().enabled();
    // The stream was created while the button lived; only the subscription comes after its end.
    button.reset();
    bool completed = false;
    stream.subscribe([](bool) {}, [](rx::Error) {}, [&] { completed = true; });
    EXPECT_TRUE(completed);
}

TEST_F(ControlsRxTest, SwitchIsOnFollowsTapsAndTakesBoundValues) {
    auto control = ui::Switch::make({0, 100, 51, 31});
    window->addSubview(control);
    std::vector<bool> seen;
    rx::DisposeBag bag;
    control->rx().isOn().subscribe([&](bool on) { seen.push_back(on); }).disposed(bag);
    tap(*control);
    // The tap has turned the switch on. Binding a model that holds false turns it off again, yet
    // seen stays at false, true because bound values are not echoed.
    rx::BehaviorRelay<bool> model(false);
    model.asObservable().bind(control->rx().isOn()).disposed(bag);
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(ControlsRxTest, StreamsOfAControlThatIsGoneComplete) {
    auto button = ui::Button::make();
    // The reactive handle is kept past the button's life, so even asking it for a new stream must
    // work and complete.
    auto rx = button->rx();
    button.reset();
    bool completed = false;
    rx.tap().subscribe([](std::monostate) {}, nullptr, [&] { completed = true; });
    EXPECT_TRUE(completed);
}

}  // namespace controlsrxtests
