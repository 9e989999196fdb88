#include "kits/BlurView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "dispatch/MainQueue.h"
#include "foundation/RecentlyUsed.h"
#include "gfx/Scratch.h"
#include "ui/Layer.h"
#include "ui/Renderer.h"
#include "ui/Transaction.h"

namespace kits {

namespace {

using BlurPixel = std::array<float, 4>;

// Premultiplied RGBA in floats, row by row, in scratch memory: a blur made
// again (each screen's bar makes its own) touches no fresh pages.
struct BlurPixels {
    BlurPixels(int width, int height)
        : width(width), height(height), data(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}
    int width = 0;
    int height = 0;
    gfx::ScratchArray<BlurPixel> data;
};

// The snapshot's pixels, premultiplied in floats, into `out` (of its size).
void blurRead(const gfx::Image& image, BlurPixels& out) {
    const gfx::ScratchArray<gfx::Image::Pixel> pixels(out.data.size());
    image.readPixels(pixels.span());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const gfx::Image::Pixel& p = pixels[i];
        // A backdrop is mostly runs of one colour.
        if (i > 0 && p == pixels[i - 1]) {
            out.data[i] = out.data[i - 1];
            continue;
        }
        const float a = p.a / 255.0f;
        out.data[i] = {p.r / 255.0f * a, p.g / 255.0f * a, p.b / 255.0f * a, a};
    }
}

// Four floats in one register: a pixel's four channels, each with the
// arithmetic it would have on its own.
typedef float BlurLanes __attribute__((vector_size(16)));

BlurLanes blurLoad(const BlurPixel& p) {
    BlurLanes lanes;
    std::memcpy(&lanes, p.data(), sizeof lanes);
    return lanes;
}

void blurStore(BlurPixel& p, BlurLanes lanes) {
    std::memcpy(p.data(), &lanes, sizeof lanes);
}

// The box's running sum, for one line or for a row of columns at once. It
// adds and takes off pixels in the same order whatever the line's position
// or the direction walked, so a pixel's value does not depend on how the
// work is split: the middle of a line, where no index needs clamping, runs
// without the clamps, and columns are summed a row at a time.
struct BlurBox {
    BlurLanes scale;
    explicit BlurBox(int r) : scale(BlurLanes{} + 1.0f / static_cast<float>(2 * r + 1)) {}
    void slide(BlurPixel& out, BlurLanes& sum, const BlurPixel& leaving, const BlurPixel& entering) const {
        blurStore(out, sum * scale);
        sum += blurLoad(entering) - blurLoad(leaving);
    }
};

// One box pass of half-width `r` along the rows; the edges repeat their last
// pixel. A row with the same bits as the one before it (a backdrop's plain
// rows) takes that row's result.
void blurRows(BlurPixels& pixels, int r) {
    const int length = pixels.width;
    if (length == 0 || r <= 0) return;
    const std::size_t rowBytes = std::size_t(length) * sizeof(BlurPixel);
    std::vector<BlurPixel> line(static_cast<std::size_t>(length));
    std::vector<BlurPixel> lastLine(static_cast<std::size_t>(length));
    std::vector<BlurPixel> lastResult(static_cast<std::size_t>(length));
    const BlurBox box(r);
    const int middleBegin = std::min(r, length);
    const int middleEnd = std::max(middleBegin, length - r - 1);
    const int last = length - 1;
    for (int y = 0; y < pixels.height; ++y) {
        BlurPixel* out = pixels.data.data() + std::size_t(y) * length;
        if (y > 0 && std::memcmp(out, lastLine.data(), rowBytes) == 0) {
            std::memcpy(out, lastResult.data(), rowBytes);
            continue;
        }
        std::memcpy(line.data(), out, rowBytes);
        const BlurPixel* in = line.data();
        BlurLanes sum{};
        for (int k = -r; k <= r; ++k) sum += blurLoad(in[std::clamp(k, 0, last)]);
        int i = 0;
        for (; i < middleBegin; ++i) {
            box.slide(out[i], sum, in[std::clamp(i - r, 0, last)], in[std::clamp(i + r + 1, 0, last)]);
        }
        for (; i < middleEnd; ++i) box.slide(out[i], sum, in[i - r], in[i + r + 1]);
        for (; i < length; ++i) {
            box.slide(out[i], sum, in[std::clamp(i - r, 0, last)], in[std::clamp(i + r + 1, 0, last)]);
        }
        line.swap(lastLine);
        std::memcpy(lastResult.data(), out, rowBytes);
    }
}

// The same pass down the columns, every column at once a row at a time (the
// memory is read in order). Each column sees the same sums as when walked on
// its own. The input rows a sum still takes off are kept aside before their
// row is written.
void blurColumns(BlurPixels& pixels, int r) {
    const int length = pixels.height;
    const std::size_t width = static_cast<std::size_t>(pixels.width);
    if (length == 0 || width == 0 || r <= 0) return;
    const std::size_t rowBytes = width * sizeof(BlurPixel);
    const int last = length - 1;
    BlurPixel* data = pixels.data.data();
    auto row = [&](int y) { return data + std::size_t(y) * width; };
    // Input rows y - r ... y once row y is written, and row 0, which the
    // clamped sums at the top take off.
    const int kept = r + 1;
    const gfx::ScratchArray<BlurPixel> saved(std::size_t(kept) * width);
    std::vector<BlurPixel> firstRow(row(0), row(0) + width);
    auto savedRow = [&](int y) { return saved.data() + std::size_t(y % kept) * width; };

    const BlurBox box(r);
    std::vector<BlurLanes> sums(width, BlurLanes{});
    for (int k = -r; k <= r; ++k) {
        const BlurPixel* in = row(std::clamp(k, 0, last));
        for (std::size_t x = 0; x < width; ++x) sums[x] += blurLoad(in[x]);
    }
    // Where the row a sum takes in has the bits of the row it takes off (a
    // plain backdrop), the sums stay as they were (the sums are never -0, so
    // adding +0 keeps their bits) and the next row is the row before.
    bool sumsKept = false;
    for (int y = 0; y < length; ++y) {
        BlurPixel* out = row(y);
        std::memcpy(savedRow(y), out, rowBytes);
        const int leavingRow = y - r;
        const BlurPixel* leaving = leavingRow <= 0 ? firstRow.data() : savedRow(leavingRow);
        const int enteringRow = std::min(y + r + 1, last);
        const BlurPixel* entering = enteringRow == y ? savedRow(y) : row(enteringRow);
        if (sumsKept) {
            std::memcpy(out, row(y - 1), rowBytes);
        } else {
            for (std::size_t x = 0; x < width; ++x) blurStore(out[x], sums[x] * box.scale);
        }
        sumsKept = std::memcmp(leaving, entering, rowBytes) == 0;
        if (!sumsKept) {
            for (std::size_t x = 0; x < width; ++x) sums[x] += blurLoad(entering[x]) - blurLoad(leaving[x]);
        }
    }
}

// std::lround of a value in [0, 255]: adding a half to a float in double is
// exact, so truncation rounds halves away from zero as lround does, without
// a call per channel.
std::uint8_t blurRoundByte(float value) {
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(value) + 0.5));
}

