#pragma once

#include <cstdint>
#include <optional>

namespace camera {

// The domain of every foundation::Error this layer reports.
inline constexpr const char* errorDomain = "camera";

// Codes of the errors in `errorDomain`.
enum class ErrorCode : std::int64_t {
    // The user (or the host) did not allow the camera.
    notAuthorized = 1,
    // The device could not be opened for capture.
    deviceUnavailable = 2,
    // The device refused to be locked for configuration.
    lockFailed = 3,
    // A capture was asked of an output without an active video connection.
    noVideoConnection = 4,
    // A capture was asked while the session was not running.
    sessionNotRunning = 5,
    // The device failed while taking the picture.
    captureFailed = 6,
    // The device had no picture to give.
    noFrame = 7,
};

enum class MediaType { video, audio };

// The kinds of camera a discovery can ask for.
enum class DeviceType { builtInDualCamera, builtInWideAngleCamera, builtInTrueDepthCamera };

enum class DevicePosition { unspecified = 0, back = 1, front = 2 };

// How a connection turns the picture, with the platform's raw values.
enum class VideoOrientation { portrait = 1, portraitUpsideDown = 2, landscapeRight = 3, landscapeLeft = 4 };

inline int rawValue(VideoOrientation o) {
    return static_cast<int>(o);
}
inline std::optional<VideoOrientation> VideoOrientation_fromRawValue(int raw) {
    if (raw < 1 || raw > 4) return std::nullopt;
    return static_cast<VideoOrientation>(raw);
}

// Whether the application may use a kind of media, with the platform's raw
// values.
enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

inline int rawValue(AuthorizationStatus s) {
    return static_cast<int>(s);
}
inline std::optional<AuthorizationStatus> AuthorizationStatus_fromRawValue(int raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<AuthorizationStatus>(raw);
}

// The quality level a session asks of its devices. The image-file device
// always gives its whole picture; the preset is kept as a value.
enum class SessionPreset { photo, high, medium, low, inputPriority };

// How a preview fits the picture into its bounds.
enum class VideoGravity {
    resizeAspect,      // whole picture, letterboxed
    resizeAspectFill,  // fills the bounds, cut at two sides
    resize,            // stretched to the bounds
};

enum class VideoCodecType { jpeg, hevc };

// Failures a device can be told to produce, for tests and for a host that
// wants to show the error paths.
enum class InjectedFailure {
    noDevice,         // discovery does not find the device
    inputFails,       // making a device input throws
    cannotAddInput,   // sessions refuse the device's input
    cannotAddOutput,  // a session holding the device's input refuses outputs
    lockFails,        // lockForConfiguration throws
    captureError,     // a capture ends with an error
    noData,           // a capture gives a photo without file data
    undecodableData,  // a capture gives file data no decoder reads
};

}  // namespace camera
