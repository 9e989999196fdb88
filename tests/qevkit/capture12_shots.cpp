// The capture journey through the test driver after the choice: the road
// back from a shot, customer service, the serial-number sheet, and pictures
// of the screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/OCRStep.h"
#include "ViewContrller/OCR/OcrFirstStepViewController.h"
#include "ViewContrller/OCR/OcrFirstStepViewModel.h"
#include "ViewContrller/OCR/OcrFnPopupViewController.h"
#include "ViewContrller/OCR/OcrFnPopupViewModel.h"
#include "ViewContrller/OCR/OcrTakePicAgViewController.h"
#include "ViewContrller/OCR/OcrTakePicViewController.h"
#include "capture12_support.h"
#include "ui/Screen.h"
namespace capture12_shots_tests {

using capture12test::CaptureJourneyTest;

// The road of one capture ends on the notice, the two texts kept in its
// view model; the log hears their sizes, never their Base64.
TEST_F(CaptureJourneyTest, AShotLeavesItsResultsInTheNoticeAndNothingInTheLog) {
    // With 600 x 1300 the card covers x 121 to 479 and y 326 to 974. The device is shared between
    // tests, so the picture is set here, after SetUp has reset it.
    device()->setImage(capture12test::deskWithCard(600, 1300));
    startCapture();
    driver.tap("qev.ocr.driver");
    settle();
    auto notice = top<qev::OcrTakePicViewController>();
    ASSERT_TRUE(notice);
    std::vector<flow::Step> emitted;
    // Subscribed before Next is tapped, so a step sent at any point from the camera's opening to
    // its closing would land in the list.
    auto subscription =
        notice->viewModel()->steps().asObservable().subscribe([&](const flow::Step& step) { emitted.push_back(step); });
    EXPECT_TRUE(notice->_nextButton->isEnabled());
    driver.tap("qev.next");
    // A plain settle would not be enough here: the session queue's work has to finish and hand its
    // results back before the camera can be checked or used.
    settleCamera();
    ASSERT_TRUE(shownCamera());
    driver.tap("qev.camera.shutter");
    settleCamera();
    EXPECT_FALSE(shownCamera());
    // The same notice object must be on top, not a fresh one, because its view model is what holds
    // the capture.
    EXPECT_EQ(top<qev::OcrTakePicViewController>(), notice);
    const auto& captured = notice->viewModel()->captured().value();
    ASSERT_TRUE(captured);
    EXPECT_FALSE(captured->image.empty());
    // Decoding the shrunken picture proves that the recorded size describes the real pixels, not
    // just the size that was asked for.
    EXPECT_EQ(capture12test::decodeBase64JPEG(captured->resizeImage).pixelWidth(),
              int(captured->resizeImageSize.width));
    // Both sides are cut to whole numbers, so the expected log text reads like "image: 600 x
    // 1300", without decimals.
    const std::string sizes =
        std::to_string(int(captured->imageSize.width)) + " x " + std::to_string(int(captured->imageSize.height));
    EXPECT_TRUE(logged("image: " + sizes));
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("/9j/"), std::string::npos) << "a JPEG's Base64 in the log";
        // Relies on the image being non-empty, as expected above: an empty needle is found at
        // position 0 of any line and would fail here.
        EXPECT_EQ(line.find(captured->image.substr(0, 64)), std::string::npos);
    }
    EXPECT_TRUE(emitted.empty()) << "no step follows a shot";
    subscription.dispose();
}

TEST_F(CaptureJourneyTest, BarAndCloseButtonsDoNothingCustomerServiceEndsTheJourney) {
    startCapture();
    driver.tap("qev.ocr.jumin");
    settle();
    auto notice = top<qev::OcrTakePicViewController>();
    driver.tap("qev.language");
    settle();
    driver.tap("qev.close");
    settle();
    EXPECT_EQ(top<qev::OcrTakePicViewController>(), notice);
    // Two screens, the choice and the notice: neither tap pushed or popped one.
    EXPECT_EQ(journey()->viewControllers().size(), 2u);
    driver.tap("qev.customerService");
    settle();
    EXPECT_EQ(windowRoot(), hostRoot);
    // The test's own pointer would keep the notice alive, and whatever the notice holds with it,
    // so it is let go before the flow's end is looked for in the log.
    notice.reset();
    settle();
    EXPECT_EQ(count("OCRFlow: deinit"), 1u);
}

TEST_F(CaptureJourneyTest, SerialNumberSheetFitsTheScreenAtTheSameHeightEveryTime) {
    startCapture();
    auto choice = top<qev::OcrFirstStepViewController>();
    // The step goes straight into the choice's view model, so this covers the flow's answer to it
    // and not the control that normally sends it.
    choice->requireViewModel().steps().accept(qev::OCRStep::OcrAnouncePopup());
    settle();
    auto found = sheets<qev::OcrForiegnPopupViewController>();
    ASSERT_EQ(found.size(), 1u);
    auto sheet = found.front();
    EXPECT_TRUE(driver.findByText("일련번호 입력방법"));
    EXPECT_TRUE(driver.findByText("외국인등록증, 영주증, 거소확인증\n뒷면의 일련번호를 적어주세요"));
    const double screenHeight = ui::Screen::main().bounds().size.height;
    const double height = sheet->bottomSheetControllerPreferredSize().height;
    EXPECT_LT(height, screenHeight);
    // At 316 wide and centred on 195, the picture runs from x 37 to 353.
    EXPECT_EQ(frameInWindow(*sheet->anouncePic()).size.width, 316);
    EXPECT_NEAR(frameInWindow(*sheet->anouncePic()).midX(), 195, 1e-9) << "centred";
    // The button, resting on the sheet's bottom edge, is not content: the
    // height is the text's bottom, the home-indicator inset and the Next
    // button's allowance, whatever height the sheet has now.
    EXPECT_DOUBLE_EQ(height, sheet->anounceMain()->frame().maxY() + 34 + 90);
    const auto button = frameInWindow(*sheet->acceptBtn());
    EXPECT_LE(button.maxY(), screenHeight) << "the button is on screen";

    driver.tap("qev.ocr.accept");
    settle();
    EXPECT_EQ(sheets<qev::OcrForiegnPopupViewController>().size(), 1u) << "확인 does nothing";
    shoot("capture12", "serial-sheet");
    driver.tap("qev.sheetClose");
    settle();
    EXPECT_TRUE(sheets<qev::OcrForiegnPopupViewController>().empty());
    // The sheet lay over the choice without replacing it, so closing it uncovers the same object.
    EXPECT_EQ(top<qev::OcrFirstStepViewController>(), choice);
}

TEST_F(CaptureJourneyTest, Renders) {
    device()->setImage(capture12test::deskWithCard(600, 1300));
    startCapture();
    shoot("capture12", "choice");
    driver.tap("qev.ocr.foriegn");
    settle();
    shoot("capture12", "notice");
    driver.tap("qev.next");
    settleCamera();
    shoot("capture12", "camera");
    driver.tap("qev.camera.close");
    settleCamera();
    // The camera was closed without a shot, which leaves the notice on top; going back reaches the
    // choice, where the next button to tap lives.
    driver.tapBack();
    settle();
    driver.tap("qev.ocr.pass_f");
    settle();
    shoot("capture12", "retake-notice");
    // This entry leads to a different notice class from the one the other entries open.
    EXPECT_TRUE(top<qev::OcrTakePicAgViewController>());
}
}  // namespace capture12_shots_tests
