#pragma once

#include <memory>

#include "camera/CaptureConnection.h"
#include "camera/CaptureSession.h"
#include "ui/Layer.h"

namespace camera {

// A layer that shows what a session's camera sees. While the session runs
// and has a camera with a picture, the layer draws the camera's current
// picture, turned by its connection's orientation and placed in the bounds
// by the gravity (cut to the bounds); otherwise it draws nothing of its own.
// A view backed by it (a camera preview view) shows the live picture in a
// rendered screen.
//
// Holds its session strongly. Main thread only, like every layer.
class VideoPreviewLayer : public ui::Layer {
public:
    VideoPreviewLayer() = default;
    explicit VideoPreviewLayer(std::shared_ptr<CaptureSession> session);

    static std::shared_ptr<VideoPreviewLayer> make(std::shared_ptr<CaptureSession> session = nullptr) {
        return std::make_shared<VideoPreviewLayer>(std::move(session));
    }

    const std::shared_ptr<CaptureSession>& session() const { return session_; }
    void setSession(std::shared_ptr<CaptureSession> session);

    // resizeAspect until set.
    VideoGravity videoGravity() const { return gravity_; }
    void setVideoGravity(VideoGravity gravity);

    // The link from the session's camera to this layer (portrait until
    // turned), or null without a session or without a camera in it. The
    // same connection, with its orientation, is kept while the session is.
    std::shared_ptr<CaptureConnection> connection() const;

    // Where a picture of `pictureSize` (points) lies in the bounds under the
    // current gravity; parts outside the bounds are cut.
    gfx::Rect pictureRect(gfx::Size pictureSize) const;

    void drawContents(gfx::Canvas& canvas) const override;
    std::shared_ptr<ui::Layer> clone() const override;

private:
    std::shared_ptr<CaptureSession> session_;
    VideoGravity gravity_ = VideoGravity::resizeAspect;
    mutable std::shared_ptr<CaptureConnection> connection_;
};

}  // namespace camera
