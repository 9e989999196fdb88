/*
 * Runs a full-screen camera that takes a photo, cuts it to an on-screen guide and hands it to a
 * completion as base64 JPEG text, in full and resized form. The controller's state is used on the
 * main thread, while session setup, start, stop and capture run as blocks on one serial queue. A
 * shutter tap goes from capturePhoto() to the photo delegate, back to the main queue in
 * didFinishProcessingPhoto(), and on to finishShot(), which crops, encodes, reports and dismisses.
 * Two flags guard that path: captureInFlight_ allows one shot at a time, and finished_ drops
 * answers that arrive after the camera is done.
 */
#include "ViewContrller/Camera/CameraViewController.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "Component/Views/Image/ThemedIcon.h"
#include "Define/NamedImageLookup.h"
#include "Define/UIColor.h"
#include "Define/UIImage.h"
#include "camera/CaptureConnection.h"
#include "camera/CaptureDevice.h"
#include "camera/CapturePhoto.h"
#include "camera/DeviceInput.h"
#include "camera/PhotoSettings.h"
#include "dispatch/MainQueue.h"
#include "foundation/Data.h"
#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

std::weak_ptr<CameraViewController>& lastShownCamera() {
    // Held weakly, so remembering the last camera doesn't keep it alive; lastShown() gives null
    // once it is gone.
    static std::weak_ptr<CameraViewController> camera;
    return camera;
}

// Setup of a session from the session queue; every way out commits.
void setUpSession(camera::CaptureSession& session, camera::PhotoOutput& output,
                  const camera::DiscoverySession& discovery) {
    session.setSessionPreset(camera::SessionPreset::photo);
    // Begin and commit must pair up, or the session keeps waiting for the rest of its changes.
    // That is why each early return below commits first.
    session.beginConfiguration();
    const auto devices = discovery.devices();
    if (devices.empty()) return session.commitConfiguration();
    // Takes the first device the discovery session lists; the others are not tried if this one
    // fails.
    const auto& device = devices.front();
    std::shared_ptr<camera::DeviceInput> input;
    try {
        input = camera::DeviceInput::make(device);
    } catch (const foundation::Error& error) {
        foundation::Logger::shared().info("====>error : " + error.localizedDescription());
        return session.commitConfiguration();
    }
    if (!session.canAddInput(input)) return session.commitConfiguration();
    session.addInput(input);
    try {
        device->lockForConfiguration();
        device->setVideoZoomFactor(1.5);
        device->unlockForConfiguration();
    } catch (const foundation::Error& error) {
        // Failing to lock the device only costs the zoom; setup goes on to add the photo output.
        foundation::Logger::shared().info("Error configuring focus: " + error.localizedDescription());
    }
    output.setPreparedPhotoSettingsArray({camera::PhotoSettings(camera::VideoCodecType::jpeg)});
    auto outputHandle = std::static_pointer_cast<camera::CaptureOutput>(output.shared_from_this());
    if (session.canAddOutput(outputHandle)) session.addOutput(outputHandle);
    session.commitConfiguration();
}

// Gives the size in pixels by decoding the encoded bytes again. Empty or undecodable input gives a
// zero size instead of an exception.
gfx::Size pixelSizeOfJPEG(const std::vector<std::uint8_t>& jpeg) {
    if (jpeg.empty()) return {};
    try {
        const auto decoded = gfx::Image::decode(jpeg);
        return {double(decoded.pixelWidth()), double(decoded.pixelHeight())};
    } catch (const std::exception&) {
        return {};
    }
}

// Encodes at full quality. An empty image and a failed encoding both come out as an empty vector,
// which finishShot() takes to mean that there is no shot.
std::vector<std::uint8_t> jpegOf(const gfx::Image& image) {
    if (image.isEmpty()) return {};
    try {
        return image.jpegData(1.0);
    } catch (const std::exception&) {
        return {};
    }
}

