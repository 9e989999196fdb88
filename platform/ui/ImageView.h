#pragma once

#include <memory>
#include <optional>

#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

// Shows one image, placed in the bounds by the view's content mode
// (scaleToFill by default). A template image is drawn as a silhouette in
// the view's tint colour, following tint changes.
//
// The intrinsic size is the image's size in points; without an image there
// is none. Image views take no touches by default (user interaction off),
// so a tap on an icon inside a control reaches the control. Main thread
// only.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const gfx::Rect& frame);
    // Sized to the image, at the origin.
    explicit ImageView(std::optional<gfx::Image> image);

    static std::shared_ptr<ImageView> make(std::optional<gfx::Image> image = std::nullopt) {
        return std::make_shared<ImageView>(std::move(image));
    }

    const std::optional<gfx::Image>& image() const { return image_; }
    void setImage(std::optional<gfx::Image> image);

    // Where an image of `imageSize` points is drawn in `bounds` for a
    // content mode. `redraw` is drawn as scaleToFill. An empty image size
    // gives an empty rectangle at the bounds' centre.
    static gfx::Rect imageRect(ContentMode mode, gfx::Size imageSize, const gfx::Rect& bounds);
    // The rectangle for this view's image, mode and bounds (empty without
    // an image).
    gfx::Rect imageRect() const;
    // The image as drawn: tinted when it is a template.
    std::optional<gfx::Image> displayedImage() const;

    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void tintColorDidChange() override;

private:
    std::optional<gfx::Image> image_;
    // The silhouette of the image last made, with the tint it was made in: a
    // view drawn again (each frame, each snapshot a blur takes of what lies
    // under it) shows that one instead of tinting every pixel anew. A new
    // image drops it.
    struct Tinted {
        gfx::Rgba color;
        gfx::Image picture;
    };
    mutable std::optional<Tinted> tinted_;
};

}  // namespace ui
