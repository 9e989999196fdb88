// Touches that no view handles climb the responder chain: the view, its
// controller, the superview and on up.

#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "ui/TapGestureRecognizer.h"

namespace {

using eventtest::Log;

// A controller as the chain sees it: it comes after its view and hands on
// to the view's superview.
class ChainOwner : public ui::Responder, public ui::ViewOwner {
public:
    ChainOwner(Log* log, std::weak_ptr<ui::View> view) : log_(log), view_(std::move(view)) {}
    std::shared_ptr<ui::Responder> ownerResponder() override { return shared_from_this(); }
    std::shared_ptr<ui::Responder> nextResponder() const override {
        auto v = view_.lock();
        return v ? v->superview() : nullptr;
    }
    void touchesBegan(const ui::TouchSet& t, const ui::Event& e) override {
        log_->push_back("controller began");
        Responder::touchesBegan(t, e);
    }
    void touchesEnded(const ui::TouchSet& t, const ui::Event& e) override {
        log_->push_back("controller ended");
        Responder::touchesEnded(t, e);
    }
    void touchesCancelled(const ui::TouchSet& t, const ui::Event& e) override {
        log_->push_back("controller cancelled");
        Responder::touchesCancelled(t, e);
    }

private:
    Log* log_;
    std::weak_ptr<ui::View> view_;
};

class ResponderTest : public eventtest::EventTest {};

TEST_F(ResponderTest, UnhandledTouchesClimbFromTheViewThroughItsControllerToTheSuperview) {
    Log log;
    auto background = eventtest::logView(log, "background", window->bounds(), true);
    auto screen = eventtest::logView(log, "screen", window->bounds(), false);
    auto icon = eventtest::logView(log, "icon", {20, 20, 40, 40}, false);
    root->addSubview(background);
    background->addSubview(screen);
    screen->addSubview(icon);
    auto controller = std::make_shared<ChainOwner>(&log, screen);
    screen->setOwner(controller);

    tapAt({30, 30});
    EXPECT_EQ(log, (Log{"icon began", "screen began", "controller began", "background began", "icon ended",
                        "screen ended", "controller ended", "background ended"}));

    // A recogniser that takes the touch cancels it along the same chain.
    log.clear();
    auto tap = ui::TapGestureRecognizer::make();
    screen->addGestureRecognizer(tap);
    tapAt({30, 30});
    EXPECT_EQ(log, (Log{"icon began", "screen began", "controller began", "background began", "icon cancelled",
                        "screen cancelled", "controller cancelled", "background cancelled"}));
}

}  // namespace
