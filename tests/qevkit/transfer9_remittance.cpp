/*
 * Runs the remittance home, its guide and the account card and checks their texts, layout,
 * colours, navigation and lifetimes. The first test works on a bare card, and the one about
 * services on a bare view model; the others call launch(), act through driver by identifier or
 * visible caption, and fetch the screen in front with top<>(). Changes of language, taps and
 * transitions take effect over later turns, so settle() comes between an action and the checks
 * that depend on it. Language and style outlive a single screen, so tests that loop over them end
 * the journey with terminate() before they launch again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/TransferStep.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/QEV/SelectLanguageViewController.h"
#include "ViewContrller/Transfer/AccountView.h"
#include "ViewContrller/Transfer/Guide/TransferGuideViewController.h"
#include "ViewContrller/Transfer/TransferViewController.h"
#include "kits/PagingMenuView.h"
#include "Define/UIFont.h"
#include "nav8_support.h"
#include "ui/Renderer.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/testing/Audit.h"

namespace transfer9_remittance_tests {

using nav8test::JourneyTest;

// The mask is the same run of asterisks whatever the length of the number, and at most four
// characters follow it. They are counted as characters, not bytes: six Hangul syllables take 18
// bytes in UTF-8, yet the last four syllables come out whole. A number shorter than four is shown
// in full behind the mask, and an empty one leaves the mask alone.
TEST(Transfer9AccountViewTest, ShowsTheLastFourCharactersBehindTheMask) {
    struct Case {
        std::string number;
        std::string shown;
    };
    for (const auto& c : std::vector<Case>{{"1234567890", "***************7890"},
                                           {"12", "***************12"},
                                           {"", "***************"},
                                           {"가나다라마바", "***************다라마바"}}) {
        EXPECT_EQ(qev::AccountView::maskedAccountNumber(c.number), c.shown) << c.number;
    }
    qev::UIFont::registerFontsIfNeeded();
    auto card = qev::AccountView::make();
    // A card that has not been given an item has no number text at all, not even the mask; compare
    // the state after setItem(std::nullopt) below.
    EXPECT_FALSE(card->accountNumberLabel()->text());
    card->setItem(qev::Account{qev::K::Bank::하나, "1002003004"});
    EXPECT_EQ(card->bankTitleLabel()->text(), "하나은행");
    EXPECT_TRUE(card->iconImageView()->image());
    // Clearing must undo the previous bank completely: the title and icon go, while the number
    // falls back to the bare mask, as for an empty number.
    card->setItem(std::nullopt);
    EXPECT_EQ(card->accountNumberLabel()->text(), "***************");
    EXPECT_FALSE(card->bankTitleLabel()->text());
    EXPECT_FALSE(card->iconImageView()->image());
}

TEST_F(JourneyTest, HomeTextsFollowTheLanguageButTheNotesStayKorean) {
    launch();
    auto home = top<qev::TransferViewController>();
    ASSERT_TRUE(home);
    EXPECT_TRUE(driver.findByText("Please select a payment method"));
    EXPECT_TRUE(driver.findByText("Transfer money from my account"));
    // The overlay of the virtual-account card stays hidden; its label has
    // no text before the first language change.
    EXPECT_TRUE(home->virtualAccountReadyView()->isHidden());
    EXPECT_TRUE(home->bottomDescription()->attributedText()->string().starts_with("꼭 알아두세요"));

    // The language changes while the home is on screen, so its labels must update in place;
    // settle() gives them the turns to do so.
    qev::Localize::setCurrentLanguage("zh-Hans");
    settle();
    EXPECT_TRUE(driver.findByText("请选择付款方式"));
    // An English caption still found here would mean that a label had missed the change.
    EXPECT_FALSE(driver.findByText("Remittance information"));
    EXPECT_TRUE(home->bottomDescription()->attributedText()->string().starts_with("꼭 알아두세요"));
    shoot("transfer9", "home-zh");
}

// The home's buttons and the guide's subtitle in each language: every
// button shows its whole title (Korean keeps the Part's widths), and the
// guide's subtitle lies under its title, however many lines the title has.
TEST_F(JourneyTest, LongerTitlesMakeRoomOnTheHomeAndTheGuide) {
    struct Case {
        std::string language;
        bool partWidths;
    };
    for (const auto& c : std::vector<Case>{{"ko", true}, {"en", false}, {"zh-Hans", false}}) {
        SCOPED_TRACE(c.language);
        // Set before launch(), so the home is laid out in this language from the start and not
        // adjusted afterwards.
        qev::Localize::setCurrentLanguage(c.language);
        launch();
        auto home = top<qev::TransferViewController>();
        ASSERT_TRUE(home);
        const std::vector<std::pair<std::shared_ptr<qev::RoundButton>, double>> buttons = {
            {home->guideButton(), 100},
            {home->transferFromAccountButton(), 57},
            {home->changeAccountButton(), 108},
        };
        // A frame at least as wide as the intrinsic size means the title is not cut off, and the
        // two edge checks mean it does not spill out of its button. Both are needed: a title could
        // be wide enough and still stick out over the edge.
        for (const auto& [button, partWidth] : buttons) {
            const auto& title = button->titleLabel();
            SCOPED_TRACE(title->text().value_or(""));
            EXPECT_GE(title->frame().width(), title->intrinsicContentSize().width);
            EXPECT_GE(title->frame().minX(), 0);
            EXPECT_LE(title->frame().maxX(), button->bounds().width());
            if (c.partWidths) {
                EXPECT_EQ(button->frame().width(), partWidth);
            }
        }

        home->guideButton()->sendActions(ui::ControlEvent::touchUpInside);
        settle();
        auto guide = top<qev::TransferGuideViewController>();
        ASSERT_TRUE(guide);
        // Frames are measured in the superview, so this difference is the gap between the labels
        // only as long as both have the same superview.
        const auto below = guide->subtitleLabel()->frame().minY() - guide->_titleLabel->frame().maxY();
        EXPECT_GE(below, 10);
        if (c.partWidths) {
            // In Korean the subtitle has a fixed place, 120 below the safe area. The other
            // languages are held only to the gap of 10, because a title that wraps to more lines
            // pushes the subtitle down.
            EXPECT_EQ(guide->subtitleLabel()->frame().minY(), guide->view()->safeAreaInsets().top + 120);
        }
        // Ends the journey inside the loop, so that the next language begins with a launch of its
        // own.
        qev::NavigationManager::shared().terminate();
        settle();
    }
}

// The guide's three tab captions, whole in every language (shrunk to no less
// than 0.8, then wrapped, within their thirds), and readable in the dark
// style (the strip takes the dark background, the selected caption the
// darker green on its pale highlight).
TEST_F(JourneyTest, TheGuidesTabCaptionsAreWholeAndReadableInEveryLanguageAndStyle) {
    for (const char* language : {"ko", "en", "zh-Hans"}) {
        for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
            SCOPED_TRACE(std::string(language) + (style == ui::UserInterfaceStyle::dark ? " dark" : " light"));
            qev::Localize::setCurrentLanguage(language);
            launch();
            // Applied after launch() but before the guide opens, so the guide is created in the
            // style under test.
            setStyle(style);
            driver.tap("qev.transfer.guide");
            settle();
            auto guide = top<qev::TransferGuideViewController>();
            ASSERT_TRUE(guide);
            // Findings are collected into one string, so a single run reports them together
            // instead of stopping at the first. Comparing with "" prints the list on failure.
            std::string found;
            for (const auto& f : ui::testing::audit(driver)) {
                // The light palette's own pairs are the allow-list's, not this test's.
                const bool lightPair = style == ui::UserInterfaceStyle::light && f.rule == ui::testing::AuditRule::contrast;
                if (f.level == ui::testing::AuditLevel::failure && !lightPair) found += f.line() + "\n";
            }
            EXPECT_EQ(found, "");
            // The light style is put back before the journey ends, so the dark one is not carried
            // into what follows.
            setStyle(ui::UserInterfaceStyle::light);
            qev::NavigationManager::shared().terminate();
            settle();
        }
    }
}

// The two method pages, empty until their guides exist, are the screen's
// background under the tabs: white in the light style, the dark background
// in the dark one (not a white slab under the dark tabs).
TEST_F(JourneyTest, TheGuidesMethodPagesTakeTheScreensBackgroundInEitherStyle) {
    launch();
    driver.tap("qev.transfer.guide");
    settle();
    ASSERT_TRUE(top<qev::TransferGuideViewController>());
    const struct {
        ui::UserInterfaceStyle style;
        gfx::Image::Pixel background;
    } cases[] = {{ui::UserInterfaceStyle::light, {0xFF, 0xFF, 0xFF, 0xFF}},
                 {ui::UserInterfaceStyle::dark, {0x21, 0x21, 0x23, 0xFF}}};
    for (const auto& c : cases) {
        // The guide stays open while the style changes, so the pages have to take the new
        // background live. A colour fixed when the page was made would pass the first case and
        // fail the second.
        setStyle(c.style);
        // Only the two method tabs are visited; the third, FAQ, has content of its own.
        for (const char* tab : {"Transfer money from my account", "Transfer to a virtual account"}) {
            SCOPED_TRACE(std::string(tab) + (c.style == ui::UserInterfaceStyle::dark ? " dark" : " light"));
            driver.tap(tab);
            settle();
            // The middle of the page, well under the tabs.
            EXPECT_EQ(ui::Renderer::renderWindow(*window, 1).pixelAt(195, 600), c.background);
        }
    }
    setStyle(ui::UserInterfaceStyle::light);
}

// Cancel must take away the question and leave the same journey on top, so that a second close
// asks again. Close gives the window back its host root and must also release the flow: the single
// deinit line in the log proves that, whereas a reference cycle would leave the count at 0.
TEST_F(JourneyTest, CloseAsksFirstCancelKeepsTheJourneyCloseEndsIt) {
    launch();
    driver.tap("qev.close");
    settle();
    ASSERT_TRUE(driver.findByText("Do you want to end the remittance?"));
    shoot("transfer9", "close-question");
    driver.tap("Cancel");
    settle();
    EXPECT_FALSE(driver.findByText("Do you want to end the remittance?"));
    EXPECT_TRUE(top<qev::TransferViewController>());

    driver.tap("qev.close");
    settle();
    driver.tap("Close");
    settle();
    EXPECT_EQ(windowRoot(), hostRoot);
    EXPECT_EQ(count("TransferFlow: deinit"), 1u);
}

// Setting the bundle again replaces the view model's bindings: one step
// per tap, not one per assignment; the stored closures hold it weakly.
TEST_F(JourneyTest, ServicesSetAgainReplaceTheBindingsAndClosuresHoldTheViewModelWeakly) {
    auto viewModel = std::make_shared<qev::TransferViewModel>();
    viewModel->setServices(qev::sharedServices<qev::TransferServices>());
    viewModel->setServices(qev::sharedServices<qev::TransferServices>());
    std::vector<std::string> steps;
    auto subscription =
        viewModel->steps().asObservable().subscribe([&](const flow::Step& s) { steps.push_back(s.description()); });
    // Four inputs give two steps, each once. With the bindings of both setServices() calls alive,
    // the list would hold doubles; the inputs for transferring from and changing the account add
    // no step.
    viewModel->tappedGuide().accept({});
    viewModel->buttonDatas().front().action();
    viewModel->tappedTranserFromMyAccount().accept({});
    viewModel->changeAccount().accept({});
    EXPECT_EQ(steps, (std::vector<std::string>{"TransferStep.guide", "QEVStep.selectLanguage"}));
    // The subscriber writes to the local vector by reference, so it is disposed of once the list
    // has been checked.
    subscription.dispose();

    // The closure is copied out, so it outlives the view model it came from. If it held the model
    // strongly, weak would not expire after the reset.
    auto action = viewModel->buttonDatas().front().action;
    std::weak_ptr<qev::TransferViewModel> weak = viewModel;
    viewModel.reset();
    EXPECT_TRUE(weak.expired());
    action();  // the view model is gone: nothing happens
}

TEST_F(JourneyTest, GuideShowsThreeTabsAndTheQuestionsPage) {
    launch();
    driver.tap("qev.transfer.guide");
    settle();
    auto guide = top<qev::TransferGuideViewController>();
    ASSERT_TRUE(guide);
    EXPECT_TRUE(driver.findByText("Korea remittance guide"));
    EXPECT_TRUE(driver.findByText("Please choose how you want to send money"));
    auto menu = guide->transferGuidePageViewController()->pagingMenuView();
    ASSERT_TRUE(menu);
    // Three tabs of 130 fill a width of 390, whose middle is the x of 195 sampled in the
    // background test.
    EXPECT_DOUBLE_EQ(guide->transferGuidePageViewController()->options().tabView.itemWidth, 130);
    EXPECT_EQ(guide->transferGuidePageViewController()->titleForPage(0), "Transfer money from my account");
    EXPECT_EQ(guide->transferGuidePageViewController()->titleForPage(2), "FAQ");
    shoot("transfer9", "guide-my-account");

    driver.tap("FAQ");
    settle();
    // Sections are numbered from 1 in the log while titleForPage() counts from 0, so going from
    // page 0 to page 2 reads as section1 to section3. The jump is direct, with no stop at the
    // middle page.
    EXPECT_TRUE(logged("will change from section1  to section3"));
    EXPECT_TRUE(logged("did change from section1  to section3"));
    auto faq = guide->transferGuidePageViewController()->transferGuideForFAQViewController();
    const auto& sections = faq->requireViewModel().sections().value();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_TRUE(sections[0].title.ends_with(" 시행"));
    EXPECT_EQ(sections[0].items.front().contents(), "a");
    EXPECT_EQ(sections[1].items.front().contents(), "b");
    // One line of R1_17 is under the cap of 24: 36 + its height.
    auto headerHeight = faq->heightForHeaderInSection(*faq->tableView(), 0);
    ASSERT_TRUE(headerHeight);
    // More than 36 means the title adds a line of its own; the upper bound is 36 plus the cap of
    // 24, which makes 60.
    EXPECT_GT(*headerHeight, 36);
    EXPECT_LE(*headerHeight, 60);
    shoot("transfer9", "guide-questions");

    // Folding a section takes its row to 0 at the next reload.
    sections[0].isExpanded.accept(false);
    // The fold only changes a value in the section; the height is asked for after the table has
    // had its turn to reload.
    settle();
    EXPECT_EQ(faq->heightForRowAt(*faq->tableView(), ui::IndexPath::forRow(0, 0)), 0.0);
}

// Choosing a language closes the selection screen and returns to the guide, not to the home. Both
// the guide and the home beneath it must be translated by then, which is why the test goes back
// once more at the end.
TEST_F(JourneyTest, ALanguageChosenFromTheGuideReturnsToTheGuideTranslated) {
    launch();
    driver.tap("qev.transfer.guide");
    settle();
    driver.tap("qev.language");
    settle();
    ASSERT_TRUE(top<qev::SelectLanguageViewController>());
    driver.tap("qev.language.ko");
    settle();
    EXPECT_TRUE(top<qev::TransferGuideViewController>());
    EXPECT_TRUE(driver.findByText("한국 송금 이용 안내"));
    EXPECT_TRUE(driver.findByText("원하시는 송금 방법을 선택해 주세요"));
    EXPECT_TRUE(driver.findByText("자주 묻는 질문"));
    driver.tapBack();
    settle();
    EXPECT_TRUE(driver.findByText("결제 방법을 선택해 주세요"));
}

TEST_F(JourneyTest, HomePicturesTopAndScrolled) {
    qev::Localize::setCurrentLanguage("ko");
    launch();
    shoot("transfer9", "home-top");
    auto home = top<qev::TransferViewController>();
    ASSERT_TRUE(home && home->_backgroundScrollView);
    // Gives layout time to work out the content size, from which the offset below is calculated.
    settle(0.5);
    const auto& scroll = home->_backgroundScrollView;
    // Guards the picture that follows: if the content fitted its bounds, there would be nothing to
    // scroll and both pictures would show the same part.
    EXPECT_GT(scroll->contentSize().height, scroll->bounds().size.height);
    // The largest offset that still fills the view: content 1000 high in bounds of 800, for
    // example, gives 200, with the last line at the bottom edge.
    scroll->setContentOffset({0, scroll->contentSize().height - scroll->bounds().size.height});
    shoot("transfer9", "home-scrolled");
    // Matched by containment because these words are just the start of a longer attributed text.
    EXPECT_TRUE(driver.findByText("꼭 알아두세요", ui::testing::TextMatch::contains));
}

}  // namespace transfer9_remittance_tests
