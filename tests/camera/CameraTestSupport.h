/*
 * Puts the process-wide camera objects into a known state around each test and supplies a picture
 * whose orientation can be read back from its colours. A test paints a scene with quarters(),
 * passes it through the device, layer or output, samples the result and compares it with the
 * expected corners. Callbacks posted to the main queue wait until settle() runs them, so a test
 * can look at the state before and after delivery. The delegate may be called on another thread,
 * so it writes its record under a mutex.
 */
#pragma once

// Shared by the camera tests: a clean main queue, image-file device and
// authorisation per test; a four-colour scene whose corners show how a
// picture was turned; a delegate that records what a capture delivered.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camera/CaptureDevice.h"
#include "camera/ImageFileDevice.h"
#include "camera/PhotoOutput.h"
#include "dispatch/MainQueue.h"
#include "dispatch/WorkerQueue.h"
#include "gfx/Image.h"

namespace cameratest {

using Pixel = gfx::Image::Pixel;

// Any two of the five colours differ by at least 190 in some channel, so even the default
// tolerance of 40 cannot confuse them.
inline constexpr Pixel red{230, 20, 20, 255};
inline constexpr Pixel green{20, 200, 40, 255};
inline constexpr Pixel blue{20, 40, 230, 255};
inline constexpr Pixel white{250, 250, 250, 255};
inline constexpr Pixel black{0, 0, 0, 255};

// Corners in reading order: top left, top right, bottom left, bottom right.
using Corners = std::array<Pixel, 4>;
// The index is 2 * row + column, which quarters() relies on when it picks a colour.
inline constexpr Corners sceneCorners{red, green, blue, white};

// A width x height picture in four coloured quarters (sceneCorners), with a
// black frame `border` pixels wide.
inline gfx::Image quarters(int width, int height, int border = 0) {
    // The cast comes first so that the whole product is computed as size_t and not as int.
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With a border of 0 none of the four conditions holds, so there is no frame.
            const bool edge = x < border || y < border || x >= width - border || y >= height - border;
            // In an 8 x 6 picture, pixel (5, 4) gives 2 + 1 = 3, which is white. With an odd size
            // the middle row or column goes to the lower or right half.
            const Pixel p = edge ? black : sceneCorners[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            auto* out = &rgba[(std::size_t(y) * width + x) * 4];
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = p.a;
        }
    }
    return gfx::Image::fromRGBA(width, height, rgba);
}

// Within `tolerance` on every channel (JPEG is lossy).
inline bool near(const Pixel& a, const Pixel& b, int tolerance = 40) {
    // The limit is inclusive and applies to each channel separately, alpha included, so
    // transparent never passes for opaque black.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// The colours at the middles of the four quarters of an upright picture.
inline Corners quarterColours(const gfx::Image& upright) {
    // Quarter middles are farthest from the seams, where scaling and JPEG blend colours. A 40 x 24
    // picture is read at (10, 6), (30, 6), (10, 18) and (30, 18).
    const int w = upright.pixelWidth(), h = upright.pixelHeight();
    return {upright.pixelAt(w / 4, h / 4), upright.pixelAt(3 * w / 4, h / 4), upright.pixelAt(w / 4, 3 * h / 4),
            upright.pixelAt(3 * w / 4, 3 * h / 4)};
}

inline std::string describe(const Pixel& p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
           std::to_string(p.a) + ")";
}

inline void expectCorners(const Corners& got, const Corners& want, const std::string& what) {
    for (std::size_t i = 0; i < 4; ++i) {
        // EXPECT lets the loop go on, so one failure reports all wrong quarters and shows how the
        // picture was turned.
        EXPECT_TRUE(near(got[i], want[i]))
            << what << ": quarter " << i << " is " << describe(got[i]) << ", expected " << describe(want[i]);
    }
}

inline std::filesystem::path outputFile(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "camera";
    // Does nothing if the directory already exists, so each call may repeat it.
    std::filesystem::create_directories(dir);
    return dir / name;
}

inline void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Truncating replaces a file left by an earlier run. The stream closes when the function
    // returns, so the caller can load the file at once.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What one capture delivered, and where.
class RecordingDelegate : public camera::PhotoCaptureDelegate {
public:
    // Without an expected queue, onExpectedQueue stays false whatever queue delivers.
    explicit RecordingDelegate(std::shared_ptr<dispatch::Executor> expectedQueue = nullptr)
        : expectedQueue_(std::move(expectedQueue)) {}

    void photoOutput(camera::PhotoOutput&, const camera::CapturePhoto& photo,
                     const std::optional<foundation::Error>& error) override {
        std::lock_guard lock(mutex);
        // Counts deliveries, while the other fields keep only the latest one.
        ++calls;
        data = photo.fileDataRepresentation();
        // The parameter hides the member of the same name, hence the explicit this.
        this->error = error;
        onExpectedQueue = expectedQueue_ ? expectedQueue_->isCurrent() : false;
        onMainThread = dispatch::MainQueue::shared().isMainThread();
    }

    std::mutex mutex;
    int calls = 0;
    std::optional<std::vector<std::uint8_t>> data;
    std::optional<foundation::Error> error;
    bool onExpectedQueue = false;
    bool onMainThread = false;

private:
    std::shared_ptr<dispatch::Executor> expectedQueue_;
};

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is reset before the virtual clock is switched on, so no leftover work is there
        // when the test starts.
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useVirtualClock();
        camera::ImageFileDevice::shared()->reset();
        camera::CaptureDevice::resetAuthorization();
    }
    void TearDown() override {
        // Pending work runs first, while the device is still as the test left it. Resetting
        // afterwards keeps late callbacks and changed state out of the next test.
        dispatch::MainQueue::shared().runUntilIdle();
        camera::ImageFileDevice::shared()->reset();
        camera::CaptureDevice::resetAuthorization();
        dispatch::MainQueue::shared().reset();
    }

    // Returns the one shared device, so a change made through it is seen by every holder until the
    // next reset.
    static std::shared_ptr<camera::ImageFileDevice> device() { return camera::ImageFileDevice::shared(); }
    static void settle() { dispatch::MainQueue::shared().runUntilIdle(); }
};

}  // namespace cameratest
