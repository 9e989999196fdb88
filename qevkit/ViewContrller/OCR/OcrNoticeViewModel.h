#pragma once

#include <optional>
#include <string>

#include "ViewContrller/OCR/OcrScreenViewModel.h"
#include "gfx/Geometry.h"

namespace qev {

// The two Base64 JPEG texts of one shot and the pixel sizes of their
// pictures.
struct CapturedDocument {
    std::string image;
    std::string resizeImage;
    gfx::Size imageSize;
    gfx::Size resizeImageSize;
};

// What the two photo-tip screens share in their view models: the document
// type key they were made with, title "신분증을\n촬영해 주세요", a Next
// button (enabled from the start; its taps go nowhere), and the results of
// the last shot, which stay here (nothing sends them).
class OcrNoticeViewModel : public OcrScreenViewModel, public WithNextButton {
public:
    ~OcrNoticeViewModel() override;

    const std::string& type() const { return type_; }

    // The camera type for the key: 1 (passport guide) when it contains
    // "pass", case-sensitively; else 0 (card guide).
    int cameraType() const;

    // The last shot, none before one.
    const ::rx::BehaviorRelay<std::optional<CapturedDocument>>& captured() const { return captured_; }

protected:
    OcrNoticeViewModel(std::string type, std::string nextButtonTitleKey);

private:
    std::string type_;
    ::rx::BehaviorRelay<std::optional<CapturedDocument>> captured_{std::nullopt};
};

// The first-capture notice's view model; Next titled "Next".
class OcrTakePicViewModel final : public OcrNoticeViewModel {
public:
    explicit OcrTakePicViewModel(std::string type);
    ~OcrTakePicViewModel() override;
};

// The retake notice's view model; Next titled "Confirm".
class OcrTakePicAgViewModel final : public OcrNoticeViewModel {
public:
    explicit OcrTakePicAgViewModel(std::string type);
    ~OcrTakePicAgViewModel() override;
};

}  // namespace qev
