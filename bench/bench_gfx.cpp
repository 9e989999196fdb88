// What the UI asks of gfx most often: measuring a label, painting a screen
// at the device scale, and reading a camera JPEG.
//
// Each benchmark also runs its reference for the same number of iterations
// in the same process: the same work written with the libraries directly
// (Pango, Cairo, libturbojpeg), and prints `x_plain`, its time over the
// reference's.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kLabelText = "받는 분의 계좌번호를 확인해 주세요. 송금 후에는 취소할 수 없습니다 (Transfer 中國).";

// Seconds `iterations` runs of `work` take.
double secondsFor(long long iterations, const std::function<void()>& work) {
    const auto start = Clock::now();
    for (long long i = 0; i < iterations; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The label's text for one iteration: a number of its own at the end, so
// that gfx lays it out rather than finding the layout it kept for the text
// a few iterations before.
std::string labelText(long long iteration) {
    return std::string(kLabelText) + " " + std::to_string(iteration % 1000);
}

// A Pango layout for the label, as a program without gfx would make it.
PangoLayout* plainLabelLayout(PangoContext* context, int lines, const std::string& text = kLabelText) {
    // The caller owns the returned layout and releases it with g_object_unref.
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "Noto Sans CJK KR");
    pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    // An absolute size is in Pango units of a device unit, not in typographic points, so the font
    // map's resolution does not rescale the 17.
    pango_font_description_set_absolute_size(font, 17 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, 342 * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (lines > 0) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // A negative height counts lines for each paragraph: -2 allows two, while a positive one
        // would be a height in Pango units. It takes effect only with ellipsizing on. With `lines`
        // at 0, as for the painted label, the text wraps without limit and keeps the default
        // spacing.
        pango_layout_set_height(layout, -lines);
        pango_layout_set_line_spacing(layout, 1.16f);
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Each side out of line, so that a callgrind profile counts both
// (bench/callgrind-cost.py measureWithGfx measurePlain paintWithGfx
// paintPlain decodeWithGfx decodePlain).
[[gnu::noinline]] void measureWithGfx(const std::string& text, const gfx::Font& font,
                                      const gfx::TextLayoutOptions& options, const gfx::ParagraphStyle& style) {
    gfx::TextLayout layout(text, font, options, style);
    benchmark::DoNotOptimize(layout.boundingRect());
}
[[gnu::noinline]] void measurePlain(PangoContext* context, const std::string& text) {
    PangoLayout* layout = plainLabelLayout(context, 2, text);
    PangoRectangle extents;
    pango_layout_get_pixel_extents(layout, nullptr, &extents);
    benchmark::DoNotOptimize(extents);
    g_object_unref(layout);
}

void BM_MeasureWrappedLabel(benchmark::State& state) {
    const gfx::Font font = gfx::Font::named("AppleSDGothicNeo-Bold", 17);
    gfx::TextLayoutOptions options;
    options.width = 342;
    options.maximumNumberOfLines = 2;
    gfx::ParagraphStyle style;
    style.lineBreakMode = gfx::LineBreakMode::byTruncatingTail;
    style.lineHeightMultiple = 1.16;
    std::vector<std::string> texts;
    for (long long i = 0; i < 1000; ++i) texts.push_back(labelText(i));
    long long iteration = 0;
    const auto start = Clock::now();
    for (auto _ : state) measureWithGfx(texts[static_cast<std::size_t>(iteration++ % 1000)], font, options, style);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(fontMap);
    measurePlain(context, texts[0]);  // the font map's start-up, which gfx paid before the loop
    // Back to the first text, so the reference measures the same texts in the same order. After
    // the loop, state.iterations() is the number of turns it ran.
    iteration = 0;
    const double reference = secondsFor(
        state.iterations(), [&] { measurePlain(context, texts[static_cast<std::size_t>(iteration++ % 1000)]); });
    g_object_unref(context);
    state.counters["x_plain"] = seconds / reference;
}
BENCHMARK(BM_MeasureWrappedLabel)->Unit(benchmark::kMicrosecond);

// The screen painted with Cairo directly: the card's shadow is a box blur
// of its mask, three passes, at one pixel per point, drawn scaled.
void plainShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double blurRadius) {
    // Half the blur radius is how far one pass reaches to each side: 12 gives 6. The minimum of 1
    // keeps a small radius from leaving the mask unblurred.
    const int blur = std::max(1, static_cast<int>(std::lround(blurRadius / 2)));
    // Three passes spread the mask by `blur` pixels each, so this border holds the whole spread.
    // The 342 x 200 card with a blur of 6 gets a margin of 18 and a mask of 378 x 236.
    const int margin = 3 * blur;
    const int width = static_cast<int>(std::ceil(w)) + 2 * margin;
    const int height = static_cast<int>(std::ceil(h)) + 2 * margin;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* m = cairo_create(mask);
    cairo_new_sub_path(m);
    cairo_arc(m, margin + w - radius, margin + radius, radius, -M_PI / 2, 0);
    cairo_arc(m, margin + w - radius, margin + h - radius, radius, 0, M_PI / 2);
    cairo_arc(m, margin + radius, margin + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(m, margin + radius, margin + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_fill(m);
    cairo_destroy(m);
    // Cairo must finish its pending drawing before the pixels are read and written directly;
    // cairo_surface_mark_dirty below then tells it that they changed.
    cairo_surface_flush(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    std::uint8_t* data = cairo_image_surface_get_data(mask);
    // A pass writes its result over its input, so it reads from this copy of the row or column. It
    // is sized for the longer of the two.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(std::max(width, height)));
    // Blurs `count` lines of `length` pixels: `step` is the byte distance between neighbours in a
    // line, `next` the distance between lines. The same code therefore runs along rows (1, stride)
    // and down columns (stride, 1).
    auto pass = [&](int count, int length, std::ptrdiff_t step, std::ptrdiff_t next) {
        const int window = 2 * blur + 1;
        for (int l = 0; l < count; ++l) {
            std::uint8_t* p = data + l * next;
            for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = p[i * step];
            int sum = 0;
            // The window of the first pixel: itself and the `blur` pixels after it. What lies
            // beyond an edge counts as zero, since the sum is still divided by the full window.
            for (int i = 0; i <= blur && i < length; ++i) sum += line[static_cast<std::size_t>(i)];
            for (int i = 0; i < length; ++i) {
                p[i * step] = static_cast<std::uint8_t>(sum / window);
                // Slides the window on to pixel i + 1. With a blur of 6 the window at i = 10
                // covers 4 to 16; this adds pixel 17 and the next line drops pixel 4.
                if (i + blur + 1 < length) sum += line[static_cast<std::size_t>(i + blur + 1)];
                if (i - blur >= 0) sum -= line[static_cast<std::size_t>(i - blur)];
            }
        }
    };
    // Repeated box blurs approach a Gaussian, and each pass costs the same whatever the radius,
    // because the sum slides instead of being taken again.
    for (int i = 0; i < 3; ++i) {
        pass(height, width, 1, stride);
        pass(width, height, stride, 1);
    }
    cairo_surface_mark_dirty(mask);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    // The mask's corner lies a margin outside the card, and the 4 moves the shadow down: 24 and
    // 120 become 6 and 106. The context's scale of 3 enlarges the mask with everything else.
    cairo_mask_surface(cr, mask, x - margin, y + 4 - margin);
    cairo_surface_destroy(mask);
}

// cairo_arc joins each arc to the end of the one before with a straight line, which makes the
// sides; angles grow clockwise because y points down. The radius must not exceed half the shorter
// side, or the corners would overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

[[gnu::noinline]] void paintWithGfx(const gfx::TextLayout& label) {
    gfx::Canvas canvas({390, 844}, 3);
    canvas.fillRect({0, 0, 390, 844}, gfx::Color::white());
    canvas.save();
    // Set between save and restore so that the shadow belongs to the card alone, not to the
    // gradient or the labels painted later.
    canvas.setShadow({gfx::Color::black().withAlphaComponent(0.2), {0, 4}, 12});
    canvas.fillPath(gfx::Path::roundedRect({24, 120, 342, 200}, 16), gfx::Color::white());
    canvas.restore();
    canvas.save();
    canvas.clip(gfx::Path::roundedRect({24, 760, 342, 52}, 8));
    // The gradient runs from the button's left edge to its right, 24 + 342 = 366; the clip gives
    // it the rounded shape.
    canvas.drawLinearGradient({{*gfx::Color::fromHex("#7000FC"), *gfx::Color::fromHex("#3594FF")}, {}}, {24, 0},
                              {366, 0});
    canvas.restore();
    for (int i = 0; i < 6; ++i) canvas.drawText(label, {24, 340.0 + i * 60});
    benchmark::DoNotOptimize(canvas.makeImage());
}

[[gnu::noinline]] void paintPlain(PangoLayout* plainLabel) {
    // 1170 x 2532 pixels. After the scale below, coordinates are in points, the same numbers as in
    // paintWithGfx.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 390 * 3, 844 * 3);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 3, 3);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    plainShadow(cr, 24, 120, 342, 200, 16, 12);
    roundedRect(cr, 24, 120, 342, 200, 16);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_save(cr);
    roundedRect(cr, 24, 760, 342, 52, 8);
    // A Cairo clip can only shrink, so the save before it is what lets the labels be drawn outside
    // the button afterwards.
    cairo_clip(cr);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(24, 0, 366, 0);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0x70 / 255.0, 0, 0xFC / 255.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0x35 / 255.0, 0x94 / 255.0, 1);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 24, 340.0 + i * 60);
        pango_cairo_show_layout(cr, plainLabel);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
}

// A 390 x 844 point screen at scale 3: background, a shadowed card, a
// gradient button and six labels.
void BM_PaintScreenAtScale3(benchmark::State& state) {
    const gfx::Font font = gfx::Font::named("AppleSDGothicNeo-Bold", 17);
    gfx::TextLayoutOptions options;
    options.width = 342;
    const gfx::TextLayout label(kLabelText, font, options);
    const auto start = Clock::now();
    for (auto _ : state) paintWithGfx(label);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // The label laid out once, like the gfx one.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    // Nothing is painted on this surface; its context only provides a Pango context to lay the
    // label out with.
    cairo_t* scratchContext = cairo_create(scratch);
    PangoLayout* layout = pango_cairo_create_layout(scratchContext);
    PangoLayout* plainLabel = plainLabelLayout(pango_layout_get_context(layout), 0);
    const double reference = secondsFor(state.iterations(), [&] { paintPlain(plainLabel); });
    g_object_unref(plainLabel);
    g_object_unref(layout);
    cairo_destroy(scratchContext);
    cairo_surface_destroy(scratch);
    state.counters["x_plain"] = seconds / reference;
}
BENCHMARK(BM_PaintScreenAtScale3)->Unit(benchmark::kMillisecond);

[[gnu::noinline]] void decodeWithGfx(const std::vector<std::uint8_t>& jpeg) {
    benchmark::DoNotOptimize(gfx::Image::decode(jpeg));
}

// libturbojpeg into a fresh buffer, the pixels left as stored.
[[gnu::noinline]] void decodePlain(tjhandle decoder, std::vector<std::uint8_t>& jpeg) {
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colorspace);
    // The size comes from the header, so that is read first. At four bytes a pixel, 1920 x 1080
    // needs 8,294,400. The cast comes first so that the product is computed in size_t. The
    // vector's zero filling counts in the reference's time.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    tjDecompress2(decoder, jpeg.data(), jpeg.size(), pixels.data(), width, width * 4, height, TJPF_BGRA,
                  TJFLAG_ACCURATEDCT);
    benchmark::DoNotOptimize(pixels.data());
}

void BM_DecodeCameraJpeg(benchmark::State& state) {
    std::vector<std::uint8_t> rgba(1920 * 1080 * 4);
    // A fixed pattern, so every run encodes the same picture. The second term changes it every
    // 2,048 bytes: byte 0 gives 0, byte 2,048 gives 1.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 11));
    std::vector<std::uint8_t> jpeg =
        gfx::Image::fromRGBA(1920, 1080, rgba, 1, gfx::Image::Orientation::right).jpegData(0.8);
    const auto start = Clock::now();
    for (auto _ : state) decodeWithGfx(jpeg);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // One handle serves all iterations, so its set-up and release stay outside the measured time.
    tjhandle decoder = tjInitDecompress();
    const double reference = secondsFor(state.iterations(), [&] { decodePlain(decoder, jpeg); });
    tjDestroy(decoder);
    state.counters["x_plain"] = seconds / reference;
}
BENCHMARK(BM_DecodeCameraJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
