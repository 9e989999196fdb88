#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "KitsTestSupport.h"
#include "kits/KeyboardManager.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace kitstest_keyboard {

using kits::KeyboardManager;

// The default profile: an 844-point screen and a 336-point keyboard, so the
// keyboard's top edge is at 508.
constexpr double keyboardTop = 844 - 336;

class KitsKeyboardManagerTest : public kitstest::KitTest {
protected:
    void TearDown() override {
        manager.setKeyboardDistance(0);
        kitstest::KitTest::TearDown();
    }
    std::shared_ptr<ui::TextField> field(const std::shared_ptr<ui::View>& parent, double y) {
        auto f = ui::TextField::make({20, y, 300, 40});
        parent->addSubview(f);
        return f;
    }
    // A finger moved `up` points up over 0.3 s, held still, then lifted:
    // the content follows it and does not fling.
    void slowDrag(gfx::Point from, double up) {
        auto touch = ui::EventDispatcher::touchDown(window, from);
        for (int i = 1; i <= 10; ++i) {
            advance(0.03);
            ui::EventDispatcher::touchMove(touch, {from.x, from.y - up * i / 10});
        }
        advance(0.5);
        ui::EventDispatcher::touchUp(touch);
    }
    KeyboardManager& manager = KeyboardManager::shared();
};

double presentedShift(const ui::View& view) {
    return -view.layer()->presentation()->affineTransform().ty;
}

TEST_F(KitsKeyboardManagerTest, MovesTheRootViewUpByThePartTheKeyboardCovers) {
    struct Case {
        double fieldY;
        double shift;
    };
    const std::vector<Case> cases = {{700, 700 + 40 - keyboardTop}, {480, 12}, {468, 0}, {100, 0}};
    manager.setEnable(true);
    for (const auto& c : cases) {
        SCOPED_TRACE("field at " + std::to_string(c.fieldY));
        auto f = field(root, c.fieldY);
        ASSERT_TRUE(f->becomeFirstResponder());
        advance(0.3);
        EXPECT_DOUBLE_EQ(manager.shift(), c.shift);
        EXPECT_DOUBLE_EQ(-root->transform().ty, c.shift);
        EXPECT_DOUBLE_EQ(f->convertTo(f->bounds(), nullptr).maxY(), std::min(c.fieldY + 40, keyboardTop));
        f->resignFirstResponder();
        advance(0.3);
        EXPECT_EQ(manager.shift(), 0);
        EXPECT_TRUE(root->transform().isIdentity());
        f->removeFromSuperview();
    }
}

TEST_F(KitsKeyboardManagerTest, MovesWithTheKeyboardsDuration) {
    manager.setEnable(true);
    auto f = field(root, 700);
    f->becomeFirstResponder();
    EXPECT_EQ(manager.adjustedView(), root);
    EXPECT_DOUBLE_EQ(presentedShift(*root), 0);  // the model is final, the screen follows
    advance(0.125);
    double halfway = presentedShift(*root);
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 232);
    advance(0.125);
    EXPECT_DOUBLE_EQ(presentedShift(*root), 232);

    ui::Keyboard::shared().hide();
    advance(0.125);
    EXPECT_GT(presentedShift(*root), 0);
    advance(0.125);
    EXPECT_DOUBLE_EQ(presentedShift(*root), 0);
    EXPECT_FALSE(f->isFirstResponder());
}

TEST_F(KitsKeyboardManagerTest, OffItMovesNothing) {
    auto f = field(root, 700);
    f->becomeFirstResponder();
    advance(0.3);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(manager.shift(), 0);
    EXPECT_TRUE(root->transform().isIdentity());

    // Switched on while the keyboard is up, it catches up; off, it puts back.
    manager.setEnable(true);
    advance(0.3);
    EXPECT_DOUBLE_EQ(manager.shift(), 232);
    manager.setEnable(false);
    advance(0.3);
    EXPECT_EQ(manager.shift(), 0);
    EXPECT_TRUE(root->transform().isIdentity());
}

TEST_F(KitsKeyboardManagerTest, ASwitchFromAnotherThreadTakesEffectOnTheMainQueue) {
    auto f = field(root, 700);
    f->becomeFirstResponder();
    std::thread([] { KeyboardManager::shared().setEnable(true); }).join();
    EXPECT_TRUE(manager.enable());
    EXPECT_EQ(manager.shift(), 0);
    advance(0.3);
    EXPECT_DOUBLE_EQ(manager.shift(), 232);
}

