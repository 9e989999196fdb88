// Hierarchy, geometry, coordinate conversion, hit testing, the responder
// chain and ownership of plain views.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ViewTestSupport.h"
#include "ui/GradientLayer.h"
#include "ui/ViewController.h"

namespace ui_core_view_tests {

using gfx::Point;
using gfx::Rect;

// Builds small view trees by hand and checks how ui::View keeps order, geometry, hit testing,
// tint, first responder and ownership. The tests that need a window call makeScreen() first, which
// also fills the window member they read. tagged() marks views with numbers, so that an order of
// subviews can be compared as a list of ints. Small subclasses log or count their callbacks, which
// lets a test check what was called and in which order.
class CoreViewTest : public uicoretest::CoreTest {};

std::shared_ptr<ui::View> tagged(int tag, Rect frame = {}) {
    auto v = ui::View::make(frame);
    v->setTag(tag);
    return v;
}

// Lists the tags from back to front: the last subview is the frontmost one.
std::vector<int> tagsOf(const ui::View& parent) {
    std::vector<int> tags;
    for (const auto& s : parent.subviews()) tags.push_back(s->tag());
    return tags;
}

// The tags of the views whose layers are the parent layer's sublayers, in
// layer order (-1 for a layer of no view).
std::vector<int> layerTagsOf(const ui::View& parent) {
    std::vector<int> tags;
    for (const auto& l : parent.layer()->sublayers()) tags.push_back(l->view() ? l->view()->tag() : -1);
    return tags;
}

TEST_F(CoreViewTest, SubviewsKeepTheirOrderAndLayersFollow) {
    auto parent = tagged(0);
    auto a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    parent->addSubview(a);
    parent->addSubview(b);
    parent->addSubview(c);
    auto extra = ui::GradientLayer::make();  // a layer that is no view's
    // Goes between the layers of a and b. The subview list stays free of it: {1, 2, 3} against {1,
    // -1, 2, 3} for the layers.
    parent->layer()->insertSublayer(extra, 1);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(layerTagsOf(*parent), (std::vector<int>{1, -1, 2, 3}));

    parent->addSubview(a);  // re-adding brings to the front
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 3, 1}));
    parent->insertSubview(d, 1);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 4, 3, 1}));
    // A view that is already a subview is moved, not added twice: {2, 4, 3, 1} loses its 1, which
    // goes back in just before 2, giving {1, 2, 4, 3}.
    parent->insertSubviewBelow(a, b);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 2, 4, 3}));
    // Again a move: without 2 the list is {1, 4, 3}, and 2 goes right after c's 3.
    parent->insertSubviewAbove(b, c);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 4, 3, 2}));
    // a goes to the end, giving {4, 3, 2, 1}; then c's 3 goes to the start, giving {3, 4, 2, 1}.
    parent->bringSubviewToFront(a);
    parent->sendSubviewToBack(c);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{3, 4, 2, 1}));
    // An index past the end counts as the end, so d moves from second to last place.
    parent->insertSubview(d, 99);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{3, 2, 1, 4}));

    // Layers of views stay in subview order; the extra layer stays among them.
    std::vector<int> viewLayers;
    // Only the order of the view layers among themselves is checked; where the gradient ended up
    // is left open.
    for (int t : layerTagsOf(*parent)) {
        if (t != -1) viewLayers.push_back(t);
    }
    EXPECT_EQ(viewLayers, tagsOf(*parent));
    // Four views and the gradient: no move has left a second entry for a layer behind.
    EXPECT_EQ(parent->layer()->sublayers().size(), 5u);

    b->removeFromSuperview();
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(b->layer()->superlayer(), nullptr);

    // Moving to another parent leaves the first.
    auto other = tagged(9);
    // addSubview() takes c out of its old parent by itself; no removeFromSuperview() is needed
    // first.
    other->addSubview(c);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 4}));
    EXPECT_EQ(c->superview(), other);
}

