/*
 * Shows a capture session by using a preview layer as the view's own layer. Session reads and
 * writes go through videoPreviewLayer(), so each one also reapplies the gravity and orientation.
 */
#include "ViewContrller/Camera/CameraView.h"

#include "Util/FatalError.h"
#include "camera/CaptureConnection.h"

namespace qev {

// Handing the layer to the base class here is what lets the cast in videoPreviewLayer() succeed.
CameraView::CameraView() : ui::View(camera::VideoPreviewLayer::make()) {}

std::shared_ptr<camera::VideoPreviewLayer> CameraView::videoPreviewLayer() const {
    auto preview = std::dynamic_pointer_cast<camera::VideoPreviewLayer>(layer());
    if (!preview) {
        throw FatalError(
            "Expected `AVCaptureVideoPreviewLayer` type for layer. Check PreviewView.layerClass implemetation.");
    }
    preview->setVideoGravity(camera::VideoGravity::resizeAspectFill);
    if (auto connection = preview->connection()) connection->setVideoOrientation(camera::VideoOrientation::portrait);
    return preview;
}

std::shared_ptr<camera::CaptureSession> CameraView::session() const {
    return videoPreviewLayer()->session();
}

void CameraView::setSession(std::shared_ptr<camera::CaptureSession> session) {
    videoPreviewLayer()->setSession(std::move(session));
}

}  // namespace qev
