/*
 * Draws the current camera picture of a session into a layer. Each draw asks connection() for the
 * link, which follows the session's present video device, then fetches a frame turned by that
 * link's orientation and places it with pictureRect. The link is made on first need and cached
 * until the session changes.
 */
#include "camera/VideoPreviewLayer.h"

#include <algorithm>

#include "gfx/Canvas.h"

namespace camera {

VideoPreviewLayer::VideoPreviewLayer(std::shared_ptr<CaptureSession> session) : session_(std::move(session)) {}

void VideoPreviewLayer::setSession(std::shared_ptr<CaptureSession> session) {
    // Setting the same session again keeps the connection and the orientation set on it.
    if (session == session_) return;
    session_ = std::move(session);
    connection_.reset();
    setNeedsDisplay();
}

void VideoPreviewLayer::setVideoGravity(VideoGravity gravity) {
    gravity_ = gravity;
    setNeedsDisplay();
}

std::shared_ptr<CaptureConnection> VideoPreviewLayer::connection() const {
    const auto device = session_ ? session_->videoDevice() : nullptr;
    if (!device) return nullptr;
    if (!connection_) {
        connection_ = std::make_shared<CaptureConnection>(device, MediaType::video);
    } else {
        // Swapping the camera updates the existing connection, so its orientation carries over.
        connection_->setDevice(device);
    }
    return connection_;
}

gfx::Rect VideoPreviewLayer::pictureRect(gfx::Size pictureSize) const {
    const gfx::Rect b = bounds();
    if (gravity_ == VideoGravity::resize) return b;
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes,
    // before the divisions.
    if (!(pictureSize.width > 0) || !(pictureSize.height > 0)) return gfx::Rect(b.origin, gfx::Size());
    const double fx = b.size.width / pictureSize.width;
    const double fy = b.size.height / pictureSize.height;
    // A 400x300 picture in 200x200 bounds has factors 0.5 and 0.67: resizeAspect gives 200x150, 25
    // down; resizeAspectFill gives about 267x200, starting 33 left of the bounds.
    const double f = gravity_ == VideoGravity::resizeAspect ? std::min(fx, fy) : std::max(fx, fy);
    const double w = pictureSize.width * f, h = pictureSize.height * f;
    return {b.origin.x + (b.size.width - w) / 2, b.origin.y + (b.size.height - h) / 2, w, h};
}

void VideoPreviewLayer::drawContents(gfx::Canvas& canvas) const {
    if (!session_ || !session_->isRunning()) return;
    const auto link = connection();
    if (!link) return;
    const auto device = link->device();
    const gfx::Image frame = device ? device->currentFrame(link->videoOrientation()) : gfx::Image();
    if (frame.isEmpty()) return;
    canvas.save();
    // Under resizeAspectFill the picture can reach past the bounds, so it is clipped; save and
    // restore keep the clip from later drawing.
    canvas.clipToRect(bounds());
    canvas.drawImage(frame, pictureRect(frame.size()));
    canvas.restore();
}

std::shared_ptr<ui::Layer> VideoPreviewLayer::clone() const {
    auto copy = std::make_shared<VideoPreviewLayer>(session_);
    copyPropertiesTo(*copy);
    copy->gravity_ = gravity_;
    // A connection already made is shared, so turning it turns both layers.
    copy->connection_ = connection_;
    return copy;
}

}  // namespace camera