TEST_F(CoreViewTest, CyclesAreRefused) {
    auto a = tagged(1), b = tagged(2);
    a->addSubview(b);
    // a is already above b, so this would make a loop. Adding a view to itself is the shortest
    // such loop and is refused too.
    EXPECT_THROW(b->addSubview(a), std::invalid_argument);
    EXPECT_THROW(a->addSubview(a), std::invalid_argument);
    EXPECT_TRUE(b->isDescendant(*a));
    EXPECT_TRUE(a->isDescendant(*a));
    EXPECT_FALSE(a->isDescendant(*b));
    EXPECT_EQ(a->viewWithTag(2), b);
    // Layers refuse a loop as well: a's layer is the superlayer of b's.
    EXPECT_THROW(b->layer()->addSublayer(a->layer()), std::invalid_argument);
    ui::View onStack;  // not shared: cannot be a parent
    EXPECT_THROW(onStack.addSubview(ui::View::make()), std::invalid_argument);
}

TEST_F(CoreViewTest, FrameBoundsCenterAndTransformAgree) {
    auto v = ui::View::make({10, 20, 100, 50});
    // 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 50}));

    // The frame follows from centre, bounds and transform: 60 - 200 / 2 = -40 and 45 - 100 / 2 =
    // -5. The bounds keep the untransformed size.
    v->setTransform(gfx::AffineTransform::scale(2, 2));
    EXPECT_EQ(v->frame(), (Rect{-40, -5, 200, 100}));  // grows about the centre
    EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(v->layer()->transform(), gfx::Transform3D::fromAffine(gfx::AffineTransform::scale(2, 2)));

    v->setTransform({});
    v->setBounds({5, 5, 40, 40});  // a new size keeps the centre
    // The centre is still (60, 45), so the origin is 60 - 20 = 40 and 45 - 20 = 25. The bounds
    // origin (5, 5) shifts the content and has no part in the frame.
    EXPECT_EQ(v->frame(), (Rect{40, 25, 40, 40}));
    v->setCenter({0, 0});
    EXPECT_EQ(v->frame().origin, (Point{-20, -20}));

    // The centre is the position of the anchor point. With the anchor in the top left corner it
    // equals the frame's origin, not the middle of the frame.
    v->layer()->setAnchorPoint({0, 0});
    v->setFrame({1, 2, 3, 4});
    EXPECT_EQ(v->center(), (Point{1, 2}));
}

TEST_F(CoreViewTest, ConvertGoesThroughTransformsAndBoundsOrigins) {
    auto root = ui::View::make({0, 0, 400, 800});
    auto scroller = ui::View::make({0, 100, 400, 300});
    scroller->setBounds({0, 250, 400, 300});  // scrolled down by 250
    auto card = ui::View::make({20, 300, 200, 100});
    auto badge = ui::View::make({10, 10, 20, 20});
    badge->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    root->addSubview(scroller);
    scroller->addSubview(card);
    card->addSubview(badge);

    struct Case {
        const ui::View* from;
        Point point;
        const ui::View* to;
        Point expected;
    };
    // A null target means the root of the tree, so the second row expects the same as the first.
    // There, (0, 0) in the card is (20, 300) in the scroller, (20, 50) once its bounds origin is
    // taken off, and (20, 150) in the root.
    const Case cases[] = {
        {card.get(), {0, 0}, root.get(), {20, 150}},  // 100 + 300 - 250
        {card.get(), {0, 0}, nullptr, {20, 150}},
        {root.get(), {20, 150}, card.get(), {0, 0}},
        {card.get(), {5, 5}, scroller.get(), {25, 305}},
        // The badge turns a quarter about its centre (20, 20 in the card):
        // its +x runs down the card.
        {badge.get(), {0, 0}, card.get(), {30, 10}},
        {badge.get(), {20, 0}, card.get(), {30, 30}},
        {badge.get(), {20, 0}, root.get(), {50, 180}},
    };
    for (const Case& c : cases) {
        Point got = c.from->convertTo(c.point, c.to);
        // The cosine of pi / 2 is not exactly 0 in floating point, so points that went through the
        // badge's rotation can be slightly off and need a tolerance.
        EXPECT_NEAR(got.x, c.expected.x, 1e-9) << c.point;
        EXPECT_NEAR(got.y, c.expected.y, 1e-9) << c.point;
        // And back again.
        const ui::View* back = c.to ? c.to : root.get();
        // For a null target the result is in root coordinates, so root takes its place on the way
        // back.
        Point again = c.from->convertFrom(got, back);
        EXPECT_NEAR(again.x, c.point.x, 1e-9);
        EXPECT_NEAR(again.y, c.point.y, 1e-9);
    }
    // The quarter turn swaps the sides. Corner (0, 0) lands on (30, 10) and (20, 10) on (20, 30),
    // so the rect around them starts at (20, 10), 10 wide and 20 high.
    Rect r = badge->convertTo(Rect{0, 0, 20, 10}, card.get());
    EXPECT_NEAR(r.origin.x, 20, 1e-9);
    EXPECT_NEAR(r.origin.y, 10, 1e-9);
    EXPECT_NEAR(r.size.width, 10, 1e-9);
    EXPECT_NEAR(r.size.height, 20, 1e-9);
    EXPECT_EQ(root->convertFrom(Rect{0, 0, 10, 10}, card.get()), (Rect{20, 150, 10, 10}));
}

