/*
 * Takes a still photo in two stages. capturePhoto throws for misuse, then reads the connection,
 * session and device on the calling thread and keeps either a frame or an error. A block on the
 * session queue, or on the main queue when there is none, encodes that frame and calls the
 * delegate, so camera and session failures arrive there rather than as exceptions. The prepared
 * settings and the used IDs share one mutex; a capture does not consult the prepared ones.
 */
#include "camera/PhotoOutput.h"

#include <algorithm>
#include <stdexcept>

#include "camera/CaptureSession.h"
#include "dispatch/MainQueue.h"
#include "gfx/Error.h"

namespace camera {

namespace {

foundation::Error photoOutputError(ErrorCode code, const std::string& description) {
    return foundation::Error(errorDomain, static_cast<std::int64_t>(code), description);
}

// The start of a JPEG file (SOI, a JFIF header) whose scan never comes: a
// file that looks like a photo and that no decoder can read.
std::vector<std::uint8_t> photoOutputUndecodableData() {
    return {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00, 0x01, 0x01, 0x00,
            0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C};
}

// The JPEG quality of a capture (0...1).
constexpr double photoOutputQuality = 0.92;

}  // namespace

void PhotoOutput::setPreparedPhotoSettingsArray(
    std::vector<PhotoSettings> settings,
    std::function<void(bool prepared, const std::optional<foundation::Error>& error)> completion) {
    // Every codec is checked before anything is stored, so a throw leaves the earlier array as it
    // was.
    const auto available = availablePhotoCodecTypes();
    for (const auto& s : settings) {
        if (std::find(available.begin(), available.end(), s.codec()) == available.end()) {
            throw std::invalid_argument("PhotoOutput: prepared settings ask for a codec that is not available");
        }
    }
    {
        std::lock_guard lock(settingsMutex_);
        prepared_ = std::move(settings);
    }
    // The lock is released by now, and the completion is queued rather than called in place.
    if (completion) {
        dispatch::MainQueue::shared().async(
            [completion = std::move(completion)] { completion(true, std::optional<foundation::Error>()); });
    }
}

std::vector<PhotoSettings> PhotoOutput::preparedPhotoSettingsArray() const {
    std::lock_guard lock(settingsMutex_);
    return prepared_;
}

void PhotoOutput::capturePhoto(const PhotoSettings& settings, const std::shared_ptr<PhotoCaptureDelegate>& delegate) {
    if (!delegate) throw std::invalid_argument("PhotoOutput: capturePhoto needs a delegate");
    const auto available = availablePhotoCodecTypes();
    if (std::find(available.begin(), available.end(), settings.codec()) == available.end()) {
        throw std::invalid_argument("PhotoOutput: the settings ask for a codec that is not available");
    }
    {
        std::lock_guard lock(settingsMutex_);
        // insert gives false for an ID already in the set. The ID is spent only after the delegate
        // and codec checks, so a call they reject leaves it usable, while a capture that ends in
        // an error does not.
        if (!usedSettings_.insert(settings.uniqueID()).second) {
            throw std::invalid_argument("PhotoOutput: settings " + std::to_string(settings.uniqueID()) +
                                        " were already used for a capture; make new settings for each");
        }
    }

    // The shutter: what the camera sees now, as the connection turns it.
    const auto connection = this->connection(MediaType::video);
    const auto session = this->session();
    std::optional<foundation::Error> error;
    gfx::Image frame;
    bool noData = false, undecodable = false;
    const auto device = connection ? connection->device() : nullptr;
    // The first failing check picks the error: with no connection and a stopped session, the
    // delegate hears noVideoConnection.
    if (!device) {
        error = photoOutputError(ErrorCode::noVideoConnection, "No active and enabled video connection.");
    } else if (!session || !session->isRunning()) {
        error = photoOutputError(ErrorCode::sessionNotRunning, "The capture session is not running.");
    } else if (device->hasFailure(InjectedFailure::captureError)) {
        error = photoOutputError(ErrorCode::captureFailed, device->localizedName() + " failed to take the photo.");
    } else {
        frame = device->currentFrame(connection->videoOrientation());
        if (frame.isEmpty()) {
            error = photoOutputError(ErrorCode::noFrame, device->localizedName() + " has no picture to take.");
        }
        // Read now with the frame, so a change to the device's told failures before the block runs
        // does not alter this capture.
        noData = device->hasFailure(InjectedFailure::noData);
        undecodable = device->hasFailure(InjectedFailure::undecodableData);
    }

    std::shared_ptr<dispatch::Executor> queue = session ? session->sessionQueue() : nullptr;
    if (!queue) queue = dispatch::MainQueue::sharedPtr();
    auto self = std::static_pointer_cast<PhotoOutput>(shared_from_this());
    std::weak_ptr<PhotoCaptureDelegate> weakDelegate = delegate;
    // The block keeps the output alive until delivery. It is mutable because it may set error and
    // clears its own copy of frame.
    queue->async([self, weakDelegate, settings, error, frame, noData, undecodable]() mutable {
        std::optional<std::vector<std::uint8_t>> data;
        if (!error && !noData) {
            if (undecodable) {
                data = photoOutputUndecodableData();
            } else {
                try {
                    data = frame.jpegData(photoOutputQuality);
                } catch (const gfx::Error& e) {
                    error = photoOutputError(ErrorCode::captureFailed, e.what());
                }
            }
        }
        // Lets go of the block's picture before the delegate's code runs.
        frame = gfx::Image();
        const CapturePhoto photo(settings, std::move(data));
        if (auto d = weakDelegate.lock()) d->photoOutput(*self, photo, error);
    });
}

}  // namespace camera
