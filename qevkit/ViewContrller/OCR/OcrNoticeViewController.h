/*
 * Joins the tip panel and the camera to the common screen frame, once for both notice screens. The
 * constructor builds the panel, addSubviews attaches it, makeConstraints hangs it below the large
 * title, and bindAction makes Next open the camera. Each override runs the base step first, and
 * the title label and Next button must exist by the time they are used here. Screen has to be the
 * concrete class that derives from this template, because bindAction casts to it.
 */
#pragma once

#include <memory>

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
#include "Component/Views/Button/RoundButtonRx.h"
#include "ViewContrller/OCR/OcrNoticeParts.h"
#include "ViewContrller/OCR/OcrNoticeViewModel.h"
#include "ui/ButtonRx.h"

namespace qev {

// The frame of the two photo-tip screens (plain screens, no scrolling):
// progress, large title, customer-service button, logo strip, Next button,
// the close and "Layer_1_2" bar buttons, and the tip panel in the screen
// view. Every Next tap presents a new camera for the view model's
// document; the shot stays in the view model.
template <class Screen, class ViewModelT>
class OcrNoticeViewController : public AutomaticallyKeyboardDissmissViewController,
                                public ViewModelBased<Screen, ViewModelT>,
                                public ViewControllerBased,
                                public ThemeBackgroundProtocol<Screen>,
                                public NavigationButtonsProtocol<Screen>,
                                public TopProgressProtocol<Screen>,
                                public LeftTitleProtocol<Screen>,
                                public CustomerServiceCenterButtonProtocol<Screen>,
                                public BottomNextButtonProtocol<Screen>,
                                public BottomLogoProtocol {
public:
    const OcrNoticePanel& panel() const { return panel_; }

    void addSubviews() override {
        AutomaticallyKeyboardDissmissViewController::addSubviews();
        panel_.addTo(view());
    }

    void makeConstraints() override {
        AutomaticallyKeyboardDissmissViewController::makeConstraints();
        // The panel's top is tied to this label, so the label must have been created before this
        // step.
        unwrap(this->_titleLabel);
        panel_.constrain(view(), this->_titleLabel);
    }

    void bindData() override { AutomaticallyKeyboardDissmissViewController::bindData(); }

    void bindAction() override {
        AutomaticallyKeyboardDissmissViewController::bindAction();
        // shared_from_this needs a shared_ptr that already owns the screen, so this cannot run
        // from a constructor. The static cast is unchecked and relies on Screen being the object's
        // real type.
        std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
        // The subscription sits in the screen's own bag; capturing the screen strongly would make
        // a cycle and keep it alive.
        disposeBag().insert(unwrap(this->_nextButton).rx().tap().subscribe([weak](const std::monostate&) {
            if (auto self = weak.lock()) openOcrCamera(self, self->viewModel());
        }));
    }

protected:
    // The flag decides whether the panel gets its fourth tip, and it is fixed for the life of the
    // screen.
    explicit OcrNoticeViewController(bool withCameraPermissionTip)
        : panel_(OcrNoticePanel::make(withCameraPermissionTip)) {}

private:
    OcrNoticePanel panel_;
};

}  // namespace qev
