#pragma once

#include <memory>
#include <optional>

#include "ViewContrller/Transfer/Account.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// One account on the remittance home screen: the bank's icon, its title
// and the account number masked to its last four characters. Empty until
// an account is set; an account set and then cleared shows only the mask.
class AccountView : public ui::View {
public:
    AccountView();
    ~AccountView() override;

    // A new card with its three views in place (views take subviews only
    // once they are held by a shared_ptr).
    static std::shared_ptr<AccountView> make();

    const std::optional<Account>& item() const { return item_; }
    void setItem(std::optional<Account> item);

    // "***************" followed by the last four characters of `number`
    // (the whole number when it is shorter).
    static std::string maskedAccountNumber(const std::string& number);

    const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<ui::Label>& bankTitleLabel() const { return bankTitleLabel_; }
    const std::shared_ptr<ui::Label>& accountNumberLabel() const { return accountNumberLabel_; }

    std::string className() const override { return "AccountView"; }

private:
    void layOut();

    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<ui::Label> bankTitleLabel_;
    std::shared_ptr<ui::Label> accountNumberLabel_;
    std::optional<Account> item_;
};

}  // namespace qev
