#pragma once

#include <memory>
#include <string>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"
#include "Component/Views/TextField/LineInputTextField.h"
#include "ViewContrller/BankAuth/InputAccountNumberViewModel.h"
#include "kits/TooltipView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// The account number of the picked bank, typed on a number pad. The field
// keeps ASCII digits only, at most BankAuthInput::maxAccountNumberDigits;
// Next is enabled while it is not empty. The info icon shows a tip (only
// the sender's own account can be verified), which a tap anywhere else
// hides, the field taking the focus too, and a change of language rebuilds
// in the new language.
// Identifiers: the field `qev.bank.account`, the icon `qev.bank.info`.
class InputAccountNumberViewController final
    : public AutomaticallyKeyboardDissmissViewController,
      public ViewModelBased<InputAccountNumberViewController, InputAccountNumberViewModel>,
      public ViewControllerBased,
      public ThemeBackgroundProtocol<InputAccountNumberViewController>,
      public NavigationButtonsProtocol<InputAccountNumberViewController>,
      public TopProgressProtocol<InputAccountNumberViewController>,
      public LeftTitleProtocol<InputAccountNumberViewController>,
      public CustomerServiceCenterButtonProtocol<InputAccountNumberViewController>,
      public BottomNextButtonProtocol<InputAccountNumberViewController> {
public:
    InputAccountNumberViewController();
    ~InputAccountNumberViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;
    void viewDidLayoutSubviews() override;

    const std::shared_ptr<ui::View>& accountNumberField() const { return accountNumberField_; }
    const std::shared_ptr<ui::Label>& accountTitle() const { return accountTitle_; }
    const std::shared_ptr<ui::ImageView>& infoImageView() const { return infoImageView_; }
    const std::shared_ptr<ui::View>& hiddenViewForTipArrow() const { return hiddenViewForTipArrow_; }
    // Replaced on every language value; the icon and the screen show and
    // hide the latest one.
    const std::shared_ptr<kits::TooltipView>& tipView() const { return tipView_; }
    const std::shared_ptr<LineInputTextField>& accountNumberTextField() const { return accountNumberTextField_; }

    std::string className() const override { return "InputAccountNumberViewController"; }

private:
    // The tip in the current language, at the anchor again when it shows.
    void renewTip(const std::string& languageCode);

    std::shared_ptr<ui::View> accountNumberField_;
    std::shared_ptr<ui::Label> accountTitle_;
    std::shared_ptr<ui::ImageView> infoImageView_;
    std::shared_ptr<ui::View> hiddenViewForTipArrow_;
    std::shared_ptr<kits::TooltipView> tipView_;
    std::shared_ptr<LineInputTextField> accountNumberTextField_;
};

}  // namespace qev
