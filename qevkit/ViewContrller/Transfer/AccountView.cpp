/*
 * Builds the card for one bank account and fills it from an optional account. The constructor only
 * creates and styles the views; make() then calls layOut() to attach and place them once the card
 * is owned by a shared_ptr. Later, setItem() rewrites icon, title and number together, so nothing
 * of an earlier account stays behind.
 */
#include "ViewContrller/Transfer/AccountView.h"

#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "foundation/Text.h"
#include "ui/ConstraintMaker.h"

namespace qev {

AccountView::AccountView()
    : iconImageView_(std::make_shared<ui::ImageView>()),
      bankTitleLabel_(ui::Label::make()),
      accountNumberLabel_(ui::Label::make()) {
    bankTitleLabel_->setFont(UIFont::R2_15());
    bankTitleLabel_->setTextColor(dynamicThemeColor<UIColor::text::middleTitle>());
    accountNumberLabel_->setFont(UIFont::R2_15());
    accountNumberLabel_->setTextColor(UIColor::sub::four());
}

std::shared_ptr<AccountView> AccountView::make() {
    auto card = std::make_shared<AccountView>();
    card->layOut();
    return card;
}

void AccountView::layOut() {
    addSubview(iconImageView_);
    addSubview(bankTitleLabel_);
    addSubview(accountNumberLabel_);
    iconImageView_->makeConstraints([](ui::ConstraintMaker& make) {
        make.left.top.equalToSuperview();
        make.width.height.equalTo(38);
    });
    bankTitleLabel_->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        // The icon is 38 wide, so 49 leaves a gap of 11 before both labels.
        make.left.equalToSuperview().offset(49);
    });
    accountNumberLabel_->makeConstraints([](ui::ConstraintMaker& make) {
        make.bottom.equalToSuperview();
        make.left.equalToSuperview().offset(49);
    });
}

AccountView::~AccountView() = default;

std::string AccountView::maskedAccountNumber(const std::string& number) {
    const std::size_t count = foundation::Text::characterCount(number);
    // Counted in characters, like the substring below: "12345678" gives count 8 and from 4, so
    // "5678" follows the mask, while "123" gives from 0. Testing before subtracting matters
    // because an unsigned 3 - 4 would wrap to a huge number.
    const std::size_t from = count > 4 ? count - 4 : 0;
    return "***************" + foundation::Text::substring(number, from, count).value_or(number);
}

void AccountView::setItem(std::optional<Account> item) {
    item_ = std::move(item);
    iconImageView_->setImage(item_ ? item_->bank.icon() : std::nullopt);
    bankTitleLabel_->setText(item_ ? std::optional<std::string>(item_->bank.title()) : std::nullopt);
    accountNumberLabel_->setText(maskedAccountNumber(item_ ? item_->accountNumber : std::string()));
}

}  // namespace qev
