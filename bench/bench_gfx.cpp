// What the UI asks of gfx most often: measuring a label, painting a screen
// at the device scale, and reading a camera JPEG.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"

namespace {

const char* const kLabelText = "받는 분의 계좌번호를 확인해 주세요. 송금 후에는 취소할 수 없습니다 (Transfer 中國).";

void BM_MeasureWrappedLabel(benchmark::State& state) {
    const gfx::Font font = gfx::Font::named("AppleSDGothicNeo-Bold", 17);
    gfx::TextLayoutOptions options;
    options.width = 342;
    options.maximumNumberOfLines = 2;
    gfx::ParagraphStyle style;
    style.lineBreakMode = gfx::LineBreakMode::byTruncatingTail;
    style.lineHeightMultiple = 1.16;
    for (auto _ : state) {
        gfx::TextLayout layout(kLabelText, font, options, style);
        benchmark::DoNotOptimize(layout.boundingRect());
    }
}
BENCHMARK(BM_MeasureWrappedLabel)->Unit(benchmark::kMicrosecond);

// A 390 x 844 point screen at scale 3: background, a shadowed card, a
// gradient button and six labels.
void BM_PaintScreenAtScale3(benchmark::State& state) {
    const gfx::Font font = gfx::Font::named("AppleSDGothicNeo-Bold", 17);
    gfx::TextLayoutOptions options;
    options.width = 342;
    const gfx::TextLayout label(kLabelText, font, options);
    for (auto _ : state) {
        gfx::Canvas canvas({390, 844}, 3);
        canvas.fillRect({0, 0, 390, 844}, gfx::Color::white());
        canvas.save();
        canvas.setShadow({gfx::Color::black().withAlphaComponent(0.2), {0, 4}, 12});
        canvas.fillPath(gfx::Path::roundedRect({24, 120, 342, 200}, 16), gfx::Color::white());
        canvas.restore();
        canvas.save();
        canvas.clip(gfx::Path::roundedRect({24, 760, 342, 52}, 8));
        canvas.drawLinearGradient({{*gfx::Color::fromHex("#7000FC"), *gfx::Color::fromHex("#3594FF")}, {}}, {24, 0},
                                  {366, 0});
        canvas.restore();
        for (int i = 0; i < 6; ++i) canvas.drawText(label, {24, 340.0 + i * 60});
        benchmark::DoNotOptimize(canvas.makeImage());
    }
}
BENCHMARK(BM_PaintScreenAtScale3)->Unit(benchmark::kMillisecond);

void BM_DecodeCameraJpeg(benchmark::State& state) {
    std::vector<std::uint8_t> rgba(1920 * 1080 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 11));
    const std::vector<std::uint8_t> jpeg =
        gfx::Image::fromRGBA(1920, 1080, rgba, 1, gfx::Image::Orientation::right).jpegData(0.8);
    for (auto _ : state) benchmark::DoNotOptimize(gfx::Image::decode(jpeg));
}
BENCHMARK(BM_DecodeCameraJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
