// The simulated keyboard: when it shows and hides, what it posts and in
// which order, typing into the first responder, and its height stream.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EventTestSupport.h"
#include "foundation/NotificationCenter.h"
#include "rx/DisposeBag.h"
#include "ui/KeyboardRx.h"

namespace {

using eventtest::FakeField;
using eventtest::Log;
using gfx::Rect;
using ui::Keyboard;

// One notification as it arrived, held by value so a test can inspect it after delivery.
struct Posted {
    std::string name;
    foundation::Value::Dictionary info;
};

// Records the six keyboard notifications in the order they arrive. The tests empty the record
// between phases, so an expectation covers just what happened since the last takeNames or clear.
class KeyboardTest : public eventtest::EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        for (const char* name : {Keyboard::willShowNotification, Keyboard::didShowNotification,
                                 Keyboard::willHideNotification, Keyboard::didHideNotification,
                                 Keyboard::willChangeFrameNotification, Keyboard::didChangeFrameNotification}) {
            // The observers capture the fixture and sit in the shared center, so their tokens are
            // kept for TearDown. Left registered, they would be called on a destroyed fixture by a
            // later test's keyboard.
            tokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
                name, [this](const foundation::Notification& n) {
                    posted.push_back({n.name, n.userInfo});
                }));
        }
    }
    void TearDown() override {
        for (const auto& t : tokens) foundation::NotificationCenter::defaultCenter().removeObserver(t);
        EventTest::TearDown();
    }

    // The names posted so far, without the common prefix, and forgets them.
    Log takeNames() {
        Log names;
        // The prefix is cut by length, ten characters, so UIKeyboardWillShowNotification becomes
        // WillShowNotification. A name shorter than that would make substr throw.
        for (const auto& p : posted) names.push_back(p.name.substr(std::string("UIKeyboard").size()));
        posted.clear();
        return names;
    }

    // Puts the field under the root view unless a parent is given. The test shares ownership with
    // the view tree, so the field can still be inspected after it leaves its superview.
    std::shared_ptr<FakeField> addField(Rect frame, const std::shared_ptr<ui::View>& parent = nullptr) {
        auto field = std::make_shared<FakeField>(frame);
        (parent ? parent : root)->addSubview(field);
        return field;
    }

    Keyboard& keyboard = Keyboard::shared();
    std::vector<Posted> posted;
    std::vector<foundation::NotificationCenter::Observer> tokens;
};

// In both the "will" and the "did" phase the frame change is told before the show or hide. The
// tests compare whole sequences, so swapping the two posts fails them.
const Log showing{"WillChangeFrameNotification", "WillShowNotification"};
const Log shown{"DidChangeFrameNotification", "DidShowNotification"};
const Log hiding{"WillChangeFrameNotification", "WillHideNotification"};
const Log hidden{"DidChangeFrameNotification", "DidHideNotification"};

TEST_F(KeyboardTest, ATappedFieldRaisesItAndEndingEditingLowersIt) {
    auto field = addField({20, 200, 350, 40});
    tapAt({100, 220});
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(keyboard.visibleHeight(), 336);
    // The window is 390 × 844 in portrait, so a keyboard of 336 starts at 844 - 336 = 508.
    EXPECT_EQ(keyboard.frame(), Rect(0, 508, 390, 336));
    ASSERT_EQ(posted.size(), 2u);
    for (const auto& p : posted) {
        // The starting frame has its final size but lies just below the window's bottom edge at
        // 844, so showing is a purely vertical slide.
        EXPECT_EQ(Keyboard::rect(p.info, Keyboard::frameBeginUserInfoKey), Rect(0, 844, 390, 336)) << p.name;
        EXPECT_EQ(Keyboard::rect(p.info, Keyboard::frameEndUserInfoKey), Rect(0, 508, 390, 336)) << p.name;
        EXPECT_EQ(p.info.at(Keyboard::animationDurationUserInfoKey).numberValue(), 0.25) << p.name;
        EXPECT_EQ(p.info.at(Keyboard::animationCurveUserInfoKey).integerValue(), 7) << p.name;
        EXPECT_EQ(p.info.at(Keyboard::isLocalUserInfoKey).boolValue(), true) << p.name;
    }
    EXPECT_EQ(takeNames(), showing);
    // 0.2 falls short of the 0.25 seconds announced in the user info; the further 0.05 completes
    // it.
    advance(0.2);
    EXPECT_TRUE(posted.empty());  // the "did" pair waits for the animation
    advance(0.05);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(Keyboard::rect(posted[1].info, Keyboard::frameEndUserInfoKey), Rect(0, 508, 390, 336));
    EXPECT_EQ(takeNames(), shown);

    root->endEditing(true);
    // Visibility and height change as soon as editing ends, while the "did" pair still has to wait
    // for the clock.
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_EQ(keyboard.visibleHeight(), 0);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(Keyboard::rect(posted[0].info, Keyboard::frameBeginUserInfoKey), Rect(0, 508, 390, 336));
    EXPECT_EQ(Keyboard::rect(posted[0].info, Keyboard::frameEndUserInfoKey), Rect(0, 844, 390, 336));
    EXPECT_EQ(takeNames(), hiding);
    advance(0.25);
    EXPECT_EQ(takeNames(), hidden);
}

