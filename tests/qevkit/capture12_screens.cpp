// The capture journey through the test driver: the document choice and
// its steps, the two photo-tip screens and the camera they open (the road
// back from a shot, customer service, the serial-number sheet and the
// pictures: capture12_shots.cpp).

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

namespace capture12_screens_tests {

using capture12test::CaptureJourneyTest;

TEST_F(CaptureJourneyTest, ChoiceShowsFiveCardsInKoreanWhateverTheLanguage) {
    // The language is changed before the journey starts, so the Korean texts found below show that
    // these cards do not follow the setting.
    qev::Localize::setCurrentLanguage("zh-Hans");
    startCapture();
    auto choice = top<qev::OcrFirstStepViewController>();
    ASSERT_TRUE(choice);
    for (const char* text : {"주민등록증", "운전면허증", "외국인등록증", "대한민국 여권", "해외 여권",
                             "국내 운전면허증만 가능해요", "안전한 해외 결제를 위한 절차입니다."}) {
        EXPECT_TRUE(driver.findByText(text)) << text;
    }
    EXPECT_FLOAT_EQ(choice->requireViewModel().progress().value(), 0.5f);
    EXPECT_EQ(choice->requireViewModel().relayTitle().value(), "신분증을\n선택해 주세요");
    EXPECT_FALSE(driver.findById("qev.next")) << "no Next button";
    // Cards 100 high, 10 apart, 14 inside the screen.
    const auto first = frameInWindow(*choice->cards()[0].select);
    const auto second = frameInWindow(*choice->cards()[1].select);
    // The width is the 390 screen less 14 on both sides, 362; the next card starts 100 + 10 = 110
    // further down.
    EXPECT_EQ(first.size, (gfx::Size{362, 100}));
    EXPECT_EQ(first.origin.x, 14);
    EXPECT_EQ(second.origin.y - first.origin.y, 110);
    // The title starts 185 inside its card, which is 14 + 185 = 199 from the window's edge.
    EXPECT_EQ(frameInWindow(*choice->cards()[0].title).origin.x - first.origin.x, 185);
}

// One card and what it should lead to: the identifier to tap, the key handed to the notice,
// whether the notice is the retake variant, and the camera type derived from the key.
struct CardCase {
    const char* card;
    const char* type;
    bool again;
    int cameraType;
};

class CaptureCardTest : public CaptureJourneyTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CaptureCardTest, EachCardOpensItsNoticeWithItsKey) {
    const auto& c = GetParam();
    startCapture();
    driver.tap(c.card);
    settle();
    // The two notice screens are different classes, but their view models share this type, so the
    // checks after the branches serve both.
    std::shared_ptr<qev::OcrNoticeViewModel> viewModel;
    if (c.again) {
        auto notice = top<qev::OcrTakePicAgViewController>();
        ASSERT_TRUE(notice) << c.card;
        viewModel = notice->viewModel();
        EXPECT_TRUE(driver.findByText("다시 촬영하기"));
        EXPECT_TRUE(driver.findByText("카메라 설정을 허용해 주세요"));
        EXPECT_EQ(viewModel->nextButtonTitle().value(), "Confirm");
    } else {
        auto notice = top<qev::OcrTakePicViewController>();
        ASSERT_TRUE(notice) << c.card;
        viewModel = notice->viewModel();
        EXPECT_FALSE(driver.findByText("다시 촬영하기"));
        EXPECT_EQ(viewModel->nextButtonTitle().value(), "Next");
    }
    EXPECT_EQ(viewModel->type(), c.type);
    EXPECT_EQ(viewModel->cameraType(), c.cameraType);
    EXPECT_TRUE(driver.findByText("가로로 촬영하세요"));
    // The notice is pushed on top of the choice, which stays beneath it: two controllers in the
    // stack.
    EXPECT_EQ(journey()->viewControllers().size(), 2u);
}

