/*
 * Exercises the bank grid: its search field, the tiles it filters, the highlight on a picked tile
 * and the steps sent from it. Text typed into the field reaches the model, which waits 100 ms
 * after the last change before it publishes a new section list for the grid. The fixture records
 * every published list and every step, so tests can check how often something happened as well as
 * the final state. Set-up already lets the first wait pass, so most tests begin with the full grid
 * of 24 banks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/Views/Cell/BankCell.h"
#include "Manager/Navigation/Flow/BankAuthStep.h"
#include "Util/Localize.h"
#include "ViewContrller/BankAuth/SelectBankViewController.h"
#include "ViewContrller/BankAuth/SelectBankViewModel.h"
#include "bank14_support.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace bank14_select_test {

using qev::BankAuthStep;
using qev::SelectBankViewController;
using qev::SelectBankViewModel;

// Shows a fresh grid for each test and watches its model from before the screen appears.
class SelectBankTest : public bank14test::BankScreenTest {
protected:
    void SetUp() override {
        BankScreenTest::SetUp();
        model = std::make_shared<SelectBankViewModel>();
        screen = SelectBankViewController::instantiate(model, bank14test::bankServices());
        log.follow(*model);
        sectionLists.clear();
        // Subscribing before the screen is shown catches the first list as well. The subscription
        // shares the log's bag, so replacing that one bag ends everything the fixture observes on
        // the model.
        model->sections()
            .asObservable()
            .subscribe([this](const std::vector<qev::SelectedBankSectionData>& s) {
                sectionLists.push_back(s);
                offMain += main().isMainThread() ? 0 : 1;
            })
            .disposed(log.bag);
        showInNavigation(screen);
    }
    void TearDown() override {
        screen.reset();
        model.reset();
        BankScreenTest::TearDown();
    }

    // The titles of the tiles the grid shows, in order.
    std::vector<std::string> tiles() {
        // Tiles exist only after layout, so a pending pass is completed before the cells are read.
        window->layoutIfNeeded();
        std::vector<std::string> titles;
        const auto& grid = screen->collectionView();
        for (std::size_t i = 0; i < grid->numberOfItems(0); ++i) {
            auto cell = std::dynamic_pointer_cast<qev::BankCell>(grid->cellForItem(ui::IndexPath::forItem(i, 0)));
            // A position without a cell or an item gives "?", so the titles keep their places and
            // a comparison fails visibly.
            titles.push_back(cell && cell->item() ? cell->item()->text() : "?");
        }
        return titles;
    }
    // A tap on the tile of the bank titled `title`.
    void tapTile(const std::string& title) {
        window->layoutIfNeeded();
        // Only tiles on screen are searched; a bank that is scrolled out of view counts as
        // missing. The failure below ends this helper but not the test that called it.
        for (const auto& view : screen->collectionView()->visibleCells()) {
            auto cell = std::dynamic_pointer_cast<qev::BankCell>(view);
            if (cell && cell->item() && cell->item()->text() == title) return driver.tap(cell);
        }
        FAIL() << "no tile " << title;
    }
    // Read from the model's items and not from the cells, in list order, so an index here is a
    // position in the current section. It needs a published section, as `at(0)` throws on an empty
    // list.
    std::vector<bool> highlights() {
        std::vector<bool> flags;
        const auto sections = model->sections().value();
        for (const auto& item : sections.at(0).items) flags.push_back(item.isSelected().value());
        return flags;
    }
    std::size_t countOn() {
        std::size_t n = 0;
        for (bool on : highlights()) n += on ? 1 : 0;
        return n;
    }

    std::shared_ptr<SelectBankViewModel> model;
    std::shared_ptr<SelectBankViewController> screen;
    bank14test::StepLog log;
    std::vector<std::vector<qev::SelectedBankSectionData>> sectionLists;
    // Counts the lists delivered away from the main thread; it has to stay at zero.
    int offMain = 0;
};

TEST_F(SelectBankTest, OpensWithTheFocusedSearchAndFillsTheGridWithEveryBankOnceTheEmptyTextSettles) {
    // `show` moved the clock by a second: start again from a new screen.
    auto again = std::make_shared<SelectBankViewModel>();
    auto fresh = SelectBankViewController::instantiate(again, bank14test::bankServices());
    showInNavigation(fresh);  // settles one second
    EXPECT_TRUE(fresh->textField()->isFirstResponder());
    EXPECT_EQ(fresh->textField()->placeholder(), "은행검색");
    EXPECT_EQ(fresh->textField()->accessibilityIdentifier(), "qev.bank.search");
    ASSERT_EQ(again->sections().value().size(), 1u);
    EXPECT_EQ(again->sections().value()[0].items.size(), 24u);
    EXPECT_EQ(again->progress().value(), 0.25f);

    // On the clock: nothing before 100 ms, the whole table at 100 ms.
    auto third = std::make_shared<SelectBankViewModel>();
    auto timed = SelectBankViewController::instantiate(third, bank14test::bankServices());
    // The screen is put on the stack directly, because `showInNavigation` would let a second pass
    // and the wait would be over before it could be measured. The two advances add up to 101 ms,
    // just past the 100 ms mark.
    navigation->setViewControllers({timed}, false);
    main().drain();
    window->layoutIfNeeded();
    main().advance(0.09);
    EXPECT_TRUE(third->sections().value().empty());
    main().advance(0.011);
    ASSERT_EQ(third->sections().value().size(), 1u);
    EXPECT_EQ(third->sections().value()[0].items.front().text(), "하나은행");
    EXPECT_EQ(third->sections().value()[0].items.size(), 24u);
}

// The second key comes at 50 ms. At 100 ms only 50 have passed since it, so nothing is published
// yet; at 150 ms the wait is complete and exactly one list follows. A wait measured from the first
// key would already have fired at 100 ms.
TEST_F(SelectBankTest, KeysFiftyMillisecondsApartFilterOnceWithTheLastText) {
    EXPECT_EQ(tiles().size(), 24u);
    const auto before = sectionLists.size();
    driver.type("ㅅ");
    main().advance(0.05);
    driver.type("ㅎ");
    main().advance(0.05);
    EXPECT_EQ(sectionLists.size(), before);
    main().advance(0.05);
    ASSERT_EQ(sectionLists.size(), before + 1);
    settle();
    EXPECT_EQ(tiles(), (std::vector<std::string>{"신한은행", "수협은행", "신협"}));
    EXPECT_EQ(model->searchKeyword().value(), "ㅅㅎ");
    // The grid and the steps it feeds are written on the main queue only.
    EXPECT_EQ(offMain, 0);

    driver.clearText();
    // Matching is case-sensitive: the list has "SC제일은행", yet "sc" leaves the grid empty.
    driver.type("sc");
    settle();
    EXPECT_TRUE(tiles().empty());
}

TEST_F(SelectBankTest, APickSendsItsBankAndLeavesOnlyThatTileHighlighted) {
    tapTile("신한은행");
    ASSERT_NE(log.lastBankStep(), nullptr);
    EXPECT_EQ(log.lastBankStep()->kind(), BankAuthStep::Kind::inputAccountNumber);
    EXPECT_EQ(log.lastBankStep()->bank(), qev::K::Bank(qev::K::Bank::신한));
    EXPECT_EQ(countOn(), 1u);

    tapTile("국민은행");
    EXPECT_EQ(log.lastBankStep()->bank(), qev::K::Bank(qev::K::Bank::국민));
    EXPECT_EQ(countOn(), 1u);
    // 국민은행 is second in the unfiltered list, hence index 1. Together with the count of one, this
    // shows that the earlier highlight moved and was not added to.
    EXPECT_TRUE(highlights()[1]);
    EXPECT_EQ(log.steps.size(), 2u);

    // A tap on the highlighted tile only clears it.
    tapTile("국민은행");
    EXPECT_EQ(countOn(), 0u);
    EXPECT_EQ(log.steps.size(), 2u);
}

// A tap on a highlighted tile only clears it, so a highlight left from the first visit would
// swallow the second pick. Coming back must therefore find no tile highlighted.
TEST_F(SelectBankTest, TheBankPickedBeforeCanBePickedAgainAfterComingBack) {
    tapTile("신한은행");
    ASSERT_EQ(log.steps.size(), 1u);
    navigation->pushViewController(std::make_shared<ui::ViewController>(), true);
    settle();
    navigation->popViewController(true);
    settle();
    EXPECT_EQ(countOn(), 0u);

    tapTile("신한은행");
    ASSERT_EQ(log.steps.size(), 2u);
    EXPECT_EQ(log.lastBankStep()->bank(), qev::K::Bank(qev::K::Bank::신한));
}

// The tap falls 50 ms into the wait, while the grid still shows the unfiltered list. The refilter
// that follows leaves the 17 titles containing 은행 and must not send the pick a second time.
TEST_F(SelectBankTest, TilesThatStayAcrossARefilterStillPick) {
    driver.type("은행");
    main().advance(0.05);
    // A tap while the grid waits to re-filter picks the tile under the finger.
    tapTile("신한은행");
    settle();
    EXPECT_EQ(log.steps.size(), 1u);
    EXPECT_EQ(log.lastBankStep()->bank(), qev::K::Bank(qev::K::Bank::신한));
    EXPECT_EQ(tiles().size(), 17u);
}

// The verification flag chooses the alert's title. In each round the alert is first cancelled,
// which sends nothing, and then confirmed, which sends a single dismiss step.
TEST_F(SelectBankTest, TheCloseAlertAsksByVerificationStateAndItsCloseEndsTheJourney) {
    struct Case {
        bool verified;
        std::string title;
    };
    for (const auto& c : {Case{false, "휴대폰 인증을 종료하시겠습니까?"}, Case{true, "송금을 종료하시겠습니까?"}}) {
        SCOPED_TRACE(c.title);
        // Each round starts with an empty log, because the dismiss step of the one before would
        // break the check after cancelling.
        log.steps.clear();
        qev::UserManager::shared().rx().isAlreadyAuthenticated().accept(c.verified);

        driver.tap("qev.close");
        settle();
        EXPECT_NE(driver.findByText(c.title), nullptr);
        driver.tap("취소");
        settle();
        EXPECT_EQ(driver.findByText(c.title), nullptr);
        EXPECT_TRUE(log.steps.empty());

        driver.tap("qev.close");
        settle();
        driver.tap("닫기");
        settle();
        EXPECT_EQ(driver.findByText(c.title), nullptr);
        ASSERT_EQ(log.steps.size(), 1u);
        ASSERT_NE(log.lastBankStep(), nullptr);
        EXPECT_EQ(log.lastBankStep()->kind(), BankAuthStep::Kind::dismiss);
    }
}

// Only the placeholder is translated. The typed text, and with it the filtered grid, has to
// survive the change.
TEST_F(SelectBankTest, ALanguageChangeLocalisesThePlaceholderAndKeepsTheSearch) {
    driver.type("뱅크");
    settle();
    qev::Localize::setCurrentLanguage("en");
    settle();
    EXPECT_EQ(screen->textField()->placeholder(), "Search banks");
    EXPECT_EQ(screen->textField()->text(), "뱅크");
    EXPECT_EQ(tiles(), (std::vector<std::string>{"카카오뱅크", "토스뱅크", "케이뱅크"}));
}

// The screen sends two different root steps here; that both open the same language screen is
// decided later, when the flow adapts them.
TEST_F(SelectBankTest, TheBarButtonsAskForTheLanguageScreen) {
    driver.tap("qev.language");
    driver.tap("qev.customerService");
    EXPECT_EQ(log.names(), (std::vector<std::string>{"QEVStep.selectLanguage", "QEVStep.customerService"}));
}

TEST_F(SelectBankTest, APoppedGridIsFreed) {
    std::weak_ptr<SelectBankViewController> weakScreen = screen;
    std::weak_ptr<SelectBankViewModel> weakModel = model;
    auto cover = std::make_shared<ui::ViewController>();
    // Replacing the whole stack removes the grid without a pop. With the fixture's two references
    // and the log's subscriptions gone as well, anything still holding the screen or its model
    // would show up as a weak pointer that has not expired.
    navigation->setViewControllers({cover}, false);
    screen.reset();
    model.reset();
    log.bag = rx::DisposeBag();
    settle();
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakModel.expired());
}

}  // namespace bank14_select_test
