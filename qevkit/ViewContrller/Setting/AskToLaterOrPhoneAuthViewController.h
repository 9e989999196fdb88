#pragma once

#include <memory>

#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/Protocol/SmallLeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/Views/Button/RoundButton.h"
#include "ViewContrller/Setting/AskToLaterOrPhoneAuthViewModel.h"
#include "ui/Label.h"
#include "ui/StackView.h"

namespace qev {

// The sheet that says phone verification is needed before a change: its
// mode's two-line title and two buttons side by side, "다음에 하기" (black)
// and "인증하기" (green). The buttons only tell the flow; the sheet never
// removes itself. Its background follows the theme; its texts do not
// follow later language changes.
class AskToLaterOrPhoneAuthViewController final
    : public BottomSheetWithDragBarViewController,
      public ViewModelBased<AskToLaterOrPhoneAuthViewController, AskToLaterOrPhoneAuthViewModel>,
      public ViewControllerBased,
      public ThemeBackgroundProtocol<AskToLaterOrPhoneAuthViewController>,
      public SmallLeftTitleProtocol<AskToLaterOrPhoneAuthViewController> {
public:
    AskToLaterOrPhoneAuthViewController();
    ~AskToLaterOrPhoneAuthViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindAction() override;

    const std::shared_ptr<ui::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<ui::StackView>& bottomStackView() const { return bottomStackView_; }
    const std::shared_ptr<RoundButton>& laterButton() const { return laterButton_; }
    const std::shared_ptr<RoundButton>& phoneAuthButton() const { return phoneAuthButton_; }

    std::string className() const override { return "AskToLaterOrPhoneAuthViewController"; }

private:
    std::shared_ptr<ui::StackView> bottomStackView_;
    std::shared_ptr<RoundButton> laterButton_;
    std::shared_ptr<RoundButton> phoneAuthButton_;
};

}  // namespace qev