TEST_F(KitsKeyboardManagerTest, MovingToAnotherFieldAdjustsForIt) {
    manager.setEnable(true);
    auto low = field(root, 700);
    auto high = field(root, 300);
    auto lower = field(root, 750);
    low->becomeFirstResponder();
    advance(0.3);
    EXPECT_DOUBLE_EQ(manager.shift(), 232);

    high->becomeFirstResponder();
    advance(0.3);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(manager.shift(), 0);

    lower->becomeFirstResponder();
    advance(0.3);
    EXPECT_DOUBLE_EQ(manager.shift(), 282);
    EXPECT_DOUBLE_EQ(lower->convertTo(lower->bounds(), nullptr).maxY(), keyboardTop);
}

TEST_F(KitsKeyboardManagerTest, InsideAScrollViewItScrollsInstead) {
    manager.setEnable(true);
    auto scroll = ui::ScrollView::make({0, 100, 390, 744});
    scroll->setContentSize({390, 900});
    root->addSubview(scroll);
    auto inner = ui::View::make({0, 0, 390, 900});
    scroll->addSubview(inner);
    auto f = field(inner, 600);  // 700 to 740 on the screen

    f->becomeFirstResponder();
    advance(0.3);
    EXPECT_EQ(manager.adjustedView(), scroll);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 232);
    // The range lets the content's end come up to the keyboard's top.
    EXPECT_DOUBLE_EQ(scroll->maximumContentOffset().y, 900 - (keyboardTop - 100));
    EXPECT_TRUE(root->transform().isIdentity());
    EXPECT_DOUBLE_EQ(f->convertTo(f->bounds(), nullptr).maxY(), keyboardTop);

    // The keyboard gone, the form rests as it was found: its inset and its
    // content back.
    f->resignFirstResponder();
    advance(0.3);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    EXPECT_EQ(manager.adjustedView(), nullptr);

    // Switched off, it puts the content back where it was too.
    f->becomeFirstResponder();
    advance(0.3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 232);
    manager.setEnable(false);
    advance(0.3);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
}

// A form's scrolling background: a touch that begins on it ends the
// editing, as the module's forms do.
class FormScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override {
        auto keep = shared_from_this();
        ui::ScrollView::touchesBegan(touches, event);
        endEditing(true);
    }
};

