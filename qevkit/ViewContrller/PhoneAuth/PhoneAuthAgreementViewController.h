#pragma once

#include <memory>
#include <vector>

#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/SmallLeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/Views/Button/LabelCheckButton.h"
#include "ViewContrller/PhoneAuth/PhoneAuthAgreementViewModel.h"
#include "ui/View.h"

namespace qev {

// The consent sheet: a title, the all-agree row, a panel with one row per
// agreement (each with an arrow to its documents) and Confirm, enabled
// while every essential agreement is ticked.
//
// The all-agree row ticks every row; unticking it unticks every row only
// while all rows agree, so the untick that a single row's change causes
// leaves the other rows alone.
class PhoneAuthAgreementViewController final
    : public BottomSheetWithDragBarViewController,
      public ViewModelBased<PhoneAuthAgreementViewController, PhoneAuthAgreementViewModel>,
      public ViewControllerBased,
      public ThemeBackgroundProtocol<PhoneAuthAgreementViewController>,
      public NavigationCloseButtonProtocol<PhoneAuthAgreementViewController>,
      public SmallLeftTitleProtocol<PhoneAuthAgreementViewController>,
      public BottomNextButtonProtocol<PhoneAuthAgreementViewController> {
public:
    PhoneAuthAgreementViewController();
    ~PhoneAuthAgreementViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;

    const std::shared_ptr<LabelCheckButton>& allAgreementCheckButton() const { return _allAgreementCheckButton; }
    const std::shared_ptr<ui::View>& agreementButtonsBackgroundView() const { return _agreementButtonsBackgroundView; }
    const std::vector<std::shared_ptr<LabelCheckButton>>& agreementCheckButtons() const {
        return _agreementCheckButtons;
    }

    std::string className() const override { return "PhoneAuthAgreementViewController"; }

private:
    void bindRow(const std::shared_ptr<LabelCheckButton>& row);

    std::shared_ptr<LabelCheckButton> _allAgreementCheckButton;
    std::shared_ptr<ui::View> _agreementButtonsBackgroundView;
    std::vector<std::shared_ptr<LabelCheckButton>> _agreementCheckButtons;
};

}  // namespace qev