TEST_F(CoreViewTest, HitTestingSkipsHiddenTransparentAndInertSubtrees) {
    auto root = ui::View::make({0, 0, 300, 300});
    auto back = tagged(1, {0, 0, 300, 300});
    auto front = tagged(2, {0, 0, 100, 100});
    auto child = tagged(3, {50, 50, 100, 100});  // sticks out of `front`
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(child);

    // -1 stands for no view at all, as for a point outside root.
    auto hit = [&](Point p) {
        auto v = root->hitTest(p, nullptr);
        return v ? v->tag() : -1;
    };
    EXPECT_EQ(hit({60, 60}), 3);  // deepest, last added
    EXPECT_EQ(hit({10, 10}), 2);
    EXPECT_EQ(hit({120, 120}), 1);  // outside `front`: its child is not reached
    EXPECT_EQ(hit({400, 10}), -1);

    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"hidden", [&](bool on) { front->setHidden(on); }},
        {"alpha below 0.01", [&](bool on) { front->setAlpha(on ? 0.009 : 1); }},
        {"interaction off", [&](bool on) { front->setUserInteractionEnabled(!on); }},
    };
    // Each case shuts off the whole subtree: child itself is unchanged, yet a touch at (60, 60)
    // falls through to back. The setting is undone before the next case, so that each is tested by
    // itself.
    for (const Case& c : cases) {
        c.set(true);
        EXPECT_EQ(hit({60, 60}), 1) << c.what;
        EXPECT_EQ(hit({10, 10}), 1) << c.what;
        c.set(false);
        EXPECT_EQ(hit({60, 60}), 3) << c.what;
    }
    front->setAlpha(0.01);  // just visible still takes touches
    EXPECT_EQ(hit({10, 10}), 2);

    // Scaling is about the centre (50, 50), so 140 becomes 50 + 90 / 2 = 95 in front's own
    // coordinates. That is within front's bounds and within child, which starts at 50.
    front->setTransform(gfx::AffineTransform::scale(2, 2));  // now covers -50...150
    EXPECT_EQ(hit({140, 140}), 3);
}

