#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "camera/CaptureOutput.h"
#include "camera/CapturePhoto.h"
#include "camera/PhotoSettings.h"
#include "foundation/Error.h"

namespace camera {

class PhotoOutput;

// Hears how a capture ended. Called on the session queue of the output's
// session (see CaptureSession::setSessionQueue), or on the main queue for an
// output in no session or a session without a queue.
class PhotoCaptureDelegate {
public:
    virtual ~PhotoCaptureDelegate() = default;
    // didFinishProcessingPhoto: `photo` always; `error` when the capture
    // failed (its photo then has no data).
    virtual void photoOutput(PhotoOutput& output, const CapturePhoto& photo,
                             const std::optional<foundation::Error>& error) = 0;
};

// Takes still photos from the session's camera, encoded as JPEG.
//
// `capturePhoto` takes the picture the camera sees at the call (zoom and the
// video connection's orientation at that moment), then encodes and delivers
// it as one later block on the delivery queue. How it ends:
// - no video connection (no camera in the session): error noVideoConnection;
// - the session not running: error sessionNotRunning;
// - a device told `captureError`: error captureFailed;
// - a camera with no picture: error noFrame;
// - a device told `noData`: a photo without data, no error;
// - a device told `undecodableData`: data that no image decoder reads;
// - otherwise the JPEG of the sensor's picture tagged with the orientation.
class PhotoOutput final : public CaptureOutput {
public:
    static std::shared_ptr<PhotoOutput> make() { return std::make_shared<PhotoOutput>(); }

    // The codecs a capture may ask for.
    std::vector<VideoCodecType> availablePhotoCodecTypes() const { return {VideoCodecType::jpeg}; }

    // Settings to get ready for, so that the first capture is quick. Throws
    // std::invalid_argument for a codec that is not available. `completion`
    // (optional) gets (prepared, error) later on the main queue.
    void setPreparedPhotoSettingsArray(
        std::vector<PhotoSettings> settings,
        std::function<void(bool prepared, const std::optional<foundation::Error>& error)> completion = nullptr);
    std::vector<PhotoSettings> preparedPhotoSettingsArray() const;

    // Starts a capture. The delegate is held weakly: one gone before the
    // delivery hears nothing. Throws std::invalid_argument for a null
    // delegate, a codec that is not available, or settings already used for
    // a capture by this output.
    void capturePhoto(const PhotoSettings& settings, const std::shared_ptr<PhotoCaptureDelegate>& delegate);

private:
    mutable std::mutex settingsMutex_;
    std::vector<PhotoSettings> prepared_;
    std::set<std::int64_t> usedSettings_;
};

}  // namespace camera
