#pragma once

#include <memory>

#include "camera/CaptureSession.h"
#include "camera/VideoPreviewLayer.h"
#include "ui/View.h"

namespace qev {

// The camera screen's live picture: a plain view whose own layer is the
// capture preview layer, so the session it is given fills the view. It
// owns nothing but that layer and never starts or stops the session.
class CameraView : public ui::View {
public:
    CameraView();
    static std::shared_ptr<CameraView> make() { return std::make_shared<CameraView>(); }

    // The view's layer as the preview layer. Every read sets the gravity to
    // aspect fill and, when the layer has a connection, turns it to
    // portrait. A layer of another kind throws qev::FatalError.
    std::shared_ptr<camera::VideoPreviewLayer> videoPreviewLayer() const;
    // The preview layer's session (both through videoPreviewLayer()).
    std::shared_ptr<camera::CaptureSession> session() const;
    void setSession(std::shared_ptr<camera::CaptureSession> session);

    std::string className() const override { return "CameraView"; }
};

}  // namespace qev