// The tinted blur of the `width` x `height` pixels at (x0, y0) of `pixels`,
// as straight RGBA bytes into `rgba` (of that size).
void blurWrite(const BlurPixels& pixels, int x0, int y0, int width, int height, const gfx::Rgba& tint,
               std::span<std::uint8_t> rgba) {
    const float ta = static_cast<float>(tint.alpha);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto& p = pixels.data[static_cast<std::size_t>(y + y0) * pixels.width + (x + x0)];
            std::size_t o = (static_cast<std::size_t>(y) * width + x) * 4;
            if (x > 0 && std::memcmp(&p, &p - 1, sizeof p) == 0) {
                std::memcpy(&rgba[o], &rgba[o - 4], 4);
                continue;
            }
            // The tint over the blur (source over, premultiplied).
            float a = ta + p[3] * (1 - ta);
            std::array<float, 3> c{static_cast<float>(tint.red) * ta + p[0] * (1 - ta),
                                   static_cast<float>(tint.green) * ta + p[1] * (1 - ta),
                                   static_cast<float>(tint.blue) * ta + p[2] * (1 - ta)};
            for (int k = 0; k < 3; ++k) {
                float straight = a > 0 ? c[k] / a : 0;
                rgba[o + k] = blurRoundByte(std::clamp(straight, 0.0f, 1.0f) * 255);
            }
            rgba[o + 3] = blurRoundByte(std::clamp(a, 0.0f, 1.0f) * 255);
        }
    }
}

