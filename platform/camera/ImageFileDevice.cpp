#include "camera/ImageFileDevice.h"

namespace camera {

std::shared_ptr<ImageFileDevice> ImageFileDevice::shared() {
    // Never destroyed: the registry and session queues refer to it until the
    // process ends.
    static auto* device = new std::shared_ptr<ImageFileDevice>(std::make_shared<ImageFileDevice>());
    return *device;
}

ImageFileDevice::ImageFileDevice()
    : CaptureDevice(uniqueIDValue, "Back Camera", DeviceType::builtInWideAngleCamera, DevicePosition::back) {}

void ImageFileDevice::loadFile(const std::string& path) {
    setImage(gfx::Image::fromFile(path));
}

void ImageFileDevice::setImage(const gfx::Image& image) {
    gfx::Image scene, sensor;
    if (!image.isEmpty()) {
        scene = image.normalized().withScale(1.0);
        // The landscape sensor holds the upright scene a quarter turn to the
        // left; a portrait connection's "right" tag turns it back.
        sensor = scene.withOrientation(gfx::Image::Orientation::left).normalized().withScale(1.0);
    }
    std::lock_guard lock(imageMutex_);
    scene_ = std::move(scene);
    sensor_ = std::move(sensor);
}

gfx::Image ImageFileDevice::image() const {
    std::lock_guard lock(imageMutex_);
    return scene_;
}

void ImageFileDevice::reset() {
    setImage({});
    resetConfiguration();
}

gfx::Image ImageFileDevice::sensorFrame() const {
    std::lock_guard lock(imageMutex_);
    return sensor_;
}

}  // namespace camera
