#pragma once

// Shared by the document check tests: the five check screens as a table
// (how to make each, its step, its title and its fixed texts), and a
// fixture that shows a screen in a journey navigation controller in the
// host window, on the journey fixture (host root, logger, pictures).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Component/Views/TextField/LineInputTextField.h"
#include "Manager/Navigation/Flow/OCRStep.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/OCR/Check/OcrCheckDriverViewController.h"
#include "ViewContrller/OCR/Check/OcrCheckJuminViewController.h"
#include "ViewContrller/OCR/Check/OcrForiegnViewController.h"
#include "ViewContrller/OCR/Check/OcrPassportFnViewController.h"
#include "ViewContrller/OCR/Check/OcrPassportKoViewController.h"
#include "nav8_support.h"

namespace check13test {

// One check screen: the parts of it every table test reads.
struct Shown {
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<qev::OcrCheckViewModel> viewModel;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<qev::GradientProgressBar> progressBar;
    std::shared_ptr<qev::CustomerServiceCenterButton> serviceButton;
    std::shared_ptr<qev::RoundButton> nextButton;  // the passports only
    std::shared_ptr<ui::View> bottomView;
};

template <class Screen>
Shown shownOf(const std::shared_ptr<Screen>& screen) {
    // Loading the view makes the shared parts.
    screen->view();
    Shown shown{screen,  screen->viewModel(), screen->_titleLabel, screen->_progressBar, screen->_serviceButton,
                nullptr, screen->_bottomView};
    if constexpr (std::is_base_of_v<qev::BottomNextButtonBaseProtocol, Screen>) shown.nextButton = screen->_nextButton;
    return shown;
}

struct CheckCase {
    std::string name;
    // Made by the screen factory with the capture journey's bundle.
    std::function<Shown()> make;
    std::function<qev::OCRStep()> step;
    std::string titleKey;
    std::string koTitle;
    std::string enTitle;
    float progress;
    bool hasNext;
    // Captions, units, dashes, notices and button titles, as written.
    std::vector<std::string> texts;
    // Every display field's placeholder, in reading order.
    std::vector<std::string> placeholders;
};

template <class Screen>
std::function<Shown()> factory() {
    return [] {
        using ViewModel = typename Screen::ViewModelType;
        return shownOf(Screen::instantiate(std::make_shared<ViewModel>(), qev::sharedServices<qev::OCRServices>()));
    };
}

inline const std::vector<CheckCase>& checkCases() {
    static const std::vector<CheckCase> cases = {
        {"jumin",
         factory<qev::OcrCheckJuminViewController>(),
         &qev::OCRStep::OcrCheckJuminRequired,
         "주민등록증 정보룰\n확인해 주세요",
         "주민등록증 정보를\n확인해 주세요",
         "Please check your resident\nregistration card",
         0.5F,
         false,
         {"이름", "주민등록번호", "발급일자", "년", "월", "일", "다시 찍기", "네 맞아요"},
         {"이름입력", "000000", "0", "2024", "01", "31"}},
        {"driver",
         factory<qev::OcrCheckDriverViewController>(),
         &qev::OCRStep::OcrCheckDriverRequired,
         "운전면허증 정보룰\n확인해 주세요",
         "운전면허증 정보를\n확인해 주세요",
         "Please check your\ndriver's licence",
         0.5F,
         false,
         {"이름", "주민등록번호", "면허번호", "-", "발급일자", "년", "월", "일", "다시 찍기", "네 맞아요"},
         {"이름입력", "000000", "0", "00", "00", "000000", "00", "2024", "01", "31"}},
        {"foriegn",
         factory<qev::OcrForiegnViewController>(),
         &qev::OCRStep::OcrCheckForiegnRequired,
         "외국인등록증 \n정보룰 확인해 주세요",
         "외국인등록증\n정보를 확인해 주세요",
         "Please check your\nresidence card",
         0.5F,
         false,
         {"*외국인등록증, 영주증 거소확인증", "이름", "외국인등록번호 (거소신고번호)", "일련번호", "-", "발급일자",
          "년", "월", "일", "다시 찍기", "네 맞아요"},
         {"이름입력", "837563761", "0", "000", "000", "0000", "01", "31", "2024"}},
        {"passKo",
         factory<qev::OcrPassportKoViewController>(),
         &qev::OCRStep::OcrCheckPassKoRequired,
         "한국 여권 정보를\n입력해 주세요",
         "한국 여권 정보를\n입력해 주세요",
         "Please enter your\nKorean passport details",
         1.0F / 6.0F,
         true,
         {"이름", "주민등록번호", "여권번호", "발급일", "기간만료일", "년", "월", "일"},
         {"이름입력", "000000", "0", "000000", "000000", "2024", "01", "31", "2024", "01", "31"}},
        {"passFn",
         factory<qev::OcrPassportFnViewController>(),
         &qev::OCRStep::OcrCheckPassFnRequired,
         "해외 여권 정보를\n입력해 주세요",
         "해외 여권 정보를\n입력해 주세요",
         "Please enter your\nforeign passport details",
         1.0F / 6.0F,
         true,
         {"국적", "여권번호", "발급일자", "년", "월", "일"},
         {"000000", "000000", "01", "31", "2024"}},
    };
    return cases;
}

inline std::string caseName(const ::testing::TestParamInfo<CheckCase>& info) {
    return info.param.name;
}

// The display fields of a screen in reading order: top to bottom, then
// left to right (window coordinates).
inline std::vector<std::shared_ptr<qev::LineInputTextField>> readingOrder(
    std::vector<std::shared_ptr<qev::LineInputTextField>> fields) {
    std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
        const auto fa = a->convertTo(a->bounds(), nullptr);
        const auto fb = b->convertTo(b->bounds(), nullptr);
        if (fa.origin.y != fb.origin.y) return fa.origin.y < fb.origin.y;
        return fa.origin.x < fb.origin.x;
    });
    return fields;
}

class CheckTest : public nav8test::JourneyTest {
protected:
    void TearDown() override {
        shown = Shown{};
        journeyRoot.reset();
        JourneyTest::TearDown();
    }

    // Shows the screen as the only screen of a journey navigation
    // controller at the window's root.
    Shown& showScreen(const CheckCase& c) {
        shown = c.make();
        journeyRoot = qev::NavigationContoller::make(shown.screen);
        window->setRootViewController(journeyRoot);
        settle(3);
        return shown;
    }

    std::vector<std::shared_ptr<qev::LineInputTextField>> displayFields() const {
        std::vector<std::shared_ptr<qev::LineInputTextField>> fields;
        for (const auto& f : driver.findAllByType<qev::LineInputTextField>()) {
            if (ui::testing::isShown(*f)) fields.push_back(f);
        }
        return readingOrder(fields);
    }

    Shown shown;
    std::shared_ptr<qev::NavigationContoller> journeyRoot;
};

}  // namespace check13test
