/*
 * Runs MessageBanner and MessageView on a virtual clock, so slide and stay times can be checked
 * exactly. A test builds a configuration whose listener writes each event with its time into the
 * fixture's log, shows a card, moves the clock and then compares the log, the geometry and the
 * window's state. A banner slides in for 0.4 s, stays 2 s unless the configuration says otherwise
 * and slides out in 0.3 s; the expected times follow from these. Banners are shown one at a time,
 * and a later one waits in the queue until the one before it has gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "KitsTestSupport.h"
#include "kits/MessageBanner.h"
#include "kits/MessageView.h"
#include "ui/Application.h"

namespace kitstest_banner {

using kits::BannerEvent;
using kits::MessageBanner;
using kits::MessageBannerConfig;
using kits::MessageView;

std::string eventName(BannerEvent e) {
    switch (e) {
        case BannerEvent::willShow:
            return "willShow";
        case BannerEvent::didShow:
            return "didShow";
        case BannerEvent::willHide:
            return "willHide";
        case BannerEvent::didHide:
            return "didHide";
    }
    // Reached only by a value outside the four enumerators. A new event needs its own case above,
    // or the logs show a question mark for it.
    return "?";
}

class KitsBannerTest : public kitstest::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ui::Application::shared().reset();
        banner = std::make_unique<MessageBanner>();
    }
    void TearDown() override {
        // The banner goes first, while the log its listeners write to and the clock they read are
        // still in place.
        banner.reset();
        ui::Application::shared().reset();
        KitTest::TearDown();
    }

    // The configuration the notice manager uses for text banners: its own
    // window at the status bar's level, with a listener that logs each event
    // with the clock.
    MessageBannerConfig config(const std::string& name) {
        MessageBannerConfig c = MessageBanner::defaultConfig();
        c.presentationContext = MessageBannerConfig::PresentationContext::window(ui::WindowLevel::statusBar);
        // The name is captured by value because the listener runs long after this call has
        // returned. The captured fixture has to outlive the banner, which TearDown ensures by
        // dropping the banner first.
        c.eventListeners.push_back([this, name](BannerEvent e) {
            // std::to_string rounds to six decimals before the cut to four characters, so a clock
            // at 2.6999999999 still logs 2.70. From 100 s on the cut leaves no decimals: 600.3
            // becomes "600.".
            log.push_back(name + " " + eventName(e) + " " + std::to_string(main.now()).substr(0, 4));
        });
        return c;
    }
    // A card like the notice manager's text banner.
    std::shared_ptr<MessageView> card(const std::string& body) {
        auto view = MessageView::viewFromLayout(MessageView::Layout::cardView);
        view->configureTheme(MessageView::Theme::warning);
        // Set after the theme so that these colours win over the theme's own; the layout test
        // reads back gray and black.
        view->configureTheme(gfx::Color::gray(), gfx::Color::black());
        view->configureDropShadow();
        view->setMarginAdditions({20, 20, 20, 20});
        view->configureContent(std::nullopt, body, std::nullopt, "🤗", std::nullopt, std::nullopt, nullptr);
        view->button()->setHidden(true);
        return view;
    }
    bool windowListed(const std::shared_ptr<kits::BannerWindow>& w) {
        // Kept in a local so that begin and end come from the same list.
        auto list = ui::Application::shared().windows();
        return std::find(list.begin(), list.end(), w) != list.end();
    }

    std::unique_ptr<MessageBanner> banner;
    std::vector<std::string> log;
};

TEST_F(KitsBannerTest, ShowsSlidesInStaysTwoSecondsAndGoes) {
    auto view = card("Hello");
    banner->show(config("a"), view);
    // Held by the test so that the window can still be asked about its state after the banner has
    // left it. The name hides the fixture's own window in this scope.
    auto window = banner->currentWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowLevel(), ui::WindowLevel::statusBar);
    EXPECT_TRUE(windowListed(window));
    EXPECT_EQ(banner->current(), view);
    EXPECT_TRUE(view->isDescendant(*window));
    EXPECT_EQ(log, (std::vector<std::string>{"a willShow 0.00"}));

    // Off screen at first, in place once slid in.
    EXPECT_LT(window->subviews().back()->layer()->presentation()->affineTransform().ty, -100);
    advanceTo(0.4);
    EXPECT_EQ(window->subviews().back()->layer()->presentation()->affineTransform().ty, 0);

    // One jump runs the rest of the banner's life. Each event is still logged at its own due time,
    // not at 10, because the clock stops at each piece of work on the way.
    advanceTo(10);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a willShow 0.00", "a didShow 0.40", "a willHide 2.40", "a didHide 2.70"}));
    EXPECT_EQ(banner->current(), nullptr);
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_TRUE(window->isHidden());
    EXPECT_FALSE(windowListed(window));
}

TEST_F(KitsBannerTest, TheCardSitsBelowTheSafeAreaWithinItsMargins) {
    auto view = card("A notice for the user");
    banner->show(config("a"), view);
    advanceTo(0.4);
    gfx::Rect cardRect = view->backgroundView()->convertTo(view->backgroundView()->bounds(), nullptr);
    // 47 points of safe area at the top, then the card's own margin of 20.
    EXPECT_EQ(cardRect.minY(), 47 + 20);
    EXPECT_EQ(cardRect.minX(), 20);
    EXPECT_EQ(cardRect.width(), 390 - 40);
    // The view is taller than its card by the top and bottom margins, 20 + 20. The 47 points of
    // safe area are not part of its height.
    EXPECT_EQ(view->frame().height(), cardRect.height() + 40);
    // Body and icon text shown, no title, no button.
    EXPECT_FALSE(view->bodyLabel()->isHidden());
    EXPECT_TRUE(view->titleLabel()->isHidden());
    EXPECT_FALSE(view->iconLabel()->isHidden());
    EXPECT_EQ(view->iconLabel()->text().value_or(""), "🤗");
    EXPECT_TRUE(view->iconImageView()->isHidden());
    EXPECT_TRUE(view->button()->isHidden());
    EXPECT_EQ(view->backgroundView()->backgroundColor(), gfx::Color::gray());
    EXPECT_EQ(view->bodyLabel()->textColor(), gfx::Color::black());
    EXPECT_GT(view->backgroundView()->layer()->shadowOpacity(), 0);
    EXPECT_EQ(view->backgroundView()->layer()->cornerRadius(), 10);
}

TEST_F(KitsBannerTest, ForeverStaysUntilHidden) {
    auto c = config("a");
    c.duration = MessageBannerConfig::Duration::forever();
    c.dimMode = MessageBannerConfig::DimMode::none;
    // Turns off taps and drags only; hide() called from code still works below.
    c.interactiveHide = false;
    auto view = card("Hello");
    banner->show(c, view);
    advanceTo(600);
    EXPECT_EQ(banner->current(), view);
    EXPECT_EQ(log.size(), 2u);
    banner->hide();
    advanceTo(601);
    // Hidden at 600 and gone 0.3 s later; the four characters kept of 600.300000 end at the point.
    EXPECT_EQ(log.back(), "a didHide 600.");
    EXPECT_EQ(banner->current(), nullptr);
}

TEST_F(KitsBannerTest, OneAtATimeAndAViewIsNotQueuedTwice) {
    auto first = card("first");
    auto second = card("second");
    banner->show(config("a"), first);
    banner->show(config("b"), second);
    // The repeats are dropped for two different reasons: the second card is already waiting, and
    // the first is the one on screen. That leaves one entry in the queue.
    banner->show(config("b"), second);
    banner->show(config("a"), first);
    EXPECT_EQ(banner->queuedCount(), 1u);
    advanceTo(10);
    // The second banner starts at the very moment the first has gone, 2.70, and then runs the same
    // course: 2.70 + 0.40 = 3.10, + 2.00 = 5.10, + 0.30 = 5.40.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a willShow 0.00", "a didShow 0.40", "a willHide 2.40", "a didHide 2.70",
                                        "b willShow 2.70", "b didShow 3.10", "b willHide 5.10", "b didHide 5.40"}));
}

TEST_F(KitsBannerTest, HideAllTakesTheCurrentAwayAndDropsTheQueue) {
    auto c = config("a");
    c.duration = MessageBannerConfig::Duration::forever();
    banner->show(c, card("first"));
    banner->show(config("b"), card("second"));
    advanceTo(1);
    banner->hideAll();
    // The queue is empty at once, while the current banner still needs its 0.3 s to slide out.
    EXPECT_EQ(banner->queuedCount(), 0u);
    advanceTo(10);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a willShow 0.00", "a didShow 0.40", "a willHide 1.00", "a didHide 1.30"}));
    banner->hideAll();  // nothing to hide
    EXPECT_EQ(banner->current(), nullptr);
}

TEST_F(KitsBannerTest, ShownAgainWhileLeavingItComesBackAfterwards) {
    auto c = config("p");
    c.duration = MessageBannerConfig::Duration::forever();
    auto view = card("progress");
    banner->show(c, view);
    advanceTo(1);
    banner->hideAll();
    // The view is still current here, yet this call is not dropped as a repeat, because the banner
    // is already leaving. It is queued after hideAll has cleared the queue, so it survives and
    // starts at 1.30.
    banner->show(c, view);
    advanceTo(2);
    EXPECT_EQ(banner->current(), view);
    EXPECT_EQ(log, (std::vector<std::string>{"p willShow 0.00", "p didShow 0.40", "p willHide 1.00", "p didHide 1.30",
                                             "p willShow 1.30", "p didShow 1.70"}));
}

TEST_F(KitsBannerTest, ATapOrADragTowardsTheEdgeHidesIt) {
    struct Case {
        const char* name;
        bool interactive;
        double drag;  // 0: a tap
        bool hides;
    };
    // The drag is a vertical offset in points, negative towards the top edge. It hides the banner
    // only when it heads up and goes far enough: 60 up does, 15 up and 80 down do not.
    const std::vector<Case> cases = {{"tap", true, 0, true},
                                     {"long drag up", true, -60, true},
                                     {"short drag up", true, -15, false},
                                     {"drag down", true, 80, false},
                                     {"tap, not interactive", false, 0, false},
                                     {"drag, not interactive", false, -60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the clock so that the absolute times below hold in each round. The reset drops
        // unrun work, so the banner of the round before must have finished leaving by now.
        main.reset();
        main.useVirtualClock(0.0);
        log.clear();
        auto cfg = config("a");
        cfg.duration = MessageBannerConfig::Duration::forever();
        cfg.interactiveHide = c.interactive;
        auto view = card("Hello");
        banner->show(cfg, view);
        advanceTo(0.4);
        auto window = banner->currentWindow();
        gfx::Rect frame = view->convertTo(view->bounds(), nullptr);
        gfx::Point middle{frame.midX(), frame.midY()};
        if (c.drag == 0) {
            ui::EventDispatcher::tap(window, middle);
        } else {
            ui::EventDispatcher::drag(window, middle, {0, c.drag}, 0.5);
        }
        advanceTo(2);
        EXPECT_EQ(banner->current() == nullptr, c.hides);
        if (!c.hides) {
            // Back in place.
            EXPECT_EQ(window->subviews().back()->layer()->presentation()->affineTransform().ty, 0);
            // Clears the stage for the next case; a banner that stays forever would otherwise keep
            // the next one in the queue.
            banner->hideAll();
            advanceTo(3);
        }
    }
}

TEST_F(KitsBannerTest, TouchesBesideTheBannerPassThroughItsWindow) {
    auto view = card("Hello");
    banner->show(config("a"), view);
    advanceTo(0.4);
    auto window = banner->currentWindow();
    gfx::Rect frame = view->convertTo(view->bounds(), nullptr);
    EXPECT_NE(window->hitTest({frame.midX(), frame.midY()}, nullptr), nullptr);
    // A null hit lets the touch go on to the windows below.
    EXPECT_EQ(window->hitTest({100, 700}, nullptr), nullptr);

    // A dimmed banner keeps the screen's touches, and a tap there hides it.
    banner->hideAll();
    // The first banner must be gone before the dimmed one is shown, or that one would wait in the
    // queue. Shown at 1, it is in place at 1.4.
    advanceTo(1);
    auto dimmed = config("d");
    dimmed.dimMode = MessageBannerConfig::DimMode::gray;
    banner->show(dimmed, card("dim"));
    advanceTo(1.4);
    EXPECT_NE(banner->currentWindow()->hitTest({100, 700}, nullptr), nullptr);
    ui::EventDispatcher::tap(banner->currentWindow(), {100, 700});
    advanceTo(2);
    EXPECT_EQ(banner->current(), nullptr);
}

TEST_F(KitsBannerTest, AListenerMayShowTheNextBanner) {
    auto c = config("a");
    auto follow = card("follow");
    // Calls show from inside the banner's own didHide callback. The log shows the new banner
    // starting at that same moment, 2.70.
    c.eventListeners.push_back([this, follow](BannerEvent e) {
        if (e == BannerEvent::didHide) banner->show(config("b"), follow);
    });
    banner->show(c, card("first"));
    advanceTo(2.7);
    EXPECT_EQ(banner->current(), follow);
    EXPECT_EQ(log.back(), "b willShow 2.70");
}

TEST_F(KitsBannerTest, CallsFromOtherThreadsLandOnTheMainQueue) {
    auto view = card("Hello");
    auto c = config("a");
    // Joined before the checks, so show has returned by then and the locals captured by reference
    // outlive the thread. The banner is still not current: the work waits on the main queue until
    // it is drained.
    std::thread([&] { banner->show(c, view); }).join();
    EXPECT_EQ(banner->current(), nullptr);
    main.drain();
    EXPECT_EQ(banner->current(), view);
    std::thread([&] { banner->hideAll(); }).join();
    advanceTo(1);
    EXPECT_EQ(banner->current(), nullptr);
}

TEST_F(KitsBannerTest, BadInputIsRefused) {
    EXPECT_THROW(banner->show(config("a"), nullptr), std::invalid_argument);
    EXPECT_THROW(MessageBannerConfig::Duration::seconds(-1), std::invalid_argument);
    // NaN compares false with everything, so a plain test for less than zero would let it through.
    EXPECT_THROW(MessageBannerConfig::Duration::seconds(std::nan("")), std::invalid_argument);
    EXPECT_EQ(MessageBannerConfig::Duration::seconds(3).value(), 3);
}

TEST_F(KitsBannerTest, AnyViewCanBeABannerAtItsOwnHeight) {
    auto plain = ui::View::make({0, 0, 100, 64});
    auto c = config("a");
    c.presentationStyle = MessageBannerConfig::PresentationStyle::bottom;
    banner->show(c, plain);
    advanceTo(0.4);
    gfx::Rect frame = plain->convertTo(plain->bounds(), nullptr);
    // Stretched from 100 to the screen's 390 points in width, but 64 high as made. It sits above
    // the bottom safe area: 844 - 34 - 64 = 746.
    EXPECT_EQ(frame, gfx::Rect(0, 844 - 34 - 64, 390, 64));
}

TEST_F(KitsBannerTest, MessageViewThemesAndButton) {
    auto view = MessageView::viewFromLayout(MessageView::Layout::cardView);
    view->configureTheme(MessageView::Theme::error);
    EXPECT_EQ(view->bodyLabel()->textColor(), gfx::Color::white());
    // The theme alone fills the icon text; no content has been set yet.
    EXPECT_TRUE(view->iconLabel()->text());
    int taps = 0;
    view->configureContent("Title", "Body", std::nullopt, std::nullopt, std::nullopt, "Retry",
                           [&taps](ui::Button&) { ++taps; });
    root->addSubview(view);
    // The view is placed by hand, not by a banner, so the test has to give it the height it asks
    // for at this width.
    view->setFrame({0, 100, 390, view->sizeThatFits({390, 0}).height});
    // The button's frame is read below to aim the tap, so the layout has to be done first.
    window->layoutIfNeeded();
    EXPECT_FALSE(view->titleLabel()->isHidden());
    EXPECT_GT(view->button()->frame().width(), 0);
    gfx::Rect button = view->button()->convertTo(view->button()->bounds(), nullptr);
    tap({button.midX(), button.midY()});
    EXPECT_EQ(taps, 1);
    // A longer body makes a taller view.
    double shortHeight = view->sizeThatFits({390, 0}).height;
    // The replacements keep the length at 400 and split the run into words of 50, 99 and 249
    // letters.
    view->configureContent("Title", std::string(400, 'x').replace(50, 1, " ").replace(150, 1, " "));
    EXPECT_GT(view->sizeThatFits({390, 0}).height, shortHeight);
}

}  // namespace kitstest_banner