// Where a form rests once the keyboard has gone: back as it was found, but
// where the person dragged it, and only as far as keeps the field just
// edited clear of the button in front of the form. Always within the range
// the form has without the keyboard.
TEST_F(KitsKeyboardManagerTest, TheKeyboardGoneAFormRestsAsItWasFound) {
    enum class Ending { next, tapOutside, sheet, drag, dragWhileUp };
    enum class Rest { asFound, fieldOnButton, whereDragged, rangeEnd };
    struct Case {
        const char* name;
        double contentHeight;
        double fieldY;         // in the content
        double scrolledFirst;  // the offset the form had before the field
        bool button;           // a bottom button in front of the form
        Ending ending;
        Rest rest;
    };
    // The form: 100 to 764 on the screen (664 high); the keyboard's top at
    // 508; the button 690 to 742 on the screen; drags move the content 50 up.
    const std::vector<Case> cases = {
        {"content that fits, by Next", 625, 560, 0, false, Ending::next, Rest::asFound},
        {"content that fits, by a tap outside", 625, 560, 0, false, Ending::tapOutside, Rest::asFound},
        {"content that fits, by a sheet opening", 625, 560, 0, false, Ending::sheet, Rest::asFound},
        {"content taller than the form, scrolled first", 1200, 800, 300, false, Ending::tapOutside, Rest::asFound},
        {"a field the button would cover, by Next", 700, 560, 0, true, Ending::next, Rest::fieldOnButton},
        {"a field the button would cover, by a tap outside", 700, 560, 0, true, Ending::tapOutside,
         Rest::fieldOnButton},
        {"a field the button would cover, by a sheet opening", 700, 560, 0, true, Ending::sheet, Rest::fieldOnButton},
        {"a field clear of the button", 700, 300, 0, true, Ending::next, Rest::asFound},
        {"a drag that ends the editing", 1200, 800, 0, false, Ending::drag, Rest::whereDragged},
        {"a drag while the keyboard is up", 1200, 800, 0, false, Ending::dragWhileUp, Rest::whereDragged},
        {"a drag past the end of the range without the keyboard", 700, 560, 0, false, Ending::drag, Rest::rangeEnd},
    };
    manager.setEnable(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<ui::ScrollView> scroll = c.ending == Ending::dragWhileUp
                                                     ? ui::ScrollView::make({0, 100, 390, 664})
                                                     : std::make_shared<FormScrollView>(gfx::Rect{0, 100, 390, 664});
        scroll->setContentSize({390, c.contentHeight});
        scroll->setContentOffset({0, c.scrolledFirst});
        root->addSubview(scroll);
        auto f = field(scroll, c.fieldY);
        // Something to touch below the field.
        scroll->addSubview(ui::View::make({0, c.fieldY + 60, 390, 40}));
        std::shared_ptr<ui::Button> next;
        if (c.button) {
            next = ui::Button::make();
            next->setFrame({24, 690, 342, 52});
            root->addSubview(next);
        }

        f->becomeFirstResponder();
        advance(0.3);
        ASSERT_EQ(manager.adjustedView(), scroll);
        ASSERT_LE(f->convertTo(f->bounds(), nullptr).maxY(), keyboardTop);
        const double raised = scroll->contentOffset().y;
        const gfx::Point below{195, 100 + c.fieldY + 80 - raised};

        std::vector<std::shared_ptr<ui::View>> sheet;
        switch (c.ending) {
            case Ending::next:
                root->endEditing(true);
                break;
            case Ending::tapOutside:
                tap(below);
                break;
            case Ending::sheet: {
                root->endEditing(true);
                auto dim = ui::View::make(root->bounds());
                dim->setBackgroundColor(gfx::Color::fromWhite(0, 0.4));
                auto card = ui::View::make({0, 400, 390, 444});
                card->setBackgroundColor(gfx::Color::white());
                root->addSubview(dim);
                root->addSubview(card);
                sheet = {dim, card};
                break;
            }
            case Ending::drag:
                slowDrag(below, c.rest == Rest::rangeEnd ? 150 : 50);
                break;
            case Ending::dragWhileUp:
                slowDrag(below, 50);
                ASSERT_TRUE(ui::Keyboard::shared().isVisible());
                f->resignFirstResponder();
                break;
        }
        advance(2);
        EXPECT_FALSE(ui::Keyboard::shared().isVisible());
        EXPECT_EQ(scroll->contentInset().bottom, 0);
        EXPECT_FALSE(scroll->isDecelerating());
        const double offset = scroll->contentOffset().y;
        switch (c.rest) {
            case Rest::asFound:
                EXPECT_EQ(offset, c.scrolledFirst);
                break;
            case Rest::fieldOnButton:
                EXPECT_NEAR(f->convertTo(f->bounds(), nullptr).maxY(), 690, 0.01);
                break;
            case Rest::whereDragged:
                EXPECT_NEAR(offset, raised + 50, 0.5);
                break;
            case Rest::rangeEnd:
                EXPECT_EQ(offset, scroll->maximumContentOffset().y);
                break;
        }
        EXPECT_GE(offset, scroll->minimumContentOffset().y);
        EXPECT_LE(offset, scroll->maximumContentOffset().y);

        for (const auto& v : sheet) v->removeFromSuperview();
        if (next) next->removeFromSuperview();
        scroll->removeFromSuperview();
    }
}