// Leaves out of a snapshot of `host` the layer of `view` and everything
// painted after it below `host`, and puts them back when it goes.
class BlurHiddenAbove {
public:
    BlurHiddenAbove(const ui::Layer& host, const std::shared_ptr<ui::Layer>& own) {
        hide(own);
        for (auto layer = own; layer && layer.get() != &host;) {
            auto parent = layer->superlayer();
            if (!parent) break;
            const auto& siblings = parent->sublayers();
            auto it = std::find(siblings.begin(), siblings.end(), layer);
            if (it != siblings.end()) {
                for (++it; it != siblings.end(); ++it) hide(*it);
            }
            layer = parent;
        }
    }
    ~BlurHiddenAbove() {
        for (const auto& layer : hidden_) layer->setHidden(false);
    }
    BlurHiddenAbove(const BlurHiddenAbove&) = delete;
    BlurHiddenAbove& operator=(const BlurHiddenAbove&) = delete;

private:
    void hide(const std::shared_ptr<ui::Layer>& layer) {
        if (layer->isHidden()) return;
        layer->setHidden(true);
        hidden_.push_back(layer);
    }
    std::vector<std::shared_ptr<ui::Layer>> hidden_;
};

double blurSanitised(double value) {
    return std::isfinite(value) && value > 0 ? value : 0;
}

}  // namespace

namespace detail {

// What a picture is made from: the snapshot, the view's size in pixels,
// the blur and the tint.
struct BlurInputs {
    gfx::Image snapshot;
    int width = 0;
    int height = 0;
    int pad = 0;
    int box = 0;
    gfx::Rgba tint;
    bool operator==(const BlurInputs& other) const {
        return width == other.width && height == other.height && pad == other.pad && box == other.box &&
               tint == other.tint && snapshot.hasSamePixels(other.snapshot);
    }
};

}  // namespace detail

namespace {

// The pictures made last, with what they were made from: a screen opened
// again makes a new view over the same backdrop, whose picture is one of
// these. A few strips' worth (each of a flow's screens has its own), within
// 2 MB of pixels: a whole screen's blur is not kept.
struct BlurMade {
    detail::BlurInputs inputs;
    gfx::Image picture;
    std::size_t pixels() const {
        return std::size_t(inputs.snapshot.pixelWidth()) * std::size_t(inputs.snapshot.pixelHeight()) +
               std::size_t(picture.pixelWidth()) * std::size_t(picture.pixelHeight());
    }
};

foundation::RecentlyUsed<BlurMade>& blurRecentlyMade() {
    static auto* made = new foundation::RecentlyUsed<BlurMade>(4, std::size_t(1) << 19,
                                                               [](const BlurMade& entry) { return entry.pixels(); });
    return *made;
}

// The picture made from `inputs`, found among the recent ones or made now
// (blurred when first drawn: of the pictures a run of layout passes makes,
// only the last is shown).
gfx::Image blurPicture(const detail::BlurInputs& inputs) {
    auto& made = blurRecentlyMade();
    if (const BlurMade* kept = made.find([&](const BlurMade& entry) { return entry.inputs == inputs; })) {
        return kept->picture;
    }
    const int box = inputs.box;
    const int pad = inputs.pad;
    const int width = inputs.width;
    const int height = inputs.height;
    const gfx::Rgba tint = inputs.tint;
    gfx::Image picture = gfx::Image::madeOnFirstUse(
        width, height, 1.0, [snapshot = inputs.snapshot, box, pad, width, height, tint](std::span<std::uint8_t> rgba) {
            BlurPixels padded(snapshot.pixelWidth(), snapshot.pixelHeight());
            blurRead(snapshot, padded);
            for (int pass = 0; pass < 3; ++pass) {
                blurRows(padded, box);
                blurColumns(padded, box);
            }
            blurWrite(padded, pad, pad, width, height, tint, rgba);
        });
    made.keep(BlurMade{inputs, picture});
    return picture;
}

}  // namespace

BlurView::BlurView() : BlurView(gfx::Rect{}) {}

BlurView::BlurView(const gfx::Rect& frame) : View(frame) {}

BlurView::~BlurView() = default;

gfx::Color BlurView::tint(Style style) {
    switch (style) {
        case Style::extraLight:
            return gfx::Color::fromWhite(0.97, 0.6);
        case Style::light:
            return gfx::Color::fromWhite(1, 0.3);
        case Style::dark:
            return gfx::Color::fromWhite(0.11, 0.73);
        case Style::regular:
            return gfx::Color::fromWhite(0.97, 0.45);
        case Style::prominent:
            return gfx::Color::fromWhite(0.92, 0.75);
        case Style::none:
            break;
    }
    return gfx::Color::clear();
}

