/*
 * Shows an optional image inside the view's bounds, tinting it first if it is a template. Drawing
 * asks displayedImage for the picture and imageRect for its place, and stops if either is empty.
 * The tinted copy is cached and shared by later draws; setImage drops it and requests a redraw,
 * while a tint change only requests the redraw.
 */
#include "ui/ImageView.h"

#include <algorithm>

#include "gfx/Canvas.h"

namespace ui {

ImageView::ImageView() : ImageView(gfx::Rect{}) {}

ImageView::ImageView(const gfx::Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

// The size is read while delegating, before the body moves the image away.
ImageView::ImageView(std::optional<gfx::Image> image)
    : ImageView(gfx::Rect{{0, 0}, image ? image->size() : gfx::Size{}}) {
    image_ = std::move(image);
}

void ImageView::setImage(std::optional<gfx::Image> image) {
    if (image == image_) return;
    // The size of -1 stands for no image, so going from none to an image of zero size still counts
    // as a change.
    const bool sizeChanged =
        (image ? image->size() : gfx::Size{-1, -1}) != (image_ ? image_->size() : gfx::Size{-1, -1});
    image_ = std::move(image);
    // displayedImage compares only the colour, so a silhouette of the previous image would pass as
    // current if it stayed.
    tinted_.reset();
    if (sizeChanged) invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

gfx::Rect ImageView::imageRect(ContentMode mode, gfx::Size imageSize, const gfx::Rect& bounds) {
    const gfx::Rect b = bounds.standardized();
    const double iw = imageSize.width;
    const double ih = imageSize.height;
    // Written as negated comparisons so that NaN sizes end up here too, before the divisions
    // below.
    if (!(iw > 0) || !(ih > 0)) return {{b.midX(), b.midY()}, {0, 0}};
    const double bw = b.size.width;
    const double bh = b.size.height;
    // `fx` and `fy` split the spare room: 0 puts it all after the image, 0.5 centres, 1 puts it
    // all before. A 200 by 100 image in 100 by 100 bounds at the origin fits at scale 0.5, as 100
    // by 50 with y 25; it fills at scale 1, with x -50.
    auto sized = [&](double w, double h, double fx, double fy) {
        return gfx::Rect{b.origin.x + (bw - w) * fx, b.origin.y + (bh - h) * fy, w, h};
    };
    switch (mode) {
        case ContentMode::scaleToFill:
        case ContentMode::redraw:
            return b;
        case ContentMode::scaleAspectFit:
        case ContentMode::scaleAspectFill: {
            const double sx = bw / iw;
            const double sy = bh / ih;
            const double s = mode == ContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return sized(iw * s, ih * s, 0.5, 0.5);
        }
        case ContentMode::center:
            return sized(iw, ih, 0.5, 0.5);
        case ContentMode::top:
            return sized(iw, ih, 0.5, 0);
        case ContentMode::bottom:
            return sized(iw, ih, 0.5, 1);
        case ContentMode::left:
            return sized(iw, ih, 0, 0.5);
        case ContentMode::right:
            return sized(iw, ih, 1, 0.5);
        case ContentMode::topLeft:
            return sized(iw, ih, 0, 0);
        case ContentMode::topRight:
            return sized(iw, ih, 1, 0);
        case ContentMode::bottomLeft:
            return sized(iw, ih, 0, 1);
        case ContentMode::bottomRight:
            return sized(iw, ih, 1, 1);
    }
    return b;
}

gfx::Rect ImageView::imageRect() const {
    if (!image_) return {{bounds().midX(), bounds().midY()}, {0, 0}};
    return imageRect(contentMode(), image_->size(), bounds());
}

std::optional<gfx::Image> ImageView::displayedImage() const {
    if (!image_ || image_->isEmpty()) return std::nullopt;
    if (!image_->isTemplate()) return image_;
    const gfx::Color tint = tintColor();
    const gfx::Style style = traitCollection().colorStyle();
    const gfx::Rgba color = tint.rgba(style);
    // The key is the tint resolved for the current style, so a style switch that changes the
    // resolved colour makes a new silhouette.
    if (!tinted_ || !(tinted_->color == color)) tinted_ = Tinted{color, image_->tinted(tint, style)};
    return tinted_->picture;
}

gfx::Size ImageView::intrinsicContentSize() const {
    if (!image_) return {noIntrinsicMetric, noIntrinsicMetric};
    return image_->size();
}

// The proposed size is ignored, and no image means zero here rather than noIntrinsicMetric.
gfx::Size ImageView::sizeThatFits(gfx::Size) const {
    return image_ ? image_->size() : gfx::Size{0, 0};
}

void ImageView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    auto image = displayedImage();
    if (!image) return;
    gfx::Rect r = imageRect();
    if (r.isEmpty()) return;
    canvas.drawImage(*image, r);
}

void ImageView::tintColorDidChange() {
    if (image_ && image_->isTemplate()) setNeedsDisplay();
}

}  // namespace ui