TEST_F(KitsKeyboardManagerTest, AScrollViewTheKeyboardCoversLetsWhatItCoversBeScrolledUp) {
    manager.setEnable(true);
    auto scroll = ui::ScrollView::make({0, 100, 390, 744});
    scroll->setContentSize({390, 744});
    root->addSubview(scroll);
    auto top = field(scroll, 20);
    auto bottom = field(scroll, 640);  // under the keyboard

    top->becomeFirstResponder();
    advance(0.3);
    EXPECT_EQ(manager.shift(), 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // The lowest field, the content's end, can be scrolled up to the
    // keyboard's top, and no further.
    const double room = scroll->maximumContentOffset().y;
    EXPECT_DOUBLE_EQ(100 + 640 + 40 - room, keyboardTop);

    // Scrolled by hand to the end, then the lowest field tapped: it is placed
    // from where the content is, above the keyboard.
    scroll->setContentOffset({0, room});
    bottom->becomeFirstResponder();
    advance(0.3);
    EXPECT_LE(bottom->convertTo(bottom->bounds(), nullptr).maxY(), keyboardTop);
    EXPECT_GE(bottom->convertTo(bottom->bounds(), nullptr).minY(), 100);

    top->resignFirstResponder();
    bottom->resignFirstResponder();
    advance(0.3);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    EXPECT_EQ(manager.adjustedView(), nullptr);
}

// A scroll view whose drags the test makes itself.
class DraggedScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;
    void flingBeyondTheEnd() {
        beginDragging();
        dragTo({0, -400});
        endDragging({0, 0});
    }
};

TEST_F(KitsKeyboardManagerTest, AScrollViewStillBouncingStopsBeforeTheFieldIsPlaced) {
    manager.setEnable(true);
    auto scroll = std::make_shared<DraggedScrollView>(gfx::Rect{0, 100, 390, 744});
    scroll->setContentSize({390, 900});
    root->addSubview(scroll);
    auto f = field(scroll, 760);

    scroll->flingBeyondTheEnd();
    advance(0.05);
    ASSERT_TRUE(scroll->isDecelerating());
    f->becomeFirstResponder();
    advance(0.3);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_DOUBLE_EQ(f->convertTo(f->bounds(), nullptr).maxY(), keyboardTop);
    // Where it stays: nothing carries it on.
    advance(2);
    EXPECT_DOUBLE_EQ(f->convertTo(f->bounds(), nullptr).maxY(), keyboardTop);
    // The keyboard gone, the form rests where the fling was stopped.
    f->resignFirstResponder();
    advance(0.3);
    EXPECT_EQ(scroll->contentOffset().y, scroll->maximumContentOffset().y);
}

TEST_F(KitsKeyboardManagerTest, KeepsAnExistingTransformOfTheRootView) {
    manager.setEnable(true);
    root->setTransform(gfx::AffineTransform::translation(0, 10));
    auto f = field(root, 690);  // 700 to 740 with the root's own shift
    f->becomeFirstResponder();
    advance(0.3);
    EXPECT_DOUBLE_EQ(manager.shift(), 232);
    EXPECT_DOUBLE_EQ(root->transform().ty, 10 - 232);
    f->resignFirstResponder();
    advance(0.3);
    EXPECT_EQ(root->transform(), gfx::AffineTransform::translation(0, 10));
}

// ---- while typing: a form like the module's, moved by a finger or laid out
// again under the field being edited.

// The form: a scroll view under the bar (91 to 797 on the screen), a title,
// labelled fields and a note whose bottom, 735 into the content, is the
// content's end. Like the module's forms, the content claims room below its
// end for the Next button (62 at rest) and, while the keyboard shows, for
// the keyboard and the button raised on it (351). Next rides the keyboard
// (456 to 508) with 60 points kept between the field and the keyboard.
class TypingForm {
public:
    static constexpr double top = 91;
    static constexpr double sightBottom = keyboardTop - 60;
    static constexpr double restRoom = 62;
    static constexpr double keyboardRoom = 351;