// Logs the moves and tint changes it is told about. The will- calls print the destination they are
// given, while didMoveToWindow() prints what window() returns at that moment, so the log also
// shows that the window has changed by then. The log is not owned and must outlive the view.
class HookView : public ui::View {
public:
    explicit HookView(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void willMoveToSuperview(ui::View* s) override {
        log_->push_back(name_ + " willMoveToSuperview " + (s ? "view" : "null"));
    }
    void didMoveToSuperview() override { log_->push_back(name_ + " didMoveToSuperview"); }
    void willMoveToWindow(ui::Window* w) override {
        log_->push_back(name_ + " willMoveToWindow " + (w ? "window" : "null"));
    }
    void didMoveToWindow() override { log_->push_back(name_ + " didMoveToWindow " + (window() ? "window" : "null")); }
    void tintColorDidChange() override { log_->push_back(name_ + " tint " + tintColor().description()); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

TEST_F(CoreViewTest, MovingIntoAndOutOfAWindowTellsTheSubtreeParentsFirst) {
    auto root = makeScreen();
    std::vector<std::string> log;
    auto outer = std::make_shared<HookView>(&log, "outer");
    auto inner = std::make_shared<HookView>(&log, "inner");
    outer->addSubview(inner);
    // Drops the line pairs from joining inner to outer, which are not part of the move into the
    // window.
    log.clear();
    root->addSubview(outer);
    // The will- calls for the whole subtree run before the first did- call. Only outer changes its
    // superview, so inner hears about the window alone. Entering the window also reports the tint;
    // leaving it, below, does not.
    EXPECT_EQ(log,
              (std::vector<std::string>{
                  "outer willMoveToSuperview view", "outer willMoveToWindow window", "inner willMoveToWindow window",
                  "outer didMoveToSuperview", "outer didMoveToWindow window", "inner didMoveToWindow window",
                  "outer tint dynamic(#007AFF, #0A84FF)", "inner tint dynamic(#007AFF, #0A84FF)"}));
    EXPECT_EQ(inner->window(), window);
    log.clear();
    outer->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"outer willMoveToSuperview null", "outer willMoveToWindow null",
                                             "inner willMoveToWindow null", "outer didMoveToSuperview",
                                             "outer didMoveToWindow null", "inner didMoveToWindow null"}));
    EXPECT_EQ(inner->window(), nullptr);
}

TEST_F(CoreViewTest, TintIsInheritedUntilAViewHasItsOwn) {
    std::vector<std::string> log;
    auto outer = std::make_shared<HookView>(&log, "outer");
    auto middle = std::make_shared<HookView>(&log, "middle");
    auto inner = std::make_shared<HookView>(&log, "inner");
    outer->addSubview(middle);
    middle->addSubview(inner);
    // No view in the chain has a tint of its own, so the system blue default applies, even outside
    // a window.
    EXPECT_EQ(inner->tintColor(), gfx::Color::systemBlue());
    middle->setTintColor(gfx::Color::red());
    log.clear();
    outer->setTintColor(gfx::Color::green());  // middle keeps red, so inner hears nothing
    EXPECT_EQ(log, (std::vector<std::string>{"outer tint #00FF00"}));
    EXPECT_EQ(inner->tintColor(), gfx::Color::red());
    // Without a tint of its own middle inherits again, so inner now gets outer's green through it.
    middle->setTintColor(std::nullopt);
    EXPECT_EQ(inner->tintColor(), gfx::Color::green());
}

// Can be set to refuse becoming or resigning first responder. The counter goes up only when the
// base class accepts the resignation, so a refused attempt leaves it alone.
class FieldLike : public ui::View {
public:
    bool canBecomeFirstResponder() const override { return enabled; }
    bool canResignFirstResponder() const override { return resignable; }
    bool resignFirstResponder() override {
        bool ok = View::resignFirstResponder();
        if (ok) ++resigned;
        return ok;
    }
    bool enabled = true;
    bool resignable = true;
    int resigned = 0;
};

