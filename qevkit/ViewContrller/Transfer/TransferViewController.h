#pragma once

#include <memory>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/Views/Button/RoundButton.h"
#include "ViewContrller/Transfer/AccountView.h"
#include "ViewContrller/Transfer/TransferViewModel.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// The remittance home screen: inside a scrolling background, the title,
// the guide button, the section for sending from the user's own account
// (an account card with its transfer button, the account-change button),
// the section for sending by virtual account (a card with its transfer
// button and a hidden "being prepared" overlay), the remittance
// information card (captions only) and the notes, which stay in Korean.
// The bar holds the close and language buttons.
//
// Only the guide, close and language buttons lead anywhere; the transfer
// and account-change buttons feed view-model relays that nothing reads.
class TransferViewController final : public AutomaticallyKeyboardDissmissViewController,
                                     public ViewModelBased<TransferViewController, TransferViewModel>,
                                     public ViewControllerBased,
                                     public ThemeBackgroundProtocol<TransferViewController>,
                                     public NavigationButtonsProtocol<TransferViewController>,
                                     public BackgroundScrollViewProtocol,
                                     public LeftTitleProtocol<TransferViewController> {
public:
    TransferViewController();
    ~TransferViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindAction() override;
    void bindData() override;

    const std::shared_ptr<RoundButton>& guideButton() const { return guideButton_; }
    const std::shared_ptr<AccountView>& accountView() const { return accountView_; }
    const std::shared_ptr<AccountView>& virtualAccountView() const { return virtualAccountView_; }
    const std::shared_ptr<RoundButton>& transferFromAccountButton() const { return transferFromAccountButton_; }
    const std::shared_ptr<RoundButton>& transferFromVirtualAccountButton() const {
        return transferFromVirtualAccountButton_;
    }
    const std::shared_ptr<RoundButton>& changeAccountButton() const { return changeAccountButton_; }
    // Built on first read, then kept.
    const std::shared_ptr<ui::View>& virtualAccountReadyView();
    const std::shared_ptr<ui::View>& transferInfoView();
    const std::shared_ptr<ui::Label>& bottomDescription() const { return bottomDescription_; }

    std::string className() const override { return "TransferViewController"; }

private:
    // Looks the texts of the buttons and section labels up again.
    void updateTexts();

    std::shared_ptr<RoundButton> guideButton_;
    std::shared_ptr<ui::Label> myAccountTitleLabel_;
    std::shared_ptr<ui::Label> myAccountDescriptonLabel_;
    std::shared_ptr<AccountView> accountView_;
    std::shared_ptr<RoundButton> transferFromAccountButton_;
    std::shared_ptr<RoundButton> changeAccountButton_;
    std::shared_ptr<ui::Label> virtualAccountTitleLabel_;
    std::shared_ptr<ui::Label> virtualAccountDescriptonLabel_;
    std::shared_ptr<AccountView> virtualAccountView_;
    std::shared_ptr<RoundButton> transferFromVirtualAccountButton_;
    std::shared_ptr<ui::View> virtualAccountReadyView_;
    std::shared_ptr<ui::View> transferInfoView_;
    std::shared_ptr<ui::Label> bottomDescription_;
};

}  // namespace qev
