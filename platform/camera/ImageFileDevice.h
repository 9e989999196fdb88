#pragma once

#include <memory>
#include <string>

#include "camera/CaptureDevice.h"

namespace camera {

// The camera of a machine without one: the back wide-angle camera, whose
// scene is a picture fed from a PNG or JPEG file (or any gfx::Image).
//
// The fed picture is the scene as a person holding the phone upright
// (portrait) sees it; a file's own EXIF orientation is honoured. The sensor
// stores it a quarter turn to the left, as a phone's landscape sensor does,
// so a photo taken with a portrait connection decodes (orientation applied)
// to the fed picture, and one taken with a landscape-right connection to the
// picture lying on its side.
//
// Without a fed picture the sensor gives nothing: the preview stays empty
// and a capture ends with ErrorCode::noFrame.
class ImageFileDevice final : public CaptureDevice {
public:
    static constexpr const char* uniqueIDValue = "qev.camera.image-file.back";

    // The one image-file device, registered for the whole process.
    static std::shared_ptr<ImageFileDevice> shared();

    ImageFileDevice();

    // Reads and decodes the file. Throws gfx::Error naming the path when it
    // cannot be read or decoded; the picture fed before stays.
    void loadFile(const std::string& path);
    // An empty image takes the picture away.
    void setImage(const gfx::Image& image);
    // The fed picture, upright.
    gfx::Image image() const;

    // No picture, no failures, zoom 1, unlocked. Tests call it between cases.
    void reset();

protected:
    gfx::Image sensorFrame() const override;

private:
    mutable std::mutex imageMutex_;
    gfx::Image scene_;
    gfx::Image sensor_;
};

}  // namespace camera