// Both passport keys give camera type 1, yet pass_f alone leads to the retake notice; the notice
// and the guide are therefore chosen separately.
INSTANTIATE_TEST_SUITE_P(Cards, CaptureCardTest,
                         ::testing::Values(CardCase{"qev.ocr.jumin", "jumin", false, 0},
                                           CardCase{"qev.ocr.driver", "driver", false, 0},
                                           CardCase{"qev.ocr.foriegn", "foriegn", false, 0},
                                           CardCase{"qev.ocr.pass_k", "pass_k", false, 1},
                                           CardCase{"qev.ocr.pass_f", "pass_f", true, 1}));

TEST_F(CaptureJourneyTest, NextOpensTheGuideOfTheDocumentAndCloseComesBack) {
    struct Case {
        const char* card;
        double ratio;
    };
    // One document for each guide shape, going through the whole road from choice to notice to
    // camera.
    for (const auto& c : std::vector<Case>{{"qev.ocr.jumin", qev::CameraViewController::cardGuideRatio},
                                           {"qev.ocr.pass_f", qev::CameraViewController::passportGuideRatio}}) {
        startCapture();
        driver.tap(c.card);
        settle();
        driver.tap("qev.next");
        settleCamera();
        auto camera = shownCamera();
        ASSERT_TRUE(camera) << c.card;
        EXPECT_DOUBLE_EQ(camera->guideRatio(), c.ratio);
        driver.tap("qev.camera.close");
        settleCamera();
        EXPECT_FALSE(shownCamera());
        // The local pointer keeps the dismissed camera alive, so its empty text can still be read.
        EXPECT_EQ(camera->image(), "") << "closing gives no shot";
        // The journey is ended after each case so that the next startCapture begins again at the
        // choice.
        qev::NavigationManager::shared().terminate();
        settle();
    }
}

TEST(Capture12ModelTest, ViewModelsStartEmptyAndTheBarButtonOutlivesNoModel) {
    auto choice = std::make_shared<qev::OcrFirstStepViewModel>();
    EXPECT_FALSE(choice->backgroundColor().value());
    EXPECT_FLOAT_EQ(choice->progress().value(), 0.5f);
    EXPECT_FALSE(choice->isAvailableToNext().value());
    const auto& buttons = choice->buttonDatas();
    // The address is compared below, so a second call has to return the same list and not an equal
    // copy.
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(&choice->buttonDatas(), &buttons) << "built once";
    std::vector<std::string> emitted;
    auto subscription =
        choice->steps().asObservable().subscribe([&](const flow::Step& step) { emitted.push_back(step.caseName()); });
    // The action is copied out of the list, which goes away with the model, so that it can be
    // called after the model is gone.
    auto action = buttons.front().action;
    action();
    EXPECT_EQ(emitted.size(), 1u);
    // The subscription is ended first, leaving the reset below to release the model. The last call
    // passes by returning quietly, which means the action must not keep or use a plain pointer to
    // its model.
    subscription.dispose();
    choice.reset();
    action();  // the model is gone: nothing

    qev::OcrFnPopupViewModel sheet;
    EXPECT_EQ(sheet.title(), "일련번호 입력방법");
    EXPECT_FALSE(sheet.titleFont());
    EXPECT_FALSE(sheet.titleTextColor());
    EXPECT_FALSE(sheet.backgroundColor().value());
}

TEST(Capture12KeyTest, OnlyALowercasePassInTheKeyGivesThePassportGuide) {
    // The match is a case-sensitive search anywhere in the key: "bypass" contains "pass" and gives
    // 1, while "PASS_F" and "Pass_k" do not and give 0, as does an empty key.
    for (const auto& [key, type] : std::vector<std::pair<std::string, int>>{
             {"pass_f", 1}, {"PASS_F", 0}, {"Pass_k", 0}, {"bypass", 1}, {"", 0}, {"jumin", 0}}) {
        EXPECT_EQ(qev::OcrTakePicViewModel(key).cameraType(), type) << key;
    }
}

}  // namespace capture12_screens_tests