TEST_F(CoreViewTest, OneFirstResponderPerWindow) {
    auto root = makeScreen();
    auto a = std::make_shared<FieldLike>();
    auto b = std::make_shared<FieldLike>();
    std::vector<std::pair<ui::Responder*, ui::Responder*>> changes;
    // The observer is registered through a static function, not on one window, and captures locals
    // by reference. It therefore has to be removed by its id before the test returns.
    auto id = ui::Window::addFirstResponderObserver(
        [&](ui::Window&, const std::shared_ptr<ui::Responder>& from, const std::shared_ptr<ui::Responder>& to) {
            changes.emplace_back(from.get(), to.get());
        });

    EXPECT_FALSE(a->becomeFirstResponder());  // not in a window
    root->addSubview(a);
    root->addSubview(b);
    b->enabled = false;
    EXPECT_FALSE(b->becomeFirstResponder());  // disabled
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(a->isFirstResponder());
    b->enabled = true;
    EXPECT_TRUE(b->becomeFirstResponder());  // a resigns on the way
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(a->resigned, 1);
    EXPECT_EQ(window->firstResponder().get(), b.get());

    b->resignable = false;
    EXPECT_FALSE(a->becomeFirstResponder());  // b refuses to go
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_TRUE(b->isFirstResponder());
    // Force overrides canResignFirstResponder() but still goes through resignFirstResponder(),
    // which brings b's counter to 1.
    EXPECT_TRUE(root->endEditing(true));  // forced
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(b->resigned, 1);

    using P = std::pair<ui::Responder*, ui::Responder*>;
    // The hand-over from a to b is one change with no null in between, and the refused attempts
    // leave no entry.
    EXPECT_EQ(changes, (std::vector<P>{{nullptr, a.get()}, {a.get(), b.get()}, {b.get(), nullptr}}));

    // Leaving the window resigns.
    EXPECT_TRUE(a->becomeFirstResponder());
    a->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    ui::Window::removeFirstResponderObserver(id);
}

