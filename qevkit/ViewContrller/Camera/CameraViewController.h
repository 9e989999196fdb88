#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewContrller/Camera/CameraView.h"
#include "camera/CaptureSession.h"
#include "camera/CaptureTypes.h"
#include "camera/DiscoverySession.h"
#include "camera/PhotoOutput.h"
#include "dispatch/WorkerQueue.h"
#include "foundation/NotificationCenter.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/ViewController.h"

namespace qev {

// The full-screen document camera. Over the live picture of the first
// camera discovery finds it shows a white guide frame (height = guideRatio
// x width), the shutter (qev.camera.shutter) and a close button
// (qev.camera.close). A shot is cut to what the preview showed, then to
// the guide frame, and handed back as two Base64 JPEG texts (quality 1,
// 64-character lines joined by CR LF): the guide crop, and a copy whose
// longer side is `resize` points.
//
// The session is configured, started, captured from and stopped on the
// serial "session Queue"; everything that touches the interface, the
// results and the completion runs on the main queue. One capture is in
// flight at a time and the completion runs at most once per shown camera;
// a capture that fails (an error, no data, an undecodable picture, an
// empty crop) leaves the camera open. Dismissal (close, or after a shot)
// and destruction stop the session.
class CameraViewController : public ui::ViewController {
public:
    using Completion = std::function<void(CameraViewController&)>;

    // The guide's height over width for the two types.
    static constexpr double cardGuideRatio = 1.5858;
    static constexpr double passportGuideRatio = 125.0 / 88.0;

    CameraViewController();
    ~CameraViewController() override;

    // Presents a new camera full screen from `viewController`: type 0 the
    // card guide, any other type the passport guide; `resize` the longer
    // side of the scaled result. Never null.
    static std::shared_ptr<CameraViewController> show(const std::shared_ptr<ui::ViewController>& viewController,
                                                      int type, int resize, Completion completion);
    // The camera shown last, while something else keeps it alive.
    static std::shared_ptr<CameraViewController> lastShown();

    // ---- results (empty until a shot)
    const std::string& image() const { return image_; }
    const std::string& resizeImage() const { return resizeImage_; }
    // Pixel sizes of the two encoded pictures (zero until a shot).
    gfx::Size imagePixelSize() const { return imagePixelSize_; }
    gfx::Size resizeImagePixelSize() const { return resizeImagePixelSize_; }

    double guideRatio() const { return guideRatio_; }
    int resize() const { return resize_; }
    camera::VideoOrientation videoOrientation() const { return videoOrientation_; }

    const std::shared_ptr<camera::CaptureSession>& captureSession() const { return captureSession_; }
    const std::shared_ptr<camera::PhotoOutput>& photoOutput() const { return photoOutput_; }
    const std::shared_ptr<dispatch::SerialQueue>& sessionQueue() const { return sessionQueue_; }
    const std::shared_ptr<CameraView>& cameraView() const { return cameraView_; }
    const std::shared_ptr<ui::View>& guideView() const { return guideView_; }
    const std::shared_ptr<ui::Button>& captureButton() const { return captureButton_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

    // ---- the steps of a shot, on the main queue
    // The part of the photo the preview showed (the axes swap: the photo
    // lies on its side); the photo itself when nothing is cut.
    gfx::Image cropImageToVisibleRect(const gfx::Image& originalImage) const;
    // The guide frame's region of `image`; an empty image when nothing is
    // cut.
    gfx::Image cropImage(const gfx::Image& image) const;
    // JPEG (quality 1) as Base64 in 64-character lines; "" when the image
    // cannot be encoded.
    static std::string convertBase64(const gfx::Image& image);
    // The JPEG (quality 1) of `image` scaled so that its longer side is
    // `resolutionValue` points (0: unchanged); empty when there is no such
    // copy.
    static std::vector<std::uint8_t> imageResolution(const gfx::Image& image, float resolutionValue);

    // The capture orientation for a device orientation: every upright one
    // gives landscape right; the others keep `current`.
    static camera::VideoOrientation videoOrientationFor(ui::DeviceOrientation orientation,
                                                        camera::VideoOrientation current);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "CameraViewController"; }

    // The shutter's and the close button's actions.
    void capturePhoto();
    void closeCamera();

private:
    class PhotoDelegate;

    void setupUI();
    void cameraPermission();
    void deviceOrientationChanged();
    void setVideoOrientationForDeviceOrientation(ui::DeviceOrientation orientation);
    void startSession();
    void stopSession();
    // On the main queue, for the capture in flight.
    void didFinishProcessingPhoto(std::optional<std::vector<std::uint8_t>> data, bool failed);
    void finishShot(const gfx::Image& photo);

    std::shared_ptr<camera::CaptureSession> captureSession_;
    std::shared_ptr<camera::PhotoOutput> photoOutput_;
    camera::VideoOrientation videoOrientation_ = camera::VideoOrientation::portrait;
    std::shared_ptr<ui::View> guideView_;
    std::shared_ptr<dispatch::SerialQueue> sessionQueue_;
    std::shared_ptr<camera::DiscoverySession> videoDeviceDiscoverySession_;
    std::shared_ptr<CameraView> cameraView_;
    std::shared_ptr<ui::Button> captureButton_;
    std::shared_ptr<ui::Button> closeButton_;
    Completion completion_;
    std::string image_;
    std::string resizeImage_;
    gfx::Size imagePixelSize_;
    gfx::Size resizeImagePixelSize_;
    double guideRatio_ = 0;
    int resize_ = 0;

    std::shared_ptr<PhotoDelegate> photoDelegate_;
    std::optional<foundation::NotificationCenter::Observer> orientationObserver_;
    bool captureInFlight_ = false;
    // Set once the camera leaves (closed or after its shot): no more
    // captures, results or completions.
    bool finished_ = false;
};

}  // namespace qev
