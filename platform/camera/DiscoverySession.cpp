/*
 * Answers a camera query by filtering the registered devices afresh on each call, keeping no
 * results between calls.
 */
#include "camera/DiscoverySession.h"

namespace camera {

DiscoverySession::DiscoverySession(std::vector<DeviceType> deviceTypes, std::optional<MediaType> mediaType,
                                   DevicePosition position)
    : deviceTypes_(std::move(deviceTypes)), mediaType_(mediaType), position_(position) {}

std::vector<std::shared_ptr<CaptureDevice>> DiscoverySession::devices() const {
    const auto all = CaptureDevice::devices();
    std::vector<std::shared_ptr<CaptureDevice>> found;
    // The outer loop runs over the types, so preference beats registration: asked for dual then
    // wide-angle, a dual camera registered last still comes first.
    for (DeviceType type : deviceTypes_) {
        for (const auto& d : all) {
            if (d->deviceType() != type) continue;
            // An unset media type lets devices of any media through.
            if (mediaType_ && !d->hasMediaType(*mediaType_)) continue;
            if (position_ != DevicePosition::unspecified && d->position() != position_) continue;
            // A type named twice does not list its devices twice.
            bool seen = false;
            for (const auto& f : found) seen = seen || f == d;
            if (!seen) found.push_back(d);
        }
    }
    return found;
}

}  // namespace camera
