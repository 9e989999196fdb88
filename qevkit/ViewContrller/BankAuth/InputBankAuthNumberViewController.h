#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"
#include "Component/Views/TextField/LineInputTextField.h"
#include "ViewContrller/BankAuth/InputBankAuthNumberViewModel.h"
#include "kits/CountdownLabel.h"
#include "kits/TooltipView.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/View.h"

namespace qev {

// The deposit code: how the 1-won deposit carries the code (two numbered
// sentences, each with its key words in green, and a sample statement row),
// the bank with the masked account number, and the code field with its
// 180-second countdown. The field keeps ASCII digits only, at most three;
// when the count ends it can no longer be edited. Next is enabled from
// three digits and leads nowhere. A tip "3자리 숫자 입력" points at the
// sample code once, until a tap on the screen. Identifier: the code field
// `qev.bank.code`.
//
// The countdown's follow-up holds the screen weakly: a popped screen is
// freed and its count stops with it; a screen covered by another keeps
// counting.
class InputBankAuthNumberViewController final
    : public AutomaticallyKeyboardDissmissViewController,
      public ViewModelBased<InputBankAuthNumberViewController, InputBankAuthNumberViewModel>,
      public ViewControllerBased,
      public BackgroundScrollViewProtocol,
      public ThemeBackgroundProtocol<InputBankAuthNumberViewController>,
      public NavigationButtonsProtocol<InputBankAuthNumberViewController>,
      public TopProgressProtocol<InputBankAuthNumberViewController>,
      public LeftTitleProtocol<InputBankAuthNumberViewController>,
      public CustomerServiceCenterButtonProtocol<InputBankAuthNumberViewController>,
      public BottomNextButtonProtocol<InputBankAuthNumberViewController>,
      public BottomLogoProtocol {
public:
    static constexpr double countdownSeconds = 180;

    InputBankAuthNumberViewController();
    ~InputBankAuthNumberViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;

    const std::shared_ptr<ui::Label>& descriptonLabel() const { return descriptonLabel_; }
    const std::shared_ptr<ui::Label>& sendingTitleLabel() const { return sendingTitleLabel_; }
    const std::shared_ptr<ui::Label>& sendingDescriptionLabel() const { return sendingDescriptionLabel_; }
    // Built on first use.
    const std::shared_ptr<ui::View>& authExplainView();
    const std::shared_ptr<ui::Label>& depositorHeader() const { return depositorHeader_; }
    const std::shared_ptr<ui::Label>& amountHeader() const { return amountHeader_; }
    const std::shared_ptr<ui::Label>& ownerLabel() const { return ownerLabel_; }
    const std::shared_ptr<ui::StackView>& dotsStackView() const { return dotsStackView_; }
    const std::shared_ptr<ui::Label>& amountLabel() const { return amountLabel_; }
    const kits::TooltipPreferences& tipViewPreferences();
    // Built on first use.
    const std::shared_ptr<kits::TooltipView>& tipView();
    const std::shared_ptr<ui::Label>& inputAuthNumberTitleLabel() const { return inputAuthNumberTitleLabel_; }
    const std::shared_ptr<LineInputTextField>& authNumberTextField() const { return authNumberTextField_; }
    const std::shared_ptr<kits::CountdownLabel>& timerLabel() const { return _timerLabel; }
    const std::shared_ptr<ui::Label>& retryLabel() const { return _retryLabel; }
    const std::shared_ptr<ui::Label>& errorLabel() const { return _errorLabel; }

    // Counts 180 s down from now; at the end the code field is disabled.
    void startTimer();

    std::string className() const override { return "InputBankAuthNumberViewController"; }

private:
    // The texts in the current language, applied at first visibility and on
    // every change of language.
    void applyTexts();
    void showTip();

    std::shared_ptr<ui::Label> descriptonLabel_;
    std::shared_ptr<ui::Label> sendingTitleLabel_;
    std::shared_ptr<ui::Label> sendingDescriptionLabel_;
    std::shared_ptr<ui::View> authExplainView_;
    std::shared_ptr<ui::Label> depositorHeader_;
    std::shared_ptr<ui::Label> amountHeader_;
    std::shared_ptr<ui::Label> ownerLabel_;
    std::shared_ptr<ui::StackView> dotsStackView_;
    std::shared_ptr<ui::Label> amountLabel_;
    std::optional<kits::TooltipPreferences> tipViewPreferences_;
    std::shared_ptr<kits::TooltipView> tipView_;
    std::shared_ptr<ui::Label> inputAuthNumberTitleLabel_;
    std::shared_ptr<LineInputTextField> authNumberTextField_;
    std::shared_ptr<kits::CountdownLabel> _timerLabel;
    std::shared_ptr<ui::Label> _retryLabel;
    std::shared_ptr<ui::Label> _errorLabel;
};

}  // namespace qev
