#pragma once

// Shared by the document-capture tests: the journey fixture with a clean
// image-file camera and authorisation per test, a portrait scene to feed
// it, and a way to let the session queue's work come back.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/Base/QEVStep.h"
#include "ViewContrller/Camera/CameraViewController.h"
#include "camera/CaptureDevice.h"
#include "camera/ImageFileDevice.h"
#include "cdd15_support.h"
#include "foundation/Data.h"
#include "gfx/Image.h"

namespace capture12test {

// A width x height picture: a dark desk with a light card in its middle.
inline gfx::Image deskWithCard(int width, int height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool card = x > width / 5 && x < width * 4 / 5 && y > height / 4 && y < height * 3 / 4;
            auto* p = &rgba[(std::size_t(y) * width + x) * 4];
            p[0] = card ? 236 : 40;
            p[1] = card ? 240 : 44;
            p[2] = card ? 232 : 52;
            p[3] = 255;
        }
    }
    return gfx::Image::fromRGBA(width, height, rgba);
}

// The picture a Base64 text of JPEG data holds (line breaks skipped).
inline gfx::Image decodeBase64JPEG(const std::string& text) {
    auto data = foundation::Data::fromBase64(text, foundation::Data::Base64Decoding::ignoreUnknownCharacters);
    if (!data) return {};
    return gfx::Image::decode(data->bytes());
}

class CaptureTest : public cdd15test::DueDiligenceTest {
protected:
    void SetUp() override {
        cdd15test::DueDiligenceTest::SetUp();
        camera::ImageFileDevice::shared()->reset();
        camera::CaptureDevice::resetAuthorization();
    }
    void TearDown() override {
        cdd15test::DueDiligenceTest::TearDown();
        main().runUntilIdle(5);
        camera::ImageFileDevice::shared()->reset();
        camera::CaptureDevice::resetAuthorization();
    }

    static std::shared_ptr<camera::ImageFileDevice> device() { return camera::ImageFileDevice::shared(); }

    // The session queue's work done and what it handed back run, then the
    // screens settled.
    void settleCamera() {
        main().drainWithBackground();
        settle();
        main().drainWithBackground();
        settle();
    }

    // A camera shown over the host's screen, its session running.
    std::shared_ptr<qev::CameraViewController> showCamera(int type, qev::CameraViewController::Completion completion,
                                                          int resize = 300) {
        auto camera = qev::CameraViewController::show(hostRoot, type, resize, std::move(completion));
        settleCamera();
        return camera;
    }
};

// The capture journey started at its document choice.
class CaptureJourneyTest : public CaptureTest {
protected:
    void startCapture() { start(qev::QEVStep::Kind::OcrSelectRequired); }

    // The camera presented over the journey, if any.
    std::shared_ptr<qev::CameraViewController> shownCamera() const {
        auto navigation = journey();
        return navigation ? std::dynamic_pointer_cast<qev::CameraViewController>(navigation->presentedViewController())
                          : nullptr;
    }
};

// The lines of a text wrapped in CR LF.
inline std::vector<std::string> base64Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find("\r\n", start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return out;
}

}  // namespace capture12test
