/*
 * Checks the base classes of reusable rows, cells and headers: their layout hooks run once and in
 * order, and prepareForReuse() swaps the dispose bag, which ends the subscriptions of the previous
 * item. A probe row records its hook calls and shows the text of a relay, so both effects can be
 * read from outside.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Base/RxCollectionViewCell.h"
#include "Component/Views/Base/RxTableViewCell.h"
#include "Component/Views/Base/RxTableViewHeaderFooterView.h"
#include "rx/BehaviorRelay.h"
#include "ui/ConstraintMaker.h"
#include "ui/Label.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comp5_base_cells_tests {

// A row whose hooks record their order and whose item is a relay it follows.
class Comp5ProbeCell : public qev::RxTableViewCell {
public:
    using qev::RxTableViewCell::RxTableViewCell;

    void addSubViews() override {
        qev::RxTableViewCell::addSubViews();
        calls.push_back("addSubViews");
        contentView()->addSubview(label);
    }
    // Must come after addSubViews: the edges are tied to the superview, which the label has only
    // once it is in the content view.
    void makeConstraints() override {
        qev::RxTableViewCell::makeConstraints();
        calls.push_back("makeConstraints");
        label->makeConstraints([](auto& make) { make.edges.equalToSuperview(); });
    }
    // The subscription holds a bare `this`, so it has to live in the cell's own bag. Subscribing
    // delivers the relay's current value, which sets the text at once.
    void setItem(const rx::BehaviorRelay<std::string>& relay) {
        relay.asObservable().subscribe([this](const std::string& text) { label->setText(text); }).disposed(disposeBag());
    }

    std::vector<std::string> calls;
    std::shared_ptr<ui::Label> label = ui::Label::make();
};

TEST(Comp5BaseCells, HooksRunOnceInOrderOnAFullyBuiltView) {
    auto cell = qev::makeReusable<Comp5ProbeCell>(ui::TableViewCellStyle::default_, "probe");
    cell->runLayoutHooks();
    // Exactly two entries: a further run of the hooks, by makeReusable or by the explicit call,
    // would show up as extra ones.
    EXPECT_EQ(cell->calls, (std::vector<std::string>{"addSubViews", "makeConstraints"}));
    EXPECT_EQ(cell->label->superview(), cell->contentView());
    EXPECT_EQ(cell->disposeBag().count(), 0u);
}

TEST(Comp5BaseCells, ReuseRenewsTheDisposeBag) {
    auto cell = qev::makeReusable<Comp5ProbeCell>(ui::TableViewCellStyle::default_, "probe");
    rx::BehaviorRelay<std::string> first("one");
    cell->setItem(first);
    EXPECT_EQ(cell->label->text(), "one");
    EXPECT_EQ(cell->disposeBag().count(), 1u);

    cell->prepareForReuse();
    EXPECT_EQ(cell->disposeBag().count(), 0u);
    first.accept("stale");
    // Nothing else is reset: the old text stays until the next item.
    EXPECT_EQ(cell->label->text(), "one");

    rx::BehaviorRelay<std::string> second("two");
    cell->setItem(second);
    // The old relay is still alive and sending, but its subscription went with the old bag, so it
    // cannot overwrite the new item's text.
    first.accept("stale again");
    EXPECT_EQ(cell->label->text(), "two");
}

TEST(Comp5BaseCells, RegistrationByClassRunsTheHooks) {
    auto table = ui::TableView::make();
    qev::registerCell<Comp5ProbeCell>(*table);
    auto cell = qev::dequeueReusableCell<Comp5ProbeCell>(*table, ui::IndexPath(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->calls.size(), 2u);
    // Identifiers are derived from the class, so a subclass must not share its base's, or the
    // table could hand out the wrong kind of row.
    EXPECT_NE(qev::reuseIdentifier<Comp5ProbeCell>(), qev::reuseIdentifier<qev::RxTableViewCell>());
}

TEST(Comp5BaseCells, CollectionCellAndHeaderRenewTheirBags) {
    auto item = qev::makeReusable<qev::RxCollectionViewCell>(gfx::Rect{});
    auto header = qev::makeReusable<qev::RxTableViewHeaderFooterView>(std::string("h"));
    rx::BehaviorRelay<int> relay(0);
    int seen = 0;
    relay.asObservable().subscribe([&](int v) { seen += v; }).disposed(item->disposeBag());
    relay.asObservable().subscribe([&](int v) { seen += v; }).disposed(header->disposeBag());
    relay.accept(1);
    // Each subscriber first gets 0, then 1, which makes 2. After reuse, a surviving subscription
    // would add 5 and give 7, or 12 with both.
    EXPECT_EQ(seen, 2);
    item->prepareForReuse();
    header->prepareForReuse();
    relay.accept(5);
    EXPECT_EQ(seen, 2);
}

}  // namespace comp5_base_cells_tests