TEST_F(KeyboardTest, MovingBetweenFieldsKeepsItUpQuietlyAndOtherRespondersLowerIt) {
    // Accepts first responder status without being a text field, so focus can move to something
    // the keyboard does not serve.
    struct Plain : ui::View {
        using View::View;
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto first = addField({20, 200, 350, 40});
    auto second = addField({20, 260, 350, 40});
    auto plain = std::make_shared<Plain>(gfx::Rect{0, 0, 10, 10});
    root->addSubview(plain);

    ASSERT_TRUE(first->becomeFirstResponder());
    // Lets the first show finish, so that its "did" pair is cleared here and cannot be mistaken
    // for a reaction to the second field.
    advance(1);
    posted.clear();
    ASSERT_TRUE(second->becomeFirstResponder());
    advance(1);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(keyboard.inputResponder().get(), static_cast<ui::Responder*>(second.get()));

    ASSERT_TRUE(plain->becomeFirstResponder());
    advance(1);
    // A full second has passed, so both phases of the hide are in the record at once.
    EXPECT_EQ(takeNames(), (Log{hiding[0], hiding[1], hidden[0], hidden[1]}));
    EXPECT_EQ(keyboard.inputResponder(), nullptr);

    // Taking the field out of the window lowers it too.
    ASSERT_TRUE(first->becomeFirstResponder());
    advance(1);
    posted.clear();
    first->removeFromSuperview();
    EXPECT_FALSE(keyboard.isVisible());
    // Just the "will" pair is expected, since the clock has not moved since the removal.
    EXPECT_EQ(takeNames(), hiding);
}

TEST_F(KeyboardTest, OneFirstResponderPerWindowAndTheKeyboardServesTheLatest) {
    auto other = ui::Window::make();
    auto here = addField({20, 200, 350, 40});
    auto there = std::make_shared<FakeField>(Rect{20, 200, 350, 40});
    other->addSubview(there);

    ASSERT_TRUE(here->becomeFirstResponder());
    // Focus in the second window does not resign the first window's field; it only redirects the
    // one shared keyboard.
    ASSERT_TRUE(there->becomeFirstResponder());
    EXPECT_TRUE(here->isFirstResponder());  // each window keeps its own
    EXPECT_TRUE(there->isFirstResponder());
    keyboard.type("x");
    EXPECT_EQ(there->text, "x");
    EXPECT_EQ(here->text, "");

    posted.clear();
    ASSERT_TRUE(here->resignFirstResponder());  // not the one typed into
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_TRUE(posted.empty());
    other->endEditing(true);
    EXPECT_FALSE(keyboard.isVisible());
}

TEST_F(KeyboardTest, ADisabledFieldRefusesAndNoKeyboardShows) {
    auto field = addField({20, 200, 350, 40});
    // Disabling must block both ways in, the tap and the direct call. The empty call log at the
    // end shows that typing and clearing did not reach the field either.
    field->setEnabled(false);
    tapAt({100, 220});
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(keyboard.type("abc"));
    EXPECT_FALSE(keyboard.clear());
    EXPECT_TRUE(field->calls.empty());
}

TEST_F(KeyboardTest, TypingGoesToTheFieldBeingEditedOneCharacterAtATime) {
    auto name = addField({20, 200, 350, 40});
    auto phone = addField({20, 260, 350, 40});
    // Runs while type is still working through its string. The newline moves focus, and the
    // characters after it go to the phone field, so the target has to be looked up again as typing
    // proceeds.
    name->onReturn = [&] { phone->becomeFirstResponder(); };
    ASSERT_TRUE(name->becomeFirstResponder());

    EXPECT_TRUE(keyboard.type("한글\n010"));
    // A Hangul syllable takes three bytes in UTF-8 yet arrives as one insert. The newline is
    // delivered as a call but does not end up in the text.
    EXPECT_EQ(name->calls, (Log{"insert 한", "insert 글", "insert \n"}));
    EXPECT_EQ(name->text, "한글");
    EXPECT_EQ(phone->text, "010");  // the return key moved editing on

    // Pasted text arrives as a single call, unlike typed text. 010 followed by 12345678 is
    // 01012345678, and two deletions leave 010123456.
    EXPECT_TRUE(keyboard.paste("12345678"));
    EXPECT_TRUE(keyboard.deleteBackward(2));
    EXPECT_TRUE(keyboard.deleteBackward(-1));  // nothing
    EXPECT_EQ(phone->text, "010123456");
    EXPECT_TRUE(keyboard.clear());
    // Two deletes are logged for a count of 2 and none for -1, although both calls returned true.
    EXPECT_EQ(phone->calls, (Log{"insert 0", "insert 1", "insert 0", "paste 12345678", "delete", "delete", "clear"}));

    root->endEditing(true);
    // Without a responder the commands report false, and the text stays as clear left it.
    EXPECT_FALSE(keyboard.type("x"));
    EXPECT_FALSE(keyboard.paste("x"));
    EXPECT_FALSE(keyboard.deleteBackward());
    EXPECT_EQ(phone->text, "");
}

TEST_F(KeyboardTest, TestCommandsShowAndHideIt) {
    keyboard.show();
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_FALSE(keyboard.type("x"));  // up, but nothing to type into
    advance(1);
    EXPECT_EQ(takeNames(), (Log{showing[0], showing[1], shown[0], shown[1]}));

    // A field that starts editing while it is up is served without a word.
    auto field = addField({20, 200, 350, 40});
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(posted.empty());
    // Hiding works through the responder, so no field is left editing without a keyboard.
    keyboard.hide();  // the field gives up editing
    EXPECT_FALSE(field->isFirstResponder());
    advance(1);
    EXPECT_EQ(takeNames(), (Log{hiding[0], hiding[1], hidden[0], hidden[1]}));
    keyboard.hide();  // already down: nothing
    EXPECT_TRUE(posted.empty());
}

TEST_F(KeyboardTest, AChangeBeforeTheAnimationEndsDropsTheDidPair) {
    auto field = addField({20, 200, 350, 40});
    ASSERT_TRUE(field->becomeFirstResponder());
    // Stops 0.1 seconds into an animation of 0.25, with the "did" pair still pending.
    advance(0.1);
    root->endEditing(true);
    advance(1);
    // Six names, not eight. The second advance is long enough to deliver a stale "did show" pair,
    // so its absence means that hiding cancelled it.
    EXPECT_EQ(takeNames(), (Log{showing[0], showing[1], hiding[0], hiding[1], hidden[0], hidden[1]}));
}

TEST_F(KeyboardTest, RotatingWhileUpMovesItToTheNewBottomEdgeAtTheOrientationsHeight) {
    auto field = addField({20, 200, 350, 40});
    ASSERT_TRUE(field->becomeFirstResponder());
    advance(1);
    posted.clear();
    // Held sideways a phone's keyboard is much lower; what hears of the new
    // frame finds the window already turned, as the frame is told once the
    // interface has turned.
    std::vector<gfx::Size> windowAtNotice;
    // The callback holds a reference to a local vector, so the observer has to be removed before
    // the test returns.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        Keyboard::willChangeFrameNotification,
        [this, &windowAtNotice](const foundation::Notification&) { windowAtNotice.push_back(window->bounds().size); });
    // One rotation with the keyboard's frame before and after it, and the window size an observer
    // should find when told.
    struct Turn {
        ui::DeviceOrientation orientation;
        Rect begin;
        Rect end;
        gfx::Size window;
    };
    // The rows run in order on one keyboard, so a row begins with the frame the row before it
    // ended with. Sideways the window is 844 × 390 and the keyboard 209 high, so its top is 390 -
    // 209 = 181; back in portrait it is 844 - 336 = 508.
    const Turn turns[] = {
        {ui::DeviceOrientation::landscapeLeft, {0, 508, 390, 336}, {0, 390 - 209, 844, 209}, {844, 390}},
        {ui::DeviceOrientation::landscapeRight, {0, 181, 844, 209}, {0, 181, 844, 209}, {844, 390}},
        {ui::DeviceOrientation::portrait, {0, 181, 844, 209}, {0, 844 - 336, 390, 336}, {390, 844}},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(static_cast<int>(turn.orientation));
        windowAtNotice.clear();
        ui::Device::current().setOrientation(turn.orientation);
        EXPECT_EQ(keyboard.frame(), turn.end);
        if (turn.begin == turn.end) {
            // The same frame turned the other way: nothing to tell.
            EXPECT_TRUE(posted.empty());
            // Nothing was posted, so there is no record to examine or drain before the next turn.
            continue;
        }
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(Keyboard::rect(posted[0].info, Keyboard::frameBeginUserInfoKey), turn.begin);
        EXPECT_EQ(Keyboard::rect(posted[0].info, Keyboard::frameEndUserInfoKey), turn.end);
        // Comparing against a vector of one also checks that the frame change was announced
        // exactly once.
        EXPECT_EQ(windowAtNotice, std::vector<gfx::Size>{turn.window});
        advance(1);
        // A rotation posts the same four names as a show. Taking them also empties the record,
        // which the next turn's check for silence depends on.
        EXPECT_EQ(takeNames(), (Log{showing[0], showing[1], shown[0], shown[1]}));
    }
    foundation::NotificationCenter::defaultCenter().removeObserver(token);

    // Hidden, a rotation says nothing; the next show starts below the new
    // edge at the new orientation's height.
    root->endEditing(true);
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeLeft);
    advance(1);
    // Drops what the hide posted, so index 0 below is the first notification of the new show.
    posted.clear();
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(Keyboard::rect(posted[0].info, Keyboard::frameBeginUserInfoKey), Rect(0, 390, 844, 209));
    EXPECT_EQ(keyboard.visibleHeight(), 209);
}