std::string base64Lines(const std::vector<std::uint8_t>& jpeg) {
    if (jpeg.empty()) return "";
    // The text is split into lines of 64 characters, so a reader must accept line breaks. For
    // example, 300 bytes become 400 characters on seven lines, the last holding 16.
    return foundation::Data(jpeg).base64EncodedString(foundation::Data::Base64Encoding::lines64);
}

}  // namespace

// The photo output holds its delegate weakly and answers on the session
// queue; this one carries the answer to the main queue, to a camera that
// may be gone by then.
class CameraViewController::PhotoDelegate final : public camera::PhotoCaptureDelegate {
public:
    explicit PhotoDelegate(std::weak_ptr<CameraViewController> camera) : camera_(std::move(camera)) {}

    void photoOutput(camera::PhotoOutput&, const camera::CapturePhoto& photo,
                     const std::optional<foundation::Error>& error) override {
        // The photo is only borrowed for this call, so its bytes are taken out here, on the
        // session queue, before the hop to the main queue.
        auto data = photo.fileDataRepresentation();
        const bool failed = error.has_value();
        dispatch::MainQueue::shared().async([camera = camera_, data = std::move(data), failed]() mutable {
            if (auto self = camera.lock()) self->didFinishProcessingPhoto(std::move(data), failed);
        });
    }

private:
    std::weak_ptr<CameraViewController> camera_;
};

CameraViewController::CameraViewController()
    : captureSession_(camera::CaptureSession::make()),
      photoOutput_(camera::PhotoOutput::make()),
      guideView_(std::make_shared<ui::View>()),
      sessionQueue_(dispatch::SerialQueue::make("session Queue")),
      videoDeviceDiscoverySession_(camera::DiscoverySession::make(
          {camera::DeviceType::builtInDualCamera, camera::DeviceType::builtInWideAngleCamera,
           camera::DeviceType::builtInTrueDepthCamera},
          camera::MediaType::video, camera::DevicePosition::unspecified)),
      cameraView_(CameraView::make()),
      captureButton_(std::make_shared<ui::Button>()),
      closeButton_(std::make_shared<ui::Button>()) {
    captureSession_->setSessionQueue(sessionQueue_);
    captureButton_->setAccessibilityIdentifier("qev.camera.shutter");
    closeButton_->setAccessibilityIdentifier("qev.camera.close");
}

CameraViewController::~CameraViewController() {
    if (orientationObserver_) foundation::NotificationCenter::defaultCenter().removeObserver(*orientationObserver_);
    // The queued block holds the session and not this object, so it can still run while the
    // controller is being destroyed.
    stopSession();
    // The queue goes with this screen, on the main thread, after finishing
    // its blocks: a session outliving it in a block must not be the one to
    // release it on its own thread.
    captureSession_->setSessionQueue(nullptr);
}

std::shared_ptr<CameraViewController> CameraViewController::show(
    const std::shared_ptr<ui::ViewController>& viewController, int type, int resize, Completion completion) {
    auto camera = std::make_shared<CameraViewController>();
    camera->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    // Type 0 picks the card ratio and every other value the passport ratio. It has to be set
    // before presenting, because setupUI() reads it when the view loads.
    camera->guideRatio_ = type == 0 ? cardGuideRatio : passportGuideRatio;
    camera->completion_ = std::move(completion);
    camera->resize_ = resize;
    // Without a presenting controller nothing is shown, and the returned pointer is then the
    // camera's only owner.
    if (viewController) viewController->present(camera, true);
    lastShownCamera() = camera;
    return camera;
}

std::shared_ptr<CameraViewController> CameraViewController::lastShown() {
    return lastShownCamera().lock();
}

void CameraViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    cameraView_->setSession(captureSession_);
    // The block captures the session objects rather than the controller, so a slow setup doesn't
    // prolong the screen's life. As the queue is serial, a capture or stop requested later runs
    // after setup and start.
    sessionQueue_->async([session = captureSession_, output = photoOutput_, discovery = videoDeviceDiscoverySession_] {
        setUpSession(*session, *output, *discovery);
        if (!session->isRunning()) session->startRunning();
    });
    setupUI();
    // The buttons belong to this controller, so handlers holding it strongly would form a cycle
    // and the destructor would never run.
    std::weak_ptr<CameraViewController> weak = std::static_pointer_cast<CameraViewController>(shared_from_this());
    captureButton_->addTarget(
        weak,
        [weak](ui::Control&, ui::ControlEvent) {
            if (auto self = weak.lock()) self->capturePhoto();
        },
        ui::ControlEvent::touchUpInside);
    closeButton_->addTarget(
        weak,
        [weak](ui::Control&, ui::ControlEvent) {
            if (auto self = weak.lock()) self->closeCamera();
        },
        ui::ControlEvent::touchUpInside);
    // Reads the orientation once by hand, since the observer added next hears only later changes.
    setVideoOrientationForDeviceOrientation(ui::Device::current().orientation());
    orientationObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::Application::deviceOrientationDidChangeNotification, [weak](const foundation::Notification&) {
            if (auto self = weak.lock()) self->deviceOrientationChanged();
        });
}

void CameraViewController::setupUI() {
    const auto& root = view();
    root->addSubview(cameraView_);
    cameraView_->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });

    cameraView_->addSubview(guideView_);
    // Both guide sizes are plain numbers worked out once from the root's width at load time: a
    // root 390 points wide gives a guide 290 wide and 290 times guideRatio_ high. A later change
    // of the root's width doesn't update them.
    const double guideWidth = root->frame().size.width - 100;
    const double guideHeight = guideWidth * guideRatio_;
    guideView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width.equalTo(guideWidth);
        make.height.equalTo(guideHeight);
        make.center.equalToSuperview();
    });
    guideView_->layer()->setBorderWidth(2);
    guideView_->layer()->setBorderColor(gfx::Color::white());

    cameraView_->addSubview(captureButton_);
    captureButton_->makeConstraints([](ui::ConstraintMaker& make) {
        make.width.height.equalTo(68);
        make.centerX.equalToSuperview();
        make.bottom.equalToSuperview().offset(-24);
    });
    captureButton_->setImage(UIImage::named("b"), ui::ControlState::normal);
    // Half of the 68-point side, which makes the button a circle; the close button does the same
    // with 14 of 28.
    captureButton_->layer()->setCornerRadius(34);
    captureButton_->layer()->setMasksToBounds(true);

    cameraView_->addSubview(closeButton_);
    closeButton_->makeConstraints([](ui::ConstraintMaker& make) {
        make.width.height.equalTo(28);
        make.right.equalToSuperview().offset(-20);
        make.bottom.equalToSuperview().offset(-10);
    });
    // The close mark lies on the live picture, whatever its colours: a mark
    // in the theme's light text colour on a disc of the palette's dim, which
    // it reads on at 3:1 or more over a white scene as over a dark one (the
    // dark ink it is drawn in vanished on a dark scene).
    auto close = UIImage::named("close1");
    if (close) close = ThemedIcon::forStyle(*close, gfx::Style::dark);
    closeButton_->setImage(close, ui::ControlState::normal);
    closeButton_->setBackgroundColor(UIColor::grey::dim());
    closeButton_->layer()->setCornerRadius(14);
}

void CameraViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The camera is portrait only; a device lying flat keeps what it
    // reports.
    auto& device = ui::Device::current();
    if (ui::isUpright(device.orientation())) device.setOrientation(ui::DeviceOrientation::portrait);
}

void CameraViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    cameraPermission();
}

void CameraViewController::cameraPermission() {
    // Only a denied permission shows the user anything. The check runs from viewDidAppear(), so
    // the alert is put up again whenever the screen reappears with access still denied.
    switch (camera::CaptureDevice::authorizationStatus(camera::MediaType::video)) {
        case camera::AuthorizationStatus::notDetermined:
            break;
        case camera::AuthorizationStatus::restricted:
            foundation::Logger::shared().info("액세스 불가 상태");
            break;
        case camera::AuthorizationStatus::denied: {
            auto alert = ui::AlertController::make("카메라 접근권한", "카메라 접근권한을 설정해주세요.",
                                                   ui::AlertControllerStyle::alert);
            alert->addAction(ui::AlertAction::make("확인", ui::AlertActionStyle::default_));
            present(alert, true);
            break;
        }
        case camera::AuthorizationStatus::authorized:
            foundation::Logger::shared().info("권한 허용 상태");
            break;
    }
}

