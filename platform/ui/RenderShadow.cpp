#include "ui/RenderShadow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ui {

namespace {

// Beyond this a blur covers the whole screen anyway; it bounds the work for
// absurd radii.
constexpr double kRenderShadowMaxSigma = 1024;

// One box pass along rows, then one along columns (column sums kept for a
// whole row at a time, so both passes walk memory in order). Outside the
// mask counts as transparent. Rounds to nearest.
void renderShadowBoxPass(std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& scratch, int w, int h,
                         int radius) {
    if (radius <= 0) return;
    const int window = 2 * radius + 1;
    const int half = window / 2;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = &pixels[std::size_t(y) * w];
        std::uint8_t* out = &scratch[std::size_t(y) * w];
        int sum = 0;
        for (int x = 0; x <= std::min(radius, w - 1); ++x) sum += in[x];
        for (int x = 0; x < w; ++x) {
            out[x] = static_cast<std::uint8_t>((sum + half) / window);
            if (x + radius + 1 < w) sum += in[x + radius + 1];
            if (x - radius >= 0) sum -= in[x - radius];
        }
    }
    std::vector<int> sums(std::size_t(w), 0);
    for (int y = 0; y <= std::min(radius, h - 1); ++y) {
        const std::uint8_t* row = &scratch[std::size_t(y) * w];
        for (int x = 0; x < w; ++x) sums[x] += row[x];
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = &pixels[std::size_t(y) * w];
        for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>((sums[x] + half) / window);
        if (y + radius + 1 < h) {
            const std::uint8_t* enter = &scratch[std::size_t(y + radius + 1) * w];
            for (int x = 0; x < w; ++x) sums[x] += enter[x];
        }
        if (y - radius >= 0) {
            const std::uint8_t* leave = &scratch[std::size_t(y - radius) * w];
            for (int x = 0; x < w; ++x) sums[x] -= leave[x];
        }
    }
}

// Three box passes approximate a Gaussian (box widths after Kovesi).
void renderShadowGaussian(std::vector<std::uint8_t>& pixels, int w, int h, double sigma) {
    if (!(sigma > 0.25)) return;
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double m =
        std::round((12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4 * lower - 4));
    std::vector<std::uint8_t> scratch(pixels.size());
    for (int i = 0; i < passes; ++i) {
        const int size = i < m ? lower : upper;
        renderShadowBoxPass(pixels, scratch, w, h, (size - 1) / 2);
    }
}

}  // namespace

void RenderShadow::draw(gfx::Canvas& canvas, const RenderShadowStyle& style, const gfx::Rect& extent,
                        const std::function<void(gfx::Canvas&)>& drawAlpha) {
    if (!drawAlpha || extent.isNull() || extent.isEmpty() || canvas.pixelWidth() == 0) return;
    const gfx::Rgba color = style.color.rgba(canvas.style());
    const double opacity = std::isnan(style.opacity) ? 0.0 : std::clamp(style.opacity, 0.0, 1.0);
    const double alpha = color.alpha * opacity * canvas.alpha();
    if (!(alpha > 0)) return;
    if (!std::isfinite(style.offset.width) || !std::isfinite(style.offset.height) || std::isnan(style.radius)) return;

    // Everything below works in device pixels.
    const double scale = canvas.scale();
    const gfx::AffineTransform device =
        canvas.currentTransform().concatenating(gfx::AffineTransform::scale(scale, scale));
    if (!device.isInvertible()) return;
    const double unit = std::sqrt(std::abs(device.a * device.d - device.b * device.c));
    const double sigma = std::min(std::max(0.0, style.radius) / 2 * unit, kRenderShadowMaxSigma);
    const gfx::Size offset = device.apply(style.offset);
    const double margin = std::ceil(3 * sigma) + 1;

    // The part of the shape's blurred alpha that can land on the canvas.
    const gfx::Rect shape = extent.applying(device).insetBy(-margin, -margin);
    const gfx::Rect visible = gfx::Rect(0, 0, canvas.pixelWidth(), canvas.pixelHeight())
                                  .offsetBy(-offset.width, -offset.height)
                                  .insetBy(-margin, -margin);
    gfx::Rect area = shape.intersection(visible);
    if (area.isNull() || area.isEmpty()) return;
    area = area.integral();

    // A wide blur loses nothing when computed on a coarser grid: keep about
    // 2.5 grid cells per deviation.
    const int step = sigma >= 5 ? std::min(8, static_cast<int>(sigma / 2.5)) : 1;
    const int w = static_cast<int>(std::ceil(area.width() / step));
    const int h = static_cast<int>(std::ceil(area.height() / step));
    if (w <= 0 || h <= 0) return;

    gfx::Canvas grid({double(w), double(h)}, 1.0, canvas.style());
    grid.concat(device.concatenating(gfx::AffineTransform::translation(-area.minX(), -area.minY()))
                    .concatenating(gfx::AffineTransform::scale(1.0 / step, 1.0 / step)));
    drawAlpha(grid);

    std::vector<std::uint8_t> mask(std::size_t(w) * h);
    grid.drawWithCairo([&](cairo_t* cr) {
        cairo_surface_t* surface = cairo_get_target(cr);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        if (!data) return false;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
            std::uint8_t* out = &mask[std::size_t(y) * w];
            for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>(row[x] >> 24);
        }
        return true;
    });
    renderShadowGaussian(mask, w, h, sigma / step);

    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
    std::vector<unsigned char> strided(std::size_t(stride) * h);
    for (int y = 0; y < h; ++y) std::copy_n(&mask[std::size_t(y) * w], w, &strided[std::size_t(y) * stride]);

    canvas.drawWithCairo([&](cairo_t* cr) {
        cairo_surface_t* surface = cairo_image_surface_create_for_data(strided.data(), CAIRO_FORMAT_A8, w, h, stride);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
        cairo_matrix_t m;
        cairo_matrix_init(&m, 1.0 / step, 0, 0, 1.0 / step, -(area.minX() + offset.width) / step,
                          -(area.minY() + offset.height) / step);
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        cairo_identity_matrix(cr);
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, alpha);
        cairo_mask(cr, pattern);
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(surface);
        return true;
    });
}

}  // namespace ui
