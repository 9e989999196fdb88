#pragma once

#include <memory>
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
#include "Component/Views/TextField/TitleLineTextField.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/CDD/CddAdditionalInfoViewModel.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// The additional-information form: the romanised surname and given name,
// a green notice (question-mark icon and text) that opens the name guide,
// the selection fields "국적" (opens the nationality sheet), "직업" (no tap:
// the job sheet follows the nationality) and "주소" (opens the address
// search), and a free detail field. Texts are literals; the fields take
// any text. It shows no choice made in the sheets, and Next "저장 후
// 다음단계" stays disabled. A sheet and the keyboard never show together:
// a field taking the focus closes the open sheets, and a sheet opening
// ends the editing.
//
// Identifiers: qev.cdd.surname, qev.cdd.givenName, qev.cdd.notice,
// qev.cdd.nation, qev.cdd.job, qev.cdd.address, qev.cdd.detail.
class CddAdditionalInfoViewController final
    : public AutomaticallyKeyboardDissmissViewController,
      public ViewModelBased<CddAdditionalInfoViewController, CddAdditionalInfoViewModel>,
      public ViewControllerBased,
      public ThemeBackgroundProtocol<CddAdditionalInfoViewController>,
      public NavigationButtonsProtocol<CddAdditionalInfoViewController>,
      public BackgroundScrollViewProtocol,
      public TopProgressProtocol<CddAdditionalInfoViewController>,
      public LeftTitleProtocol<CddAdditionalInfoViewController>,
      public CustomerServiceCenterButtonProtocol<CddAdditionalInfoViewController>,
      public BottomLogoProtocol,
      public BottomNextButtonProtocol<CddAdditionalInfoViewController> {
public:
    CddAdditionalInfoViewController();
    ~CddAdditionalInfoViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindAction() override;

    const std::shared_ptr<ui::View>& nameField() const { return nameField_; }
    const std::shared_ptr<ui::Label>& enSurTitle() const { return enSurTitle_; }
    const std::shared_ptr<LineInputTextField>& enSurTextField() const { return enSurTextField_; }
    const std::shared_ptr<ui::Label>& enNameTitle() const { return enNameTitle_; }
    const std::shared_ptr<LineInputTextField>& enNameTextField() const { return enNameTextField_; }
    const std::shared_ptr<ui::Label>& noticeTitle() const { return noticeTitle_; }
    const std::shared_ptr<TitleLineTextField>& selectNationField() const { return selectNationField_; }
    const std::shared_ptr<TitleLineTextField>& selectJobField() const { return selectJobField_; }
    const std::shared_ptr<TitleLineTextField>& selectAddrField() const { return selectAddrField_; }
    const std::shared_ptr<LineInputTextField>& addr2TextField() const { return addr2TextField_; }

    std::string className() const override { return "CddAdditionalInfoViewController"; }

    // A new screen holding a new view model, made in this screen's own source
    // so that the flow placing it does not compile the view model again.
    static FlowScreen makeScreen(CDDServices services);

private:
    void bindSheetsAndKeyboard();

    std::shared_ptr<ui::View> nameField_;
    std::shared_ptr<ui::Label> enSurTitle_;
    std::shared_ptr<LineInputTextField> enSurTextField_;
    std::shared_ptr<ui::Label> enNameTitle_;
    std::shared_ptr<LineInputTextField> enNameTextField_;
    std::shared_ptr<ui::Label> noticeTitle_;
    std::shared_ptr<TitleLineTextField> selectNationField_;
    std::shared_ptr<TitleLineTextField> selectJobField_;
    std::shared_ptr<TitleLineTextField> selectAddrField_;
    std::shared_ptr<LineInputTextField> addr2TextField_;
};

}  // namespace qev