// Logs its name on a touch. If it does not handle touches it calls the base class, which passes
// the touch to the next responder; otherwise the touch stops here.
class ChainView : public ui::View {
public:
    explicit ChainView(std::vector<std::string>* log, std::string name, bool handles)
        : log_(log), name_(std::move(name)), handles_(handles) {}
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override {
        log_->push_back(name_);
        if (!handles_) View::touchesBegan(touches, event);
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
    bool handles_;
};

// Plays the part of a controller: the view asks ownerResponder() for the object to put into the
// chain, and that object names its own successor. The successor is held weakly, so nextResponder()
// gives null if it was never set or is gone. shared_from_this() requires that a shared_ptr holds
// the owner.
class FakeOwner : public ui::Responder, public ui::ViewOwner {
public:
    explicit FakeOwner(std::vector<std::string>* log) : log_(log) {}
    std::shared_ptr<ui::Responder> ownerResponder() override { return shared_from_this(); }
    std::shared_ptr<ui::Responder> nextResponder() const override { return next.lock(); }
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override {
        log_->push_back("owner");
        Responder::touchesBegan(touches, event);
    }
    void ownedViewDidLayoutSubviews(ui::View&) override { log_->push_back("owner did layout"); }
    std::weak_ptr<ui::Responder> next;

private:
    std::vector<std::string>* log_;
};

TEST_F(CoreViewTest, UnhandledTouchesTravelUpTheResponderChainThroughTheOwner) {
    std::vector<std::string> log;
    auto top = std::make_shared<ChainView>(&log, "top", true);
    auto screen = std::make_shared<ChainView>(&log, "screen", false);
    auto button = std::make_shared<ChainView>(&log, "button", false);
    top->addSubview(screen);
    screen->addSubview(button);
    auto owner = std::make_shared<FakeOwner>(&log);
    owner->next = top;
    // With an owner, screen passes touches to it and not straight to its superview; the owner then
    // leads on to top. top handles the touch, so the chain ends there.
    screen->setOwner(owner);
    ui::Event event;
    button->touchesBegan({}, event);
    EXPECT_EQ(log, (std::vector<std::string>{"button", "screen", "owner", "top"}));

    log.clear();
    screen->setNeedsLayout();
    screen->layoutIfNeeded();  // outside a window: just layoutSubviews
    EXPECT_EQ(log, (std::vector<std::string>{"owner did layout"}));
}

TEST_F(CoreViewTest, RemovedViewsAreFreed) {
    auto root = makeScreen();
    std::weak_ptr<ui::View> weakChild;
    std::weak_ptr<ui::Layer> weakLayer;
    {
        auto child = ui::View::make({0, 0, 10, 10});
        auto grandchild = ui::View::make();
        child->addSubview(grandchild);
        root->addSubview(child);
        // The guide is asked for before child is let go, so that a strong link from the guide back
        // to its view would show below as a view that is not freed.
        child->safeAreaLayoutGuide();
        weakChild = child;
        weakLayer = child->layer();
    }
    window->layoutIfNeeded();
    EXPECT_FALSE(weakChild.expired());  // the superview owns it
    // lock() makes a temporary owner that lasts until the end of the statement. After that nothing
    // holds the view, and its layer goes with it.
    weakChild.lock()->removeFromSuperview();
    EXPECT_TRUE(weakChild.expired());
    EXPECT_TRUE(weakLayer.expired());
}

TEST_F(CoreViewTest, DescriptionNamesTheClassAndIdentity) {
    auto v = uicoretest::sized(1, 1, "title");
    v->setFrame({1, 2, 3, 4});
    v->setTag(7);
    std::string d = v->description();
    // rfind from position 0 tests for a prefix. The address after 0x differs from run to run and
    // is not compared.
    EXPECT_EQ(d.rfind("<SizedView: 0x", 0), 0u) << d;
    EXPECT_NE(d.find("frame = (1 2; 3 4); tag = 7; id = 'title'>"), std::string::npos) << d;
    EXPECT_EQ(ui::View::make()->className(), "View");
    auto parent = ui::View::make();
    parent->addSubview(v);
    // A child's description goes on a line of its own, indented below its parent's.
    EXPECT_NE(parent->recursiveDescription().find("\n   | <SizedView"), std::string::npos);
}

// Classes whose default names come from their dynamic type.
struct Inner {};
struct Holder {
    class NestedView : public ui::View {};
};
template <class T>
class BoxView : public ui::View {};
template <class T>
class BoxController : public ui::ViewController {};

TEST_F(CoreViewTest, DefaultClassNamesDropOnlyTheirOwnQualification) {
    struct Case {
        // Responder is the common base that lets views and controllers share one table.
        std::shared_ptr<ui::Responder> object;
        std::string expected;
    };
    // The class's own namespace and outer class are dropped, so Holder::NestedView gives
    // NestedView, but names within template arguments keep theirs. Cutting at the last "::" would
    // be wrong here: BoxView<ui_core_view_tests::Inner> would become "Inner>".
    const std::vector<Case> cases = {
        {ui::View::make(), "View"},
        {std::make_shared<Holder::NestedView>(), "NestedView"},
        {std::make_shared<BoxView<Inner>>(), "BoxView<ui_core_view_tests::Inner>"},
        {std::make_shared<BoxView<Holder::NestedView>>(), "BoxView<ui_core_view_tests::Holder::NestedView>"},
        {std::make_shared<BoxController<Inner>>(), "BoxController<ui_core_view_tests::Inner>"},
    };
    for (const auto& c : cases) {
        if (auto view = std::dynamic_pointer_cast<ui::View>(c.object)) {
            EXPECT_EQ(view->className(), c.expected);
            EXPECT_EQ(view->description().rfind("<" + c.expected + ": 0x", 0), 0u) << view->description();
        } else {
            auto controller = std::dynamic_pointer_cast<ui::ViewController>(c.object);
            // ASSERT leaves the test here, before a null controller could be used on the next
            // line.
            ASSERT_TRUE(controller);
            EXPECT_EQ(controller->className(), c.expected);
        }
    }
}

}  // namespace ui_core_view_tests