void BlurView::setStyle(Style style) {
    style_ = style;
    refreshIfContinuous();
}

void BlurView::setBlurRadius(double radius) {
    radius_ = blurSanitised(radius);
    refreshIfContinuous();
}

void BlurView::setRefreshMode(RefreshMode mode) {
    mode_ = mode;
    refreshIfContinuous();
}

void BlurView::layoutSubviews() {
    View::layoutSubviews();
    refreshIfContinuous();
}

void BlurView::didMoveToWindow() {
    View::didMoveToWindow();
    refreshIfContinuous();
}

void BlurView::traitCollectionDidChange(const ui::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    // The first traits a view is given are not a change; a view that shows
    // no picture has none to take again.
    if (previous == ui::TraitCollection() || !previous.hasDifferentColorAppearance(traitCollection())) return;
    if (mode_ == RefreshMode::onRequest && layer()->contents().isEmpty()) return;
    refresh();
    std::weak_ptr<BlurView> self = std::static_pointer_cast<BlurView>(weak_from_this().lock());
    dispatch::MainQueue::shared().async([self] {
        if (auto view = self.lock()) view->refresh();
    });
}

void BlurView::refreshIfContinuous() {
    if (mode_ == RefreshMode::continuous) refresh();
}

void BlurView::refresh() {
    // Hiding layers for the snapshot runs layout-free code only, but a
    // renderer call from inside a snapshot would come back here.
    if (refreshing_) return;
    refreshing_ = true;
    ++refreshCount_;

    std::shared_ptr<ui::View> host = superview();
    if (deep_ && host) {
        while (auto up = host->superview()) host = up;
    }
    gfx::Rect area = host ? convertTo(bounds(), host.get()) : gfx::Rect{};
    const double scale = 1.0;
    gfx::Image result;
    std::unique_ptr<detail::BlurInputs> inputs;

    // Nothing here may animate or count as a change of the model: the
    // snapshot borrows the tree for a moment.
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    if (host && area.width() >= 1 && area.height() >= 1) {
        const int pad = static_cast<int>(std::ceil(radius_ * scale)) + 1;
        const gfx::Rect pixels{(area.minX() - host->bounds().minX()) * scale,
                               (area.minY() - host->bounds().minY()) * scale, area.width() * scale,
                               area.height() * scale};
        const int x0 = static_cast<int>(std::floor(pixels.minX()));
        const int y0 = static_cast<int>(std::floor(pixels.minY()));
        const int width = std::max(1, static_cast<int>(std::lround(pixels.width())));
        const int height = std::max(1, static_cast<int>(std::lround(pixels.height())));
        // Only what the blur reaches is drawn: the host's part under the
        // view and its padding, not the whole host.
        gfx::Image snapshot;
        {
            BlurHiddenAbove hidden(*host->layer(), layer());
            snapshot = ui::Renderer::render(
                *host, scale, {double(x0 - pad), double(y0 - pad), double(width + 2 * pad), double(height + 2 * pad)});
        }
        if (!snapshot.isEmpty()) {
            // Three box passes of half-width r spread a pixel with a variance
            // of r(r + 1): close to a Gaussian whose standard deviation is half
            // the radius.
            const double sigma = radius_ * scale / 2;
            const int box = static_cast<int>(std::lround((std::sqrt(1 + 4 * sigma * sigma) - 1) / 2));
            const bool dark = traitCollection().userInterfaceStyle() == ui::UserInterfaceStyle::dark;
            inputs = std::make_unique<detail::BlurInputs>();
            inputs->snapshot = std::move(snapshot);
            inputs->width = width;
            inputs->height = height;
            inputs->pad = pad;
            inputs->box = box;
            inputs->tint = tint(style_).rgba(dark ? gfx::Style::dark : gfx::Style::light);
            // Layout passes refresh the view again and again while what lies
            // behind it stays the same: the same snapshot, blur and tint give
            // the picture the view already shows.
            if (lastInputs_ && *lastInputs_ == *inputs) {
                ui::Transaction::commit();
                refreshing_ = false;
                return;
            }
            result = blurPicture(*inputs);
        }
    }
    layer()->setContents(result);
    lastInputs_ = result.isEmpty() ? nullptr : std::move(inputs);
    ui::Transaction::commit();
    refreshing_ = false;
}

}  // namespace kits