TEST_F(KeyboardTest, VisibleHeightStreamStartsWithTheCurrentHeightAndFollowsFrameChanges) {
    std::vector<double> heights;
    rx::DisposeBag bag;
    // The bag is declared after the vector and so is destroyed first, which ends the subscription
    // before the vector it writes to is gone.
    keyboard.rx().visibleHeight().drive([&](double h) { heights.push_back(h); }).disposed(bag);
    // The current height arrives on subscribing, before any notification is posted.
    EXPECT_EQ(heights, (std::vector<double>{0}));

    auto field = addField({20, 200, 350, 40});
    ASSERT_TRUE(field->becomeFirstResponder());
    advance(1);
    EXPECT_EQ(heights, (std::vector<double>{0, 336}));
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeLeft);
    root->endEditing(true);
    // The clock is not advanced after the rotation or the hide, so 209 and 0 come from the "will"
    // notifications and do not wait for the animation.
    EXPECT_EQ(heights, (std::vector<double>{0, 336, 209, 0}));

    // Whoever posts the notification, its end frame is what counts.
    foundation::Value::Dictionary info;
    // The frame starts at 290 in a window 390 high, which leaves 100 points of it showing.
    info[Keyboard::frameEndUserInfoKey] = Keyboard::rectValue({0, 390 - 100, 844, 100});
    foundation::NotificationCenter::defaultCenter().post(Keyboard::willChangeFrameNotification, nullptr, info);
    // Without an end frame in its user info the notification adds no height, so the list below
    // grows by one, not two.
    foundation::NotificationCenter::defaultCenter().post(Keyboard::willChangeFrameNotification, nullptr, {});
    EXPECT_EQ(heights, (std::vector<double>{0, 336, 209, 0, 100}));
}