    TypingForm(const std::shared_ptr<ui::View>& root, bool endsEditingOnTouch) {
        scroll = endsEditingOnTouch ? std::static_pointer_cast<ui::ScrollView>(std::make_shared<FormScrollView>(
                                          gfx::Rect{0, top, 390, 706}))
                                    : ui::ScrollView::make({0, top, 390, 706});
        root->addSubview(scroll);
        title = ui::View::make({24, 74, 216, 60});
        scroll->addSubview(title);
        double y = 200;
        for (const char* name : {"surname", "given", "nation", "address", "detail"}) {
            auto label = ui::View::make({24, y - 30, 200, 24});
            auto f = ui::TextField::make({24, y, 342, 48});
            scroll->addSubview(label);
            scroll->addSubview(f);
            labels[name] = label;
            fields[name] = f;
            y += 100;
        }
        note = ui::View::make({24, 700, 342, 35});
        scroll->addSubview(note);
        next = ui::Button::make();
        next->setFrame({0, 750, 390, 52});
        root->addSubview(next);
        claim(restRoom);
    }
    // The content's end: the bottom of the last view.
    double contentEnd() const { return note->frame().maxY(); }
    void claim(double room) { scroll->setContentSize({390, contentEnd() + room}); }
    // Next rides the keyboard, and the content claims room for both.
    void keyboardShown() {
        next->setFrame({0, keyboardTop - 52, 390, 52});
        claim(keyboardRoom);
    }
    // What lies at and below `y` in the content moves down by `by`, as a
    // title taking another line or a row shown above the field moves it.
    void push(double y, double by) {
        for (const auto& view : scroll->subviews()) {
            gfx::Rect frame = view->frame();
            if (frame.minY() >= y) view->setFrame(frame.offsetBy(0, by));
        }
        claim(keyboardRoom);
    }
    gfx::Rect inWindow(const std::shared_ptr<ui::View>& view) const {
        return view->convertTo(view->bounds(), nullptr);
    }
    gfx::Point centre(const std::shared_ptr<ui::View>& view) const {
        const gfx::Rect r = inWindow(view);
        return {r.midX(), r.midY()};
    }

    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<ui::View> title, note;
    std::shared_ptr<ui::Button> next;
    std::map<std::string, std::shared_ptr<ui::TextField>> fields;
    std::map<std::string, std::shared_ptr<ui::View>> labels;
};

// Whatever moves the form while the keyboard is up, once it rests the field
// being edited lies whole between the top of the form and the button
// raised on the keyboard, and the content never rests past its end (the
// note's bottom on the raised button's room) beyond the range the form had
// without the keyboard. A field the person left in sight stays where they
// put it.
TEST_F(KitsKeyboardManagerTest, WhileTypingTheFieldBeingEditedStaysInSight) {
    enum class Act { drag, slowDrag, languageChange, rowAbove, typeOutOfSight };
    enum class Rest { inSight, whereLeft };
    struct Case {
        const char* name;
        const char* field;
        Act act;
        const char* from;  // a field or a label the finger starts on
        double dy;         // the finger's move, down positive
        double speed;      // points per second
        Rest rest;
    };
    const std::vector<Case> cases = {
        {"nudged up a little from the field", "detail", Act::drag, "detail", -40, 500, Rest::inSight},
        {"nudged up far from the field", "detail", Act::drag, "detail", -300, 500, Rest::inSight},
        {"nudged up from the surname, which goes above the form", "surname", Act::drag, "surname", -40, 500,
         Rest::inSight},
        {"nudged down a little from the field", "detail", Act::drag, "detail", 60, 500, Rest::inSight},
        {"nudged down far from the field", "detail", Act::drag, "detail", 300, 500, Rest::inSight},
        {"a fling up", "given", Act::drag, "given", -120, 2400, Rest::inSight},
        {"a drag up from a label", "detail", Act::drag, "address", -250, 500, Rest::inSight},
        {"a drag down from a label", "surname", Act::drag, "nation", 250, 500, Rest::inSight},
        {"moved up slowly, the field still in sight", "detail", Act::slowDrag, "detail", -30, 0, Rest::whereLeft},
        {"moved down slowly under the raised button", "detail", Act::slowDrag, "detail", 40, 0, Rest::inSight},
        {"the title takes another line", "detail", Act::languageChange, nullptr, 0, 0, Rest::inSight},
        {"a row appears above the field", "detail", Act::rowAbove, nullptr, 0, 0, Rest::inSight},
        {"a character typed into a field out of sight", "detail", Act::typeOutOfSight, nullptr, 0, 0,
         Rest::inSight},
    };
    manager.setEnable(true);
    manager.setKeyboardDistance(60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypingForm form(root, false);
        const auto& f = form.fields.at(c.field);
        ASSERT_TRUE(f->becomeFirstResponder());
        advance(0.3);
        form.keyboardShown();
        advance(0.3);
        ASSERT_LE(form.inWindow(f).maxY(), TypingForm::sightBottom + 0.01);
        const double placed = form.scroll->contentOffset().y;

        switch (c.act) {
            case Act::drag: {
                const auto& start = form.fields.count(c.from) ? std::static_pointer_cast<ui::View>(form.fields.at(c.from))
                                                              : form.labels.at(c.from);
                ui::EventDispatcher::drag(window, form.centre(start), {0, c.dy}, std::abs(c.dy) / c.speed);
                break;
            }
            case Act::slowDrag:
                slowDrag(form.centre(f), -c.dy);
                break;
            case Act::languageChange:
                form.title->setFrame({24, 74, 216, 90});
                form.push(135, 30);
                break;
            case Act::rowAbove:
                form.push(f->frame().minY() - 30, 60);
                break;
            case Act::typeOutOfSight:
                form.scroll->setContentOffset({0, 0});
                ASSERT_GT(form.inWindow(f).maxY(), keyboardTop);
                ASSERT_TRUE(ui::Keyboard::shared().type("a"));
                // At once, as the text input shows what was typed.
                EXPECT_LE(form.inWindow(f).maxY(), TypingForm::sightBottom + 0.01);
                break;
        }
        advance(5);
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        ASSERT_TRUE(f->isFirstResponder());
        EXPECT_FALSE(form.scroll->isDragging());
        EXPECT_FALSE(form.scroll->isDecelerating());
        const gfx::Rect at = form.inWindow(f);
        EXPECT_GE(at.minY(), TypingForm::top - 0.01);
        EXPECT_LE(at.maxY(), TypingForm::sightBottom + 0.01);
        const double offset = form.scroll->contentOffset().y;
        EXPECT_GE(offset, form.scroll->minimumContentOffset().y - 0.01);
        EXPECT_LE(offset, form.scroll->maximumContentOffset().y + 0.01);
        // Never past the content's end: the note's bottom stays on or below
        // the raised button's room, or the form is where it could rest
        // without the keyboard.
        const double end = TypingForm::top + form.contentEnd() - offset;
        EXPECT_TRUE(end >= TypingForm::sightBottom - 0.01 || offset <= 91.01) << "content ends at " << end;
        if (c.rest == Rest::whereLeft) {
            EXPECT_NEAR(offset, placed - c.dy, 0.5);
        }

        f->resignFirstResponder();
        advance(1);
        EXPECT_EQ(form.scroll->contentInset().bottom, 0);
        form.scroll->removeFromSuperview();
        form.next->removeFromSuperview();
    }
}

