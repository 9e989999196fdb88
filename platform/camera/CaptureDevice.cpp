/*
 * Keeps the process-wide list of cameras and the access status of each media type, and gives a
 * camera its configuration lock, zoom factor and switchable failures. A frame starts as the
 * subclass's sensor picture, is enlarged by the zoom factor and is then tagged with an
 * orientation. Lookups go through one filtered snapshot of the list, so a device marked as missing
 * drops out of searches without being unregistered. The zoom can be set only between locking and
 * unlocking the device. The list, the statuses and each device have separate mutexes.
 */
#include "camera/CaptureDevice.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "camera/ImageFileDevice.h"
#include "dispatch/MainQueue.h"
#include "foundation/Error.h"
#include "gfx/Canvas.h"

namespace camera {

namespace {

// The devices of the process, the image-file device first. Never destroyed:
// session queues may still ask for devices while the process ends.
struct DeviceRegistry {
    std::mutex mutex;
    std::vector<std::shared_ptr<CaptureDevice>> devices;

    static DeviceRegistry& shared() {
        // The initialiser of a local static runs once even when several threads arrive together,
        // so the image-file device is in place before anyone can see the list.
        static auto* registry = [] {
            auto* r = new DeviceRegistry();
            r->devices.push_back(ImageFileDevice::shared());
            return r;
        }();
        return *registry;
    }

    // Copies the pointers under the registry mutex, so callers iterate without holding it and a
    // later unregister cannot disturb their list. hasFailure takes the device's mutex while the
    // registry's is held, so the order is registry first, then device; code holding a device mutex
    // must not call in here.
    std::vector<std::shared_ptr<CaptureDevice>> available() {
        std::lock_guard lock(mutex);
        std::vector<std::shared_ptr<CaptureDevice>> out;
        for (const auto& d : devices) {
            if (!d->hasFailure(InjectedFailure::noDevice)) out.push_back(d);
        }
        return out;
    }
};

struct AuthorizationState {
    std::mutex mutex;
    std::map<MediaType, AuthorizationStatus> statuses;
    CaptureDevice::AccessRequestAnswer answer = CaptureDevice::AccessRequestAnswer::grant;

    static AuthorizationState& shared() {
        static auto* state = new AuthorizationState();
        return *state;
    }

