#pragma once

#include <memory>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "ViewContrller/Setting/MainSettingViewModel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// The settings screen: a title and a description, then, between thick
// separators, the my-information section (name and phone number with a
// pencil each) and the security section (passcode change and
// identification, each with an arrow), a green note about expired
// identity cards and the bottom logo strip. The close and language buttons
// sit in the bar.
//
// A pencil or the passcode arrow shows the dim view over the screen (the
// bar stays above it) and asks for the verify-now-or-later sheet; a tap on
// the dim view, or the flow taking the sheet away, hides it.
//
// Identifiers: qev.setting.namePencil, qev.setting.phonePencil,
// qev.setting.passcodeArrow, qev.setting.identificationArrow, qev.dim.
class MainSettingViewController final : public AutomaticallyKeyboardDissmissViewController,
                                        public ViewModelBased<MainSettingViewController, MainSettingViewModel>,
                                        public ViewControllerBased,
                                        public ThemeBackgroundProtocol<MainSettingViewController>,
                                        public NavigationButtonsProtocol<MainSettingViewController>,
                                        public BackgroundScrollViewProtocol,
                                        public LeftTitleProtocol<MainSettingViewController>,
                                        public BottomLogoProtocol {
public:
    MainSettingViewController();
    ~MainSettingViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;

    const std::shared_ptr<ui::Label>& descriptonLabel() const { return descriptonLabel_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& phoneNumberLabel() const { return phoneNumberLabel_; }
    const std::shared_ptr<ui::ImageView>& namePencilImageView() const { return namePencilImageView_; }
    const std::shared_ptr<ui::ImageView>& phonePencilImageView() const { return phonePencilImageView_; }
    const std::shared_ptr<ui::ImageView>& passcodeArrowImageView() const { return passcodeArrowImageView_; }
    const std::shared_ptr<ui::ImageView>& identificationArrowImageView() const { return identificationArrowImageView_; }
    const std::shared_ptr<ui::Label>& bottomDescriptionLabel() const { return bottomDescriptionLabel_; }
    const std::shared_ptr<ui::View>& backgroundDimView() const { return backgroundDimView_; }
    // Built on first read, then kept.
    const std::shared_ptr<ui::View>& myInfoView();
    const std::shared_ptr<ui::View>& securityView();

    std::string className() const override { return "MainSettingViewController"; }

private:
    std::shared_ptr<ui::Label> descriptonLabel_;
    std::shared_ptr<ui::View> myInfoSeperationBar_;
    std::shared_ptr<ui::View> myInfoView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> phoneNumberLabel_;
    std::shared_ptr<ui::ImageView> namePencilImageView_;
    std::shared_ptr<ui::ImageView> phonePencilImageView_;
    std::shared_ptr<ui::View> securitySeperationBar_;
    std::shared_ptr<ui::View> securityView_;
    std::shared_ptr<ui::ImageView> passcodeArrowImageView_;
    std::shared_ptr<ui::ImageView> identificationArrowImageView_;
    std::shared_ptr<ui::Label> bottomDescriptionLabel_;
    std::shared_ptr<ui::View> backgroundDimView_;
};

}  // namespace qev