// While typing, the end of the range puts the lowest view the content
// shows on the raised button's room: a view running out of the wrapper that
// holds it (the module's labelled fields are 10 points taller than their
// wrappers), and a form that claims other room for the keyboard a moment
// after its own layout (the module's forms do it 0.1 s later).
TEST_F(KitsKeyboardManagerTest, TheRangeEndsWithTheLowestViewShownOnTheRaisedButtonsRoom) {
    struct Case {
        const char* name;
        const char* edited;
        double outside;      // how far a view runs out of the note, below it
        double claimedLater;  // room the form claims 0.1 s after the keyboard shows; 0: none
    };
    const Case cases[] = {
        {"a view out of its wrapper, the last field edited", "detail", 20, 0},
        {"a view out of its wrapper, the first field edited", "surname", 20, 0},
        {"less room claimed later", "surname", 0, TypingForm::keyboardRoom - 95},
        {"more room claimed later", "detail", 0, TypingForm::keyboardRoom + 95},
    };
    manager.setEnable(true);
    manager.setKeyboardDistance(60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypingForm form(root, false);
        if (c.outside > 0) form.note->addSubview(ui::View::make({0, 5, 342, 30 + c.outside}));
        const auto& f = form.fields.at(c.edited);
        ASSERT_TRUE(f->becomeFirstResponder());
        advance(0.3);
        form.keyboardShown();
        advance(0.3);
        if (c.claimedLater > 0) {
            dispatch::MainQueue::shared().asyncAfter(0.1, [&form, room = c.claimedLater] { form.claim(room); });
            advance(0.3);
        }
        const double end = form.scroll->maximumContentOffset().y;
        EXPECT_NEAR(TypingForm::top + form.contentEnd() + c.outside - end, TypingForm::sightBottom, 0.01);
        f->resignFirstResponder();
        advance(1);
        form.scroll->removeFromSuperview();
        form.next->removeFromSuperview();
    }
}

}  // namespace kitstest_keyboard
