/*
 * Drives the OCR journey by mapping each OCRStep to a screen built with its view model and the
 * flow's services. Root steps for customer service, the parent screen and dismiss are adapted to
 * OCRStep first; navigateTo then picks the operation. The selection, picture-taking and check
 * screens all go through placeFirstScreen, so they stack on one flow root. The popup is instead
 * attached as a sheet to whichever screen is on top, and a parentScreen step takes it off again.
 */
#include "Manager/Navigation/Flow/OCRFlow.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/QEVFlow.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/OCR/Check/OcrCheckDriverViewController.h"
#include "ViewContrller/OCR/Check/OcrCheckJuminViewController.h"
#include "ViewContrller/OCR/Check/OcrForiegnViewController.h"
#include "ViewContrller/OCR/Check/OcrPassportFnViewController.h"
#include "ViewContrller/OCR/Check/OcrPassportKoViewController.h"
#include "ViewContrller/OCR/OcrFirstStepViewController.h"
#include "ViewContrller/OCR/OcrFnPopupViewController.h"
#include "ViewContrller/OCR/OcrTakePicAgViewController.h"
#include "ViewContrller/OCR/OcrTakePicViewController.h"

namespace qev {

// The root flow's arm of this journey.
flow::FlowContributors QEVFlow::navigationToOcrSelect() {
    return startFeatureFlow<OCRFlow, OCRStepper>(sharedServices<OCRServices>());
}

OCRFlow::OCRFlow(OCRServices services) : services_(services) {}

OCRFlow::~OCRFlow() {
    flow::logDeinit(this);
}

std::optional<flow::Step> OCRFlow::adaptRootStep(const QEVStep& step) const {
    switch (step.kind()) {
        case QEVStep::Kind::customerService:
            return OCRStep::customerService();
        case QEVStep::Kind::parentScreen:
            return OCRStep::parentScreen();
        case QEVStep::Kind::dismiss:
            return OCRStep::dismiss();
        default:
            // Other root steps keep their QEVStep type, and navigateTo answers them with no
            // contribution because as<OCRStep>() finds nothing.
            return std::nullopt;
    }
}

flow::FlowContributors OCRFlow::navigateTo(const flow::Step& step) {
    const auto* own = step.as<OCRStep>();
    if (!own) return flow::FlowContributors::none();
    switch (own->kind()) {
        case OCRStep::Kind::OcrTakeFirstRequired:
            // The type string travels from the step into the view model's constructor; this flow
            // neither checks nor changes it.
            return navigationToOcrFirstTake(own->type());
        case OCRStep::Kind::OcrTakeAgainRequired:
            return navigationToOcrTakeAgain(own->type());
        case OCRStep::Kind::customerService:
        case OCRStep::Kind::dismiss:
            return navigationToDismiss();
        case OCRStep::Kind::parentScreen:
            return navigationToParentScreen();
        case OCRStep::Kind::OcrSelectRequired:
            return navigationToOcrSelect();
        case OCRStep::Kind::OcrAnouncePopup:
            return navigationToOcrAncePopup();
        case OCRStep::Kind::OcrCheckJuminRequired:
            // The check steps differ only in the screen class given to the template, so another
            // kind of check needs a case here and a class that meets the template's needs.
            return navigationToOcrCheck<OcrCheckJuminViewController>();
        case OCRStep::Kind::OcrCheckDriverRequired:
            return navigationToOcrCheck<OcrCheckDriverViewController>();
        case OCRStep::Kind::OcrCheckForiegnRequired:
            return navigationToOcrCheck<OcrForiegnViewController>();
        case OCRStep::Kind::OcrCheckPassKoRequired:
            return navigationToOcrCheck<OcrPassportKoViewController>();
        case OCRStep::Kind::OcrCheckPassFnRequired:
            return navigationToOcrCheck<OcrPassportFnViewController>();
    }
    // A kind without a case above ends here and shows nothing.
    return flow::FlowContributors::none();
}

flow::FlowContributors OCRFlow::navigationToOcrSelect() {
    auto viewModel = std::make_shared<OcrFirstStepViewModel>();
    // On the first step this push fills the empty stack and the flow root is then queued for the
    // window. Later screens are pushed on top of it.
    return placeFirstScreen(flowScreen(OcrFirstStepViewController::instantiate(viewModel, services_)));
}

flow::FlowContributors OCRFlow::navigationToOcrFirstTake(const std::string& type) {
    auto viewModel = std::make_shared<OcrTakePicViewModel>(type);
    return placeFirstScreen(flowScreen(OcrTakePicViewController::instantiate(viewModel, services_)));
}

flow::FlowContributors OCRFlow::navigationToOcrTakeAgain(const std::string& type) {
    auto viewModel = std::make_shared<OcrTakePicAgViewModel>(type);
    return placeFirstScreen(flowScreen(OcrTakePicAgViewController::instantiate(viewModel, services_)));
}

// CheckScreen must name a ViewModelType that can be built without arguments and offer
// instantiate(viewModel, services). The body can stand below its use in navigateTo because the
// class declares the template and both are in the same source file.
template <class CheckScreen>
flow::FlowContributors OCRFlow::navigationToOcrCheck() {
    auto viewModel = std::make_shared<typename CheckScreen::ViewModelType>();
    return placeFirstScreen(flowScreen(CheckScreen::instantiate(viewModel, services_)));
}

flow::FlowContributors OCRFlow::navigationToOcrAncePopup() {
    auto viewModel = std::make_shared<OcrFnPopupViewModel>();
    // Attached on a later main-queue turn and without animation. If the top screen already holds a
    // popup of this class that is not leaving, that one stays and this one is not attached.
    return attachSheet(flowScreen(OcrForiegnPopupViewController::instantiate(viewModel, services_)), false);
}

flow::FlowContributors OCRFlow::navigationToDismiss() {
    // Serves customerService as well as dismiss, so both end the module through the base's
    // terminate.
    return restoreHostRoot();
}

}  // namespace qev