camera::VideoOrientation CameraViewController::videoOrientationFor(ui::DeviceOrientation orientation,
                                                                   camera::VideoOrientation current) {
    // An orientation that isn't upright returns the current value unchanged, so the last upright
    // reading stays in force.
    return ui::isUpright(orientation) ? camera::VideoOrientation::landscapeRight : current;
}

void CameraViewController::deviceOrientationChanged() {
    setVideoOrientationForDeviceOrientation(ui::Device::current().orientation());
}

void CameraViewController::setVideoOrientationForDeviceOrientation(ui::DeviceOrientation orientation) {
    videoOrientation_ = videoOrientationFor(orientation, videoOrientation_);
}

void CameraViewController::startSession() {
    sessionQueue_->async([session = captureSession_] {
        // The running check sits inside the block so that it sees the effect of the starts and
        // stops queued before it; checked on the main thread, it could be out of date.
        if (!session->isRunning()) session->startRunning();
    });
}

void CameraViewController::stopSession() {
    sessionQueue_->async([session = captureSession_] {
        if (session->isRunning()) session->stopRunning();
    });
}

void CameraViewController::capturePhoto() {
    // Ignores taps while a shot is pending or after the camera is done. didFinishProcessingPhoto()
    // reopens the shutter when the answer arrives.
    if (finished_ || captureInFlight_) return;
    captureInFlight_ = true;
    // The delegate is kept in a member because the output's weak hold would let a local one die
    // before the photo is ready. Later shots reuse it.
    if (!photoDelegate_) {
        photoDelegate_ =
            std::make_shared<PhotoDelegate>(std::static_pointer_cast<CameraViewController>(shared_from_this()));
    }
    // The orientation is copied at the moment of the tap, so turning the device while the block
    // waits doesn't affect this shot, and the session queue never reads the controller's field.
    sessionQueue_->async([output = photoOutput_, delegate = photoDelegate_, orientation = videoOrientation_] {
        if (auto connection = output->connection(camera::MediaType::video)) {
            connection->setVideoOrientation(orientation);
        }
        output->capturePhoto(camera::PhotoSettings(), delegate);
    });
}

void CameraViewController::closeCamera() {
    // Set before anything else so that a photo still on its way is dropped in
    // didFinishProcessingPhoto(). Closing this way doesn't call the completion.
    finished_ = true;
    captureInFlight_ = false;
    stopSession();
    dismiss(true);
}

void CameraViewController::didFinishProcessingPhoto(std::optional<std::vector<std::uint8_t>> data, bool failed) {
    if (finished_) return;
    // Whatever happens below, the shutter works again unless the camera
    // leaves.
    captureInFlight_ = false;
    // A failed or empty capture ends quietly with the camera still open, so the user can press the
    // shutter again.
    if (failed || !data || data->empty()) return;
    gfx::Image photo;
    try {
        photo = gfx::Image::decode(*data);
    } catch (const std::exception&) {
        return;
    }
    if (photo.isEmpty()) return;
    finishShot(photo);
}

