#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "Util/Format/PhoneFormat.h"
#include "ViewContrller/PhoneAuth/InputPersonalInfoViewModel.h"
#include "ui/Constraint.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// The personal-data form. Four blocks in a scrolling background, name on
// top and phone number at the bottom, revealed one by one as the view
// model's step moves: the newest block comes in under the title and the
// others move down. A dim view covers the screen while the carrier sheet
// is open. The title follows the field being edited.
//
// The number fields keep digits only, whatever the keyboard or a paste
// delivers (full-width digits become ASCII), cut to 6 registration digits,
// 1 sex digit and 13 characters of phone text, the phone number regrouped
// as if typed. The view model hears each field's text as the field then
// shows it.
class InputPersonalInfoViewController final
    : public AutomaticallyKeyboardDissmissViewController,
      public ViewModelBased<InputPersonalInfoViewController, InputPersonalInfoViewModel>,
      public ViewControllerBased,
      public ThemeBackgroundProtocol<InputPersonalInfoViewController>,
      public NavigationButtonsProtocol<InputPersonalInfoViewController>,
      public TopProgressProtocol<InputPersonalInfoViewController>,
      public BackgroundScrollViewProtocol,
      public LeftTitleProtocol<InputPersonalInfoViewController>,
      public CustomerServiceCenterButtonProtocol<InputPersonalInfoViewController>,
      public BottomNextButtonProtocol<InputPersonalInfoViewController>,
      public BottomLogoProtocol {
public:
    using InputStep = InputPersonalInfoViewModel::InputStep;

    InputPersonalInfoViewController();
    ~InputPersonalInfoViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;

    const std::shared_ptr<ui::Constraint>& topConstraintOfNamefield() const { return _topConstraintOfNamefield; }
    const std::shared_ptr<ui::View>& backgroundDimView() const { return backgroundDimView_; }
    const std::shared_ptr<ui::View>& nameField() const { return nameField_; }
    const std::shared_ptr<ui::Label>& nameTitle() const { return nameTitle_; }
    const std::shared_ptr<LineInputTextField>& nameTextField() const { return nameTextField_; }
    const std::shared_ptr<ui::View>& RRNField() const { return RRNField_; }
    const std::shared_ptr<ui::Label>& RRNTitle() const { return RRNTitle_; }
    const std::shared_ptr<LineInputTextField>& RRNTextField() const { return RRNTextField_; }
    const std::shared_ptr<LineInputTextField>& sexNumberTextField() const { return sexNumberTextField_; }
    const std::shared_ptr<TitleLineTextField>& selectCarrierField() const { return selectCarrierField_; }
    const std::shared_ptr<ui::View>& phoneNumberField() const { return phoneNumberField_; }
    const std::shared_ptr<ui::Label>& phoneTitle() const { return phoneTitle_; }
    const std::shared_ptr<LineInputTextField>& phoneNumberTextField() const { return phoneNumberTextField_; }

    // The most characters each field keeps.
    static constexpr std::size_t phoneLimit = 13;
    static constexpr std::size_t rrnLimit = 6;
    static constexpr std::size_t sexLimit = 1;

    std::string className() const override { return "InputPersonalInfoViewController"; }

private:
    // The dim view, the carrier field's colours and the title (the first
    // part of bindAction), in InputPersonalInfoViewController+DimAndTitles.cpp.
    void bindDimAndTitles();
    void reveal(InputStep step);
    void localizeTexts();

    std::shared_ptr<ui::Constraint> _topConstraintOfNamefield;
    // Each block keeps clear of the title above while it shows: a title on
    // more lines than the Korean one moves the blocks down instead of
    // running into the first of them.
    std::vector<std::pair<std::shared_ptr<ui::View>, std::shared_ptr<ui::Constraint>>> belowTitle_;
    std::shared_ptr<ui::View> backgroundDimView_;
    std::shared_ptr<ui::View> nameField_;
    std::shared_ptr<ui::Label> nameTitle_;
    std::shared_ptr<LineInputTextField> nameTextField_;
    std::shared_ptr<ui::View> RRNField_;
    std::shared_ptr<ui::Label> RRNTitle_;
    std::shared_ptr<LineInputTextField> RRNTextField_;
    std::shared_ptr<LineInputTextField> sexNumberTextField_;
    std::shared_ptr<TitleLineTextField> selectCarrierField_;
    std::shared_ptr<ui::View> phoneNumberField_;
    std::shared_ptr<ui::Label> phoneTitle_;
    std::shared_ptr<LineInputTextField> phoneNumberTextField_;
    std::shared_ptr<PhoneFormat> phoneFormat_;
};

}  // namespace qev
