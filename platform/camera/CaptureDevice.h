#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "camera/CaptureTypes.h"
#include "gfx/Image.h"

namespace camera {

// A camera the process can capture from. Devices are pluggable: a subclass
// supplies the picture its sensor sees (`sensorFrame`); this class adds what
// every device has (identity, the configuration lock, the zoom factor,
// injected failures) and the process-wide registry that discovery reads.
// The image-file device (ImageFileDevice) is always registered, as the back
// wide-angle camera.
//
// A back camera's sensor lies in landscape: its stored picture is the scene
// turned a quarter to the left, and a connection's video orientation decides
// which way the picture is tagged to stand up (see `imageOrientation`).
//
// Thread-safe: a device is configured on a session queue while the main
// thread draws its preview.
class CaptureDevice : public std::enable_shared_from_this<CaptureDevice> {
public:
    CaptureDevice(std::string uniqueID, std::string localizedName, DeviceType deviceType, DevicePosition position);
    virtual ~CaptureDevice();
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }
    DeviceType deviceType() const { return deviceType_; }
    DevicePosition position() const { return position_; }
    // Cameras give video only.
    virtual bool hasMediaType(MediaType mediaType) const { return mediaType == MediaType::video; }

    // ---- configuration
    // Takes the device for configuration. Throws foundation::Error
    // (`errorDomain`, ErrorCode::lockFailed) when the device refuses. Locking
    // a device already locked succeeds.
    void lockForConfiguration();
    // Releasing a device that is not locked does nothing.
    void unlockForConfiguration();
    bool isLockedForConfiguration() const;

    // The digital zoom: the middle 1/factor of the picture, enlarged to the
    // whole picture. Setting it throws std::logic_error while the device is
    // not locked and std::out_of_range for a factor outside
    // minAvailable...maxAvailable (or not a number); the factor stays as it
    // was.
    double videoZoomFactor() const;
    void setVideoZoomFactor(double factor);
    double minAvailableVideoZoomFactor() const { return 1.0; }
    virtual double maxAvailableVideoZoomFactor() const { return 16.0; }

    // ---- pictures
    // What the sensor sees now, zoomed, tagged to stand up for a connection
    // of `orientation`. Empty when the sensor gives nothing.
    gfx::Image currentFrame(VideoOrientation orientation) const;
    // The tag a picture of this device gets for a connection orientation.
    // For a back camera: portrait → right, landscapeRight → up,
    // landscapeLeft → down, portraitUpsideDown → left.
    virtual gfx::Image::Orientation imageOrientation(VideoOrientation orientation) const;

    // ---- failure injection
    void injectFailure(InjectedFailure failure);
    void removeFailure(InjectedFailure failure);
    void clearFailures();
    bool hasFailure(InjectedFailure failure) const;

    // ---- discovery
    // Every registered device that is available (not told to be missing),
    // the image-file device first.
    static std::vector<std::shared_ptr<CaptureDevice>> devices();
    // The first available device of that type and media, at that position
    // (unspecified: any), or null.
    static std::shared_ptr<CaptureDevice> default_(DeviceType deviceType, MediaType mediaType, DevicePosition position);
    // The first available device for the media type, or null.
    static std::shared_ptr<CaptureDevice> default_(MediaType mediaType);
    // By unique ID among the available devices, or null.
    static std::shared_ptr<CaptureDevice> deviceWithUniqueID(const std::string& uniqueID);
    // Adds a device after those already registered; a device already there
    // or null is ignored. The image-file device cannot be unregistered.
    static void registerDevice(const std::shared_ptr<CaptureDevice>& device);
    static void unregisterDevice(const std::shared_ptr<CaptureDevice>& device);

    // ---- authorisation (per media type; starts not determined)
    static AuthorizationStatus authorizationStatus(MediaType mediaType);
    // The host's or a test's answer to "may the application use it".
    static void setAuthorizationStatus(MediaType mediaType, AuthorizationStatus status);
    // What the simulated user answers when access is requested while the
    // status is not determined (default: grant).
    enum class AccessRequestAnswer { grant, deny };
    static void setAccessRequestAnswer(AccessRequestAnswer answer);
    // Asks for access. While the status is not determined the answer above
    // decides and becomes the status (authorized or denied); otherwise the
    // status stands. `completion` gets whether access is authorized, always
    // later on the main queue.
    static void requestAccess(MediaType mediaType, std::function<void(bool granted)> completion);
    // Statuses back to not determined, the answer back to grant.
    static void resetAuthorization();

protected:
    // The sensor's picture as stored (for a back camera, landscape), before
    // zoom; empty when there is none. Called from any thread.
    virtual gfx::Image sensorFrame() const = 0;

private:
    const std::string uniqueID_;
    const std::string localizedName_;
    const DeviceType deviceType_;
    const DevicePosition position_;

    mutable std::mutex mutex_;
    bool locked_ = false;
    double zoomFactor_ = 1.0;
    std::set<InjectedFailure> failures_;

    friend class ImageFileDevice;
    void resetConfiguration();
};

}  // namespace camera