    // Reads the map without locking, so the caller must hold `mutex`. A type with no entry counts
    // as not determined, which is why clearing the map is enough to reset the statuses.
    AuthorizationStatus status(MediaType type) {
        auto it = statuses.find(type);
        return it == statuses.end() ? AuthorizationStatus::notDetermined : it->second;
    }
};

}  // namespace

CaptureDevice::CaptureDevice(std::string uniqueID, std::string localizedName, DeviceType deviceType,
                             DevicePosition position)
    : uniqueID_(std::move(uniqueID)),
      localizedName_(std::move(localizedName)),
      deviceType_(deviceType),
      position_(position) {}

CaptureDevice::~CaptureDevice() = default;

// The lock is a flag that records neither thread nor depth: one unlock undoes two locks, and any
// caller can release it. A refusal throws before the flag is touched, so a device that was already
// locked stays locked.
void CaptureDevice::lockForConfiguration() {
    std::lock_guard lock(mutex_);
    if (failures_.count(InjectedFailure::lockFails)) {
        throw foundation::Error(errorDomain, static_cast<std::int64_t>(ErrorCode::lockFailed),
                                "The configuration of " + localizedName_ + " could not be locked.");
    }
    locked_ = true;
}

void CaptureDevice::unlockForConfiguration() {
    std::lock_guard lock(mutex_);
    locked_ = false;
}

bool CaptureDevice::isLockedForConfiguration() const {
    std::lock_guard lock(mutex_);
    return locked_;
}

double CaptureDevice::videoZoomFactor() const {
    std::lock_guard lock(mutex_);
    return zoomFactor_;
}

void CaptureDevice::setVideoZoomFactor(double factor) {
    std::lock_guard lock(mutex_);
    if (!locked_) {
        throw std::logic_error("CaptureDevice: the zoom factor of " + localizedName_ +
                               " can only be set while the device is locked for configuration");
    }
    // The upper limit is virtual and is called with mutex_ held. An override must not use a method
    // that takes the mutex, since it is not recursive.
    const double minimum = minAvailableVideoZoomFactor();
    const double maximum = maxAvailableVideoZoomFactor();
    // Negating the in-range test also rejects NaN, for which both comparisons are false; testing
    // for below or above the limits would let it through.
    if (!(factor >= minimum && factor <= maximum)) {
        throw std::out_of_range("CaptureDevice: zoom factor " + std::to_string(factor) + " is outside " +
                                std::to_string(minimum) + "..." + std::to_string(maximum));
    }
    zoomFactor_ = factor;
}

// sensorFrame runs without mutex_, so a subclass may use the locking accessors there. The zoom
// factor is read once afterwards, so a change made during the call cannot mix two factors in one
// frame.
gfx::Image CaptureDevice::currentFrame(VideoOrientation orientation) const {
    gfx::Image frame = sensorFrame();
    if (frame.isEmpty()) return {};
    const double zoom = videoZoomFactor();
    if (zoom > 1.0) {
        // Enlarged about the centre and cut back to the sensor's size, as a
        // digital zoom does.
        const double w = frame.pixelWidth(), h = frame.pixelHeight();
        gfx::Canvas canvas(gfx::Size(w, h), 1.0);
        // Orientation and scale are neutralised so that the drawing works in stored pixels. With a
        // 4000 by 3000 frame and zoom 2 the target is (-2000, -1500, 8000, 6000), so the canvas
        // keeps source columns 1000 to 3000 and rows 750 to 2250.
        canvas.drawImage(frame.withOrientation(gfx::Image::Orientation::up).withScale(1.0),
                         gfx::Rect(-(zoom - 1) * w / 2, -(zoom - 1) * h / 2, w * zoom, h * zoom));
        frame = canvas.makeImage();
    }
    return frame.withScale(1.0).withOrientation(imageOrientation(orientation));
}

gfx::Image::Orientation CaptureDevice::imageOrientation(VideoOrientation orientation) const {
    switch (orientation) {
        case VideoOrientation::portrait:
            return gfx::Image::Orientation::right;
        case VideoOrientation::portraitUpsideDown:
            return gfx::Image::Orientation::left;
        case VideoOrientation::landscapeRight:
            return gfx::Image::Orientation::up;
        case VideoOrientation::landscapeLeft:
            return gfx::Image::Orientation::down;
    }
    // Reached only by a value outside the enumerators, which is treated like portrait.
    return gfx::Image::Orientation::right;
}

void CaptureDevice::injectFailure(InjectedFailure failure) {
    std::lock_guard lock(mutex_);
    failures_.insert(failure);
}

void CaptureDevice::removeFailure(InjectedFailure failure) {
    std::lock_guard lock(mutex_);
    failures_.erase(failure);
}

void CaptureDevice::clearFailures() {
    std::lock_guard lock(mutex_);
    failures_.clear();
}

bool CaptureDevice::hasFailure(InjectedFailure failure) const {
    std::lock_guard lock(mutex_);
    return failures_.count(failure) != 0;
}

// Resets everything under one lock, so no other thread sees a half-reset device. Calling
// clearFailures from here would take the same mutex twice.
void CaptureDevice::resetConfiguration() {
    std::lock_guard lock(mutex_);
    locked_ = false;
    zoomFactor_ = 1.0;
    failures_.clear();
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devices() {
    return DeviceRegistry::shared().available();
}

// Registration order decides between several matches, so the image-file device wins any search it
// fits over devices registered later.
std::shared_ptr<CaptureDevice> CaptureDevice::default_(DeviceType deviceType, MediaType mediaType,
                                                       DevicePosition position) {
    for (const auto& d : devices()) {
        if (d->deviceType() != deviceType || !d->hasMediaType(mediaType)) continue;
        if (position != DevicePosition::unspecified && d->position() != position) continue;
        return d;
    }
    return nullptr;
}

std::shared_ptr<CaptureDevice> CaptureDevice::default_(MediaType mediaType) {
    for (const auto& d : devices()) {
        if (d->hasMediaType(mediaType)) return d;
    }
    return nullptr;
}

std::shared_ptr<CaptureDevice> CaptureDevice::deviceWithUniqueID(const std::string& uniqueID) {
    for (const auto& d : devices()) {
        if (d->uniqueID() == uniqueID) return d;
    }
    return nullptr;
}

// Duplicates are found by pointer, not by unique ID. Two objects with the same ID can both be
// listed, and deviceWithUniqueID then returns the earlier available one.
void CaptureDevice::registerDevice(const std::shared_ptr<CaptureDevice>& device) {
    if (!device) return;
    auto& registry = DeviceRegistry::shared();
    std::lock_guard lock(registry.mutex);
    if (std::find(registry.devices.begin(), registry.devices.end(), device) != registry.devices.end()) return;
    registry.devices.push_back(device);
}

// Drops only the registry's reference; whoever else holds the device keeps it alive. A device that
// is not listed leaves the list as it was.
void CaptureDevice::unregisterDevice(const std::shared_ptr<CaptureDevice>& device) {
    if (!device || device == ImageFileDevice::shared()) return;
    auto& registry = DeviceRegistry::shared();
    std::lock_guard lock(registry.mutex);
    registry.devices.erase(std::remove(registry.devices.begin(), registry.devices.end(), device),
                           registry.devices.end());
}

AuthorizationStatus CaptureDevice::authorizationStatus(MediaType mediaType) {
    auto& state = AuthorizationState::shared();
    std::lock_guard lock(state.mutex);
    return state.status(mediaType);
}

// Replaces any earlier status, including one settled by a request. Setting notDetermined makes the
// next requestAccess consult the stored answer again.
void CaptureDevice::setAuthorizationStatus(MediaType mediaType, AuthorizationStatus status) {
    auto& state = AuthorizationState::shared();
    std::lock_guard lock(state.mutex);
    state.statuses[mediaType] = status;
}

void CaptureDevice::setAccessRequestAnswer(AccessRequestAnswer answer) {
    auto& state = AuthorizationState::shared();
    std::lock_guard lock(state.mutex);
    state.answer = answer;
}

// The status is settled under the mutex, so when two first requests race, one stores the answer
// and the other reads it. With the answer at deny, a first request stores denied; changing the
// answer to grant afterwards has no effect until the status is reset or set.
void CaptureDevice::requestAccess(MediaType mediaType, std::function<void(bool granted)> completion) {
    auto& state = AuthorizationState::shared();
    bool granted = false;
    {
        std::lock_guard lock(state.mutex);
        AuthorizationStatus status = state.status(mediaType);
        if (status == AuthorizationStatus::notDetermined) {
            status = state.answer == AccessRequestAnswer::grant ? AuthorizationStatus::authorized
                                                                : AuthorizationStatus::denied;
            state.statuses[mediaType] = status;
        }
        granted = status == AuthorizationStatus::authorized;
    }
    if (!completion) return;
    // `granted` is captured by value, so the callback reports the decision made for this request
    // even if the status changes before the main queue gets to it.
    dispatch::MainQueue::shared().async([completion = std::move(completion), granted] { completion(granted); });
}

void CaptureDevice::resetAuthorization() {
    auto& state = AuthorizationState::shared();
    std::lock_guard lock(state.mutex);
    state.statuses.clear();
    state.answer = AccessRequestAnswer::grant;
}

}  // namespace camera