void CameraViewController::finishShot(const gfx::Image& photo) {
    // The order matters: cropImage() scales the guide by the size of the image it is given, which
    // has to be the result of the visible-area cut.
    const gfx::Image visible = cropImageToVisibleRect(photo);
    const gfx::Image guide = cropImage(visible);
    const auto full = jpegOf(guide);
    // A shot with nothing inside the guide is no shot.
    if (full.empty()) return;
    // Only the full JPEG decides whether the shot counts. If scaling fails, the resized text is
    // empty and its size zero, yet the completion still runs. With resize_ at 0 both results come
    // from the same unscaled image.
    const auto scaled = imageResolution(guide, float(resize_));
    image_ = base64Lines(full);
    resizeImage_ = base64Lines(scaled);
    imagePixelSize_ = pixelSizeOfJPEG(full);
    resizeImagePixelSize_ = pixelSizeOfJPEG(scaled);
    // The results above and this flag are in place before the completion runs, because it receives
    // this controller and may read them at once.
    finished_ = true;
    if (completion_) {
        // The completion may drop the caller's last reference.
        auto keep = shared_from_this();
        // Moving the completion into a local means it can't be called twice, and whatever it
        // captured is released at the end of this block. The explicit null is needed because a
        // moved-from std::function has an unspecified state.
        auto completion = std::move(completion_);
        completion_ = nullptr;
        completion(*this);
    }
    stopSession();
    dismiss(true);
}

gfx::Image CameraViewController::cropImageToVisibleRect(const gfx::Image& originalImage) const {
    const gfx::Rect b = cameraView_->bounds();
    const gfx::Size size = originalImage.size();
    // With no usable bounds the scale factors would divide by zero, so the photo is returned
    // uncut. A failed cut below falls back the same way, unlike cropImage(), which returns an
    // empty image.
    if (originalImage.isEmpty() || b.size.width <= 0 || b.size.height <= 0) return originalImage;
    const double w = size.width, h = size.height;
    const gfx::Rect rect{b.origin.y * (h / b.size.height), b.origin.x * (w / b.size.width),
                         b.size.height * (h / b.size.height), b.size.width * (w / b.size.width)};
    if (auto cut = originalImage.cropped(rect)) return *cut;
    return originalImage;
}

gfx::Image CameraViewController::cropImage(const gfx::Image& image) const {
    if (image.isEmpty()) return {};
    const gfx::Size size = image.size();
    const gfx::Rect bounds = cameraView_->bounds();
    const gfx::Rect g = guideView_->frame();
    // An empty result makes finishShot() give up the shot instead of delivering a picture that was
    // never cut to the guide.
    if (bounds.size.width <= 0 || bounds.size.height <= 0) return {};
    const double W = size.width, H = size.height;
    const double sx = W / bounds.size.width;
    const double sy = H / bounds.size.height;
    // The preview fills the view by aspect fill, so the smaller ratio is the number of image units
    // per view point on both axes. An image of 3000 by 4000 in a view of 400 by 800 gives 7.5 and
    // 5, so k is 5 and a guide 300 points wide counts as 1500 before the widening factor.
    const double k = std::min(sx, sy);
    // The minimums hold both lengths to the image's own size, and the offsets below are kept from
    // going negative.
    const double cw = std::min(W, g.size.width * k * 1.4);
    const double ch = std::min(H, g.size.height * k);
    const double cx = std::max((W - cw) / 2, 0.0);
    const double cy = std::max((H - ch) / 1.6, 0.0);
    if (auto cut = image.cropped(gfx::Rect{cy, cx, ch * 1.4, cw})) return *cut;
    return {};
}

std::string CameraViewController::convertBase64(const gfx::Image& image) {
    return base64Lines(jpegOf(image));
}

std::vector<std::uint8_t> CameraViewController::imageResolution(const gfx::Image& image, float resolutionValue) {
    // Zero means no resizing: the image is encoded at the size it has.
    if (resolutionValue == 0) return jpegOf(image);
    const float w = float(image.size().width), h = float(image.size().height);
    if (w <= 0 || h <= 0) return {};
    // Scales the longer side to the requested value and keeps the proportions: 4000 by 3000 with a
    // value of 1000 gives a factor of 0.25 and a result of 1000 by 750. A square image takes the
    // second branch with the same outcome.
    const float factor = w > h ? resolutionValue / w : resolutionValue / h;
    const auto scaled = UIImage::scale(image, gfx::Size{double(w * factor), double(h * factor)});
    // A failed scaling becomes an empty image, which jpegOf() turns into an empty vector, so
    // callers have a single failure value to check.
    return jpegOf(scaled.value_or(gfx::Image{}));
}

}  // namespace qev