TEST_F(KeyboardTest, RectanglesInUserInfoAreReadCarefully) {
    using foundation::Value;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Value::Dictionary info;
    info["ok"] = Keyboard::rectValue({1, 2, 3, 4});
    // Spells out a rectangle as text, which is still refused: the reader wants a dictionary of
    // numbers.
    info["text"] = Value("{{0, 0}, {1, 1}}");
    // Lacks width and height. The reader must reject the whole rectangle instead of filling in
    // zeros.
    info["short"] = Value(Value::Dictionary{{"x", Value(1.0)}, {"y", Value(2.0)}});
    info["nan"] = Keyboard::rectValue({nan, 0, 1, 1});
    // Integer values are accepted in place of floating-point ones.
    info["ints"] =
        Value(Value::Dictionary{{"x", Value(1)}, {"y", Value(2)}, {"width", Value(3)}, {"height", Value(4)}});
    EXPECT_EQ(Keyboard::rect(info, "ok"), Rect(1, 2, 3, 4));
    EXPECT_EQ(Keyboard::rect(info, "ints"), Rect(1, 2, 3, 4));
    // Bad input gives no value at all, so a caller can tell it from a genuine empty rectangle.
    for (const char* bad : {"missing", "text", "short", "nan"})
        EXPECT_EQ(Keyboard::rect(info, bad), std::nullopt) << bad;
}

}  // namespace
