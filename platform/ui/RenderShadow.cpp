#include "ui/RenderShadow.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/RecentlyUsed.h"

namespace ui {

namespace {

// Beyond this a blur covers the whole screen anyway; it bounds the work for
// absurd radii.
constexpr double kRenderShadowMaxSigma = 1024;

// The box's average of `window` = 2·radius + 1 cells, rounded to nearest as
// (sum + radius) / window: (sum + radius + 1/2) / window lies at least
// 1/(2·window) from a whole number, and a float's rounding moves it far less
// (sums stay below 2^17), so truncating the float gives that whole number
// without a division, four at a time.
typedef int ShadowLanes __attribute__((vector_size(16)));
typedef float ShadowFloatLanes __attribute__((vector_size(16)));
typedef std::uint8_t ShadowByteLanes __attribute__((vector_size(4)));

struct ShadowBoxAverage {
    float offset;
    float scale;
    explicit ShadowBoxAverage(int radius)
        : offset(static_cast<float>(radius) + 0.5f), scale(1.0f / static_cast<float>(2 * radius + 1)) {}
    std::uint8_t operator()(int sum) const {
        return static_cast<std::uint8_t>(static_cast<int>((static_cast<float>(sum) + offset) * scale));
    }
    ShadowByteLanes operator()(ShadowLanes sums) const {
        const ShadowFloatLanes average = (__builtin_convertvector(sums, ShadowFloatLanes) + offset) * scale;
        return __builtin_convertvector(__builtin_convertvector(average, ShadowLanes), ShadowByteLanes);
    }
};

ShadowLanes shadowLoadBytes(const std::uint8_t* bytes) {
    ShadowByteLanes lanes;
    std::memcpy(&lanes, bytes, sizeof lanes);
    return __builtin_convertvector(lanes, ShadowLanes);
}

// One box pass along rows, then one along columns (column sums kept for a
// whole row at a time, so both passes walk memory in order). Outside the
// mask counts as transparent. Rounds to nearest.
void renderShadowBoxPass(std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& scratch, int w, int h,
                         int radius) {
    if (radius <= 0) return;
    const ShadowBoxAverage average(radius);
    // Along a row: cells past either end count as 0, so the sum takes in
    // cells only while x + radius + 1 < w and lets go of them from x = radius.
    const int takeInTo = std::max(0, w - radius - 1);
    const int letGoFrom = std::min(radius, w);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = &pixels[std::size_t(y) * w];
        std::uint8_t* out = &scratch[std::size_t(y) * w];
        int sum = 0;
        for (int x = 0; x <= std::min(radius, w - 1); ++x) sum += in[x];
        int x = 0;
        for (; x < std::min(takeInTo, letGoFrom); ++x) {
            out[x] = average(sum);
            sum += in[x + radius + 1];
        }
        for (; x < takeInTo; ++x) {
            out[x] = average(sum);
            sum += in[x + radius + 1] - in[x - radius];
        }
        for (; x < letGoFrom; ++x) out[x] = average(sum);
        for (; x < w; ++x) {
            out[x] = average(sum);
            sum -= in[x - radius];
        }
    }
    // Down the columns, four at a time; the sums are a row's worth, padded
    // to whole lanes.
    const int lanes = (w + 3) / 4;
    std::vector<ShadowLanes> sums(static_cast<std::size_t>(lanes), ShadowLanes{});
    const int padded = lanes * 4;
    std::vector<std::uint8_t> zeros(static_cast<std::size_t>(padded), 0);
    // A row of the row pass's result, padded with zeros to whole lanes.
    std::vector<std::uint8_t> rowBuffer(static_cast<std::size_t>(padded), 0);
    auto scratchRow = [&](int y) -> const std::uint8_t* {
        if (y < 0 || y >= h) return zeros.data();
        if (padded == w) return &scratch[std::size_t(y) * w];
        std::copy_n(&scratch[std::size_t(y) * w], w, rowBuffer.begin());
        return rowBuffer.data();
    };
    for (int y = 0; y <= std::min(radius, h - 1); ++y) {
        const std::uint8_t* row = scratchRow(y);
        for (int i = 0; i < lanes; ++i) sums[i] += shadowLoadBytes(row + 4 * i);
    }
    std::vector<std::uint8_t> averages(static_cast<std::size_t>(padded));
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < lanes; ++i) {
            const ShadowByteLanes bytes = average(sums[i]);
            std::memcpy(&averages[std::size_t(4) * i], &bytes, sizeof bytes);
        }
        std::copy_n(averages.begin(), w, pixels.begin() + std::ptrdiff_t(y) * w);
        if (y + radius + 1 < h) {
            const std::uint8_t* enter = scratchRow(y + radius + 1);
            for (int i = 0; i < lanes; ++i) sums[i] += shadowLoadBytes(enter + 4 * i);
        }
        if (y - radius >= 0) {
            const std::uint8_t* leave = scratchRow(y - radius);
            for (int i = 0; i < lanes; ++i) sums[i] -= shadowLoadBytes(leave + 4 * i);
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

// A shadow's alpha as laid on the canvas, with everything it was made from:
// the shape's alpha on the grid before the blur, the blur, where the grid
// and the landing lie on the canvas and the hole left in it. The same
// inputs make the same plane, so a screen drawn again (or a card that did
// not move) lays the one kept.
struct RenderShadowPlane {
    std::vector<std::uint8_t> mask;
    int w = 0;
    int h = 0;
    int step = 0;
    double sigma = 0;
    std::array<double, 4> placement{};  // the grid's origin and the offset, device pixels
    std::array<int, 8> landing{};       // X0, Y0, W, H and the hole's edges in it
    // The landing's parts the shadow reaches, each its own A8 rows in
    // `plane`: the whole landing, or with a hole, the bands above and below
    // it and the two beside it (a card's shadow then keeps a margin's worth
    // of pixels rather than the card's). Landing coordinates; empty bands
    // hold nothing.
    struct Band {
        int x = 0, y = 0, width = 0, height = 0;
        int stride = 0;
        std::size_t offset = 0;
        bool isEmpty() const { return width <= 0 || height <= 0; }
    };
    std::array<Band, 4> bands{};
    std::vector<unsigned char> plane;

    bool sameInputs(const RenderShadowPlane& o) const {
        return w == o.w && h == o.h && step == o.step && sigma == o.sigma && placement == o.placement &&
               landing == o.landing && mask == o.mask;
    }
    std::size_t bytes() const { return mask.size() + plane.size(); }
};

// The planes laid last: a few cards' worth, within 8 MB.
class RenderShadowPlanes {
public:
    static RenderShadowPlanes& shared() {
        static auto* planes = new RenderShadowPlanes;
        return *planes;
    }
    // The plane kept for `inputs`, or null.
    std::shared_ptr<const RenderShadowPlane> find(const RenderShadowPlane& inputs) {
        std::lock_guard lock(mutex_);
        const auto* kept = kept_.find([&](const Plane& plane) { return plane->sameInputs(inputs); });
        return kept ? *kept : nullptr;
    }
    void keep(std::shared_ptr<const RenderShadowPlane> plane) {
        std::lock_guard lock(mutex_);
        kept_.keep(std::move(plane));
    }

private:
    using Plane = std::shared_ptr<const RenderShadowPlane>;
    std::mutex mutex_;
    foundation::RecentlyUsed<Plane> kept_{8, std::size_t(8) << 20, [](const Plane& plane) { return plane->bytes(); }};
};

// Columns [from, to) of a landing row between two resampled grid rows (x 256
// each), weighted by the row's place between them.
void renderShadowBlendRows(const int* __restrict up, const int* __restrict down, int upWeight, int downWeight,
                           unsigned char* __restrict out, int from, int to) {
    for (int x = from; x < to; ++x) {
        out[x] = static_cast<unsigned char>((up[x] * upWeight + down[x] * downWeight + 32768) >> 16);
    }
}

// Blurs the plane's mask and resamples it onto the device pixels of its
// landing, leaving its hole out.
void makeRenderShadowPlane(RenderShadowPlane& p) {
    const int w = p.w, h = p.h, step = p.step;
    // Plain names rather than a structured binding: the lambdas below use
    // them, which clang before 16 does not allow for bindings.
    const int X0 = p.landing[0], Y0 = p.landing[1], W = p.landing[2], H = p.landing[3];
    const int holeX0 = p.landing[4], holeX1 = p.landing[5], holeY0 = p.landing[6], holeY1 = p.landing[7];
    const bool holed = holeX1 > holeX0 && holeY1 > holeY0;
    std::vector<std::uint8_t> mask = p.mask;
    renderShadowGaussian(mask, w, h, p.sigma / step);

    // Bilinear weights (of 256) from each landing pixel's centre to the
    // grid: columns once, rows as they come.
    auto gridAt = [&](double devicePixel, double origin, int& index) {
        const double g = (devicePixel + 0.5 - origin) / step - 0.5;
        const double f = std::floor(g);
        index = static_cast<int>(f);
        return static_cast<int>(std::lround((g - f) * 256));
    };
    const double originX = p.placement[0] + p.placement[2];
    const double originY = p.placement[1] + p.placement[3];
    // Outside the grid counts as transparent: each grid row is read with two
    // transparent cells on either side, and a landing column whose two grid
    // cells both lie outside reads the two on the left.
    constexpr int border = 2;
    const int paddedW = w + 2 * border;
    std::vector<int> cell(static_cast<std::size_t>(W)), columnWeight(static_cast<std::size_t>(W));
    // The landing columns whose cells lie in the grid or its border: a run,
    // along which the cells only grow.
    int innerFrom = W, innerTo = 0;
    for (int x = 0; x < W; ++x) {
        int column = 0;
        columnWeight[x] = gridAt(X0 + x, originX, column);
        const bool inner = column >= -border && column <= w;
        cell[x] = inner ? column + border : 0;
        if (inner) {
            innerFrom = std::min(innerFrom, x);
            innerTo = x + 1;
        }
    }
    // The landing columns where the grid rows `top` and `bottom` both hold
    // one value in the two cells each column reads: the longest run of such
    // cells, found on the grid and carried to the columns (of the run above,
    // not those outside the grid) reading only them. Empty when too short to
    // be worth a fill.
    auto gridRow = [&](int row, int c) -> std::uint8_t {
        const int column = c - border;
        if (row < 0 || row >= h || column < 0 || column >= w) return 0;
        return mask[std::size_t(row) * w + column];
    };
    auto longestPlainSpan = [&](int top, int bottom) {
        if (innerFrom >= innerTo) return std::pair<int, int>{0, 0};
        int bestFrom = 0, bestTo = 0, from = 0;
        for (int c = 1; c <= paddedW; ++c) {
            if (c < paddedW && gridRow(top, c) == gridRow(top, from) && gridRow(bottom, c) == gridRow(bottom, from)) {
                continue;
            }
            if (c - from > bestTo - bestFrom) bestFrom = from, bestTo = c;
            from = c;
        }
        const int* inner = cell.data();
        const int* x0 = std::lower_bound(inner + innerFrom, inner + innerTo, bestFrom);
        const int* x1 = std::lower_bound(x0, inner + innerTo, bestTo - 1);
        const std::pair<int, int> span{static_cast<int>(x0 - inner), static_cast<int>(x1 - inner)};
        return span.second - span.first >= 32 ? span : std::pair<int, int>{0, 0};
    };
    std::vector<std::uint8_t> paddedRow(static_cast<std::size_t>(paddedW), 0);
    // One grid row resampled across landing columns [from, to) (x 256).
    auto resampleRow = [&](int row, std::vector<int>& out, int from, int to) {
        if (row < 0 || row >= h) {
            std::fill(out.begin() + from, out.begin() + to, 0);
            return;
        }
        std::copy_n(&mask[std::size_t(row) * w], w, paddedRow.begin() + border);
        const std::uint8_t* in = paddedRow.data();
        for (int x = from; x < to; ++x) {
            out[x] = in[cell[x]] * (256 - columnWeight[x]) + in[cell[x] + 1] * columnWeight[x];
        }
    };

    if (holed) {
        p.bands = {RenderShadowPlane::Band{0, 0, W, holeY0},
                   RenderShadowPlane::Band{0, holeY0, holeX0, holeY1 - holeY0},
                   RenderShadowPlane::Band{holeX1, holeY0, W - holeX1, holeY1 - holeY0},
                   RenderShadowPlane::Band{0, holeY1, W, H - holeY1}};
    } else {
        p.bands = {RenderShadowPlane::Band{0, 0, W, H}};
    }
    std::size_t planeBytes = 0;
    for (RenderShadowPlane::Band& band : p.bands) {
        if (band.isEmpty()) continue;
        band.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, band.width);
        band.offset = planeBytes;
        planeBytes += std::size_t(band.stride) * std::size_t(band.height);
    }
    p.plane.assign(planeBytes, 0);
    // A landing row's parts: its columns [from, to) and where they are
    // kept (`out` holds column `from`). One part across the landing, or the
    // two beside the hole.
    struct RowPart {
        unsigned char* out = nullptr;
        int from = 0;
        int to = 0;
    };
    auto rowParts = [&](int y, std::array<RowPart, 2>& parts) {
        int count = 0;
        for (const RenderShadowPlane::Band& band : p.bands) {
            if (band.isEmpty() || y < band.y || y >= band.y + band.height) continue;
            parts[count++] = {p.plane.data() + band.offset + std::size_t(y - band.y) * band.stride, band.x,
                              band.x + band.width};
        }
        return count;
    };
    std::vector<int> upper(static_cast<std::size_t>(W)), lower(static_cast<std::size_t>(W));
    std::vector<int> flatValues(static_cast<std::size_t>(W));
    // Rows [yFrom, yTo), which all have the same parts: the rows above the
    // hole, beside it or below it. Grid rows are resampled and compared only
    // across the columns those rows keep, so the rows beside a card work on
    // its margins rather than across it.
    auto makeRows = [&](int yFrom, int yTo) {
        std::array<RowPart, 2> parts;
        const int partCount = yFrom < yTo ? rowParts(yFrom, parts) : 0;
        if (partCount == 0) return;
        const std::array<RowPart, 2> spans = parts;
        auto resample = [&](int row, std::vector<int>& out) {
            for (int i = 0; i < partCount; ++i) resampleRow(row, out, spans[i].from, spans[i].to);
        };
        auto same = [&](const std::vector<int>& a, const std::vector<int>& b) {
            for (int i = 0; i < partCount; ++i) {
                if (!std::equal(a.begin() + spans[i].from, a.begin() + spans[i].to, b.begin() + spans[i].from)) {
                    return false;
                }
            }
            return true;
        };
        // Plain stretches of the grid lie across a card's middle: only rows
        // across the whole landing reach them.
        const bool acrossLanding = partCount == 1 && spans[0].from == 0 && spans[0].to == W;
        int upperRow = std::numeric_limits<int>::min();
        // A row made from two equal grid rows is the same wherever it lies
        // between them (beside a card's sides, the blur no longer changes
        // down the rows): such a row is a copy of the last one made from
        // equal rows holding the same values.
        int flatRow = -1;  // that row (made from flatValues), or -1
        std::pair<int, int> plainSpan{0, 0};
        bool pairFlat = false;         // upper and lower are equal
        bool pairMadeFlatRow = false;  // ... and equal to flatValues
        for (int y = yFrom; y < yTo; ++y) {
            int row = 0;
            const int rowWeight = gridAt(Y0 + y, originY, row);
            if (row != upperRow) {
                if (row == upperRow + 1) {
                    std::swap(upper, lower);
                } else {
                    resample(row, upper);
                }
                resample(row + 1, lower);
                upperRow = row;
                pairFlat = same(upper, lower);
                pairMadeFlatRow = pairFlat && flatRow >= 0 && same(upper, flatValues);
                if (acrossLanding) plainSpan = longestPlainSpan(row, row + 1);
            }
            rowParts(y, parts);
            if (pairMadeFlatRow) {
                std::array<RowPart, 2> made;
                rowParts(flatRow, made);
                for (int i = 0; i < partCount; ++i) std::copy_n(made[i].out, parts[i].to - parts[i].from, parts[i].out);
                continue;
            }
            const int upWeight = 256 - rowWeight;
            // The columns where both grid rows stay the same (above and below
            // a card's middle) all take one value.
            for (int i = 0; i < partCount; ++i) {
                const RowPart& part = parts[i];
                const int* up = upper.data() + part.from;
                const int* down = lower.data() + part.from;
                unsigned char* out = part.out;
                const int to = part.to - part.from;
                const int plainFrom = std::clamp(plainSpan.first - part.from, 0, to);
                const int plainTo = std::clamp(plainSpan.second - part.from, plainFrom, to);
                renderShadowBlendRows(up, down, upWeight, rowWeight, out, 0, plainFrom);
                if (plainTo > plainFrom) {
                    renderShadowBlendRows(up, down, upWeight, rowWeight, out, plainFrom, plainFrom + 1);
                    std::memset(out + plainFrom + 1, out[plainFrom], std::size_t(plainTo - plainFrom - 1));
                }
                renderShadowBlendRows(up, down, upWeight, rowWeight, out, plainTo, to);
            }
            if (pairFlat) {
                if (!pairMadeFlatRow) {
                    for (int i = 0; i < partCount; ++i) {
                        std::copy(upper.begin() + spans[i].from, upper.begin() + spans[i].to,
                                  flatValues.begin() + spans[i].from);
                    }
                }
                flatRow = y;
                pairMadeFlatRow = true;
            }
        }
    };
    if (holed) {
        makeRows(0, holeY0);
        makeRows(holeY0, holeY1);
        makeRows(holeY1, H);
    } else {
        makeRows(0, H);
    }
}

}  // namespace

void RenderShadow::draw(gfx::Canvas& canvas, const RenderShadowStyle& style, const gfx::Rect& extent,
                        const std::function<void(gfx::Canvas&)>& drawAlpha, const gfx::Rect& covered) {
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

    // Under an unturned canvas, the device pixels wholly inside `covered`
    // will be painted over: the shadow need not reach them.
    gfx::Rect hole = gfx::Rect::null();
    if (!covered.isNull() && device.b == 0 && device.c == 0) {
        const gfx::Rect c = covered.applying(device);
        const double x0 = std::ceil(c.minX()), y0 = std::ceil(c.minY());
        const double x1 = std::floor(c.maxX()), y1 = std::floor(c.maxY());
        if (x1 > x0 && y1 > y0) hole = {x0, y0, x1 - x0, y1 - y0};
    }

    canvas.drawWithCairo([&](cairo_t* cr) {
        cairo_identity_matrix(cr);
        double cx0, cy0, cx1, cy1;
        cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
        const gfx::Rect landing =
            gfx::Rect(area.minX() + offset.width, area.minY() + offset.height, double(w) * step, double(h) * step)
                .intersection({cx0, cy0, cx1 - cx0, cy1 - cy0})
                .integral();
        if (landing.isNull() || landing.isEmpty()) return false;
        const int X0 = static_cast<int>(landing.minX()), Y0 = static_cast<int>(landing.minY());
        const int W = static_cast<int>(landing.width()), H = static_cast<int>(landing.height());

        int holeX0 = 0, holeX1 = 0, holeY0 = 0, holeY1 = 0;
        if (!hole.isNull()) {
            holeX0 = std::clamp(static_cast<int>(hole.minX()) - X0, 0, W);
            holeX1 = std::clamp(static_cast<int>(hole.maxX()) - X0, 0, W);
            holeY0 = std::clamp(static_cast<int>(hole.minY()) - Y0, 0, H);
            holeY1 = std::clamp(static_cast<int>(hole.maxY()) - Y0, 0, H);
        }
        auto made = std::make_shared<RenderShadowPlane>();
        made->mask = std::move(mask);
        made->w = w;
        made->h = h;
        made->step = step;
        made->sigma = sigma;
        made->placement = {area.minX(), area.minY(), offset.width, offset.height};
        made->landing = {X0, Y0, W, H, holeX0, holeX1, holeY0, holeY1};
        std::shared_ptr<const RenderShadowPlane> kept = RenderShadowPlanes::shared().find(*made);
        if (!kept) {
            makeRenderShadowPlane(*made);
            kept = made;
            RenderShadowPlanes::shared().keep(made);
        }
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, alpha);
        for (const RenderShadowPlane::Band& band : kept->bands) {
            if (band.isEmpty()) continue;
            // Cairo only reads from a source surface.
            auto* rows = const_cast<unsigned char*>(kept->plane.data() + band.offset);
            cairo_surface_t* surface =
                cairo_image_surface_create_for_data(rows, CAIRO_FORMAT_A8, band.width, band.height, band.stride);
            cairo_mask_surface(cr, surface, X0 + band.x, Y0 + band.y);
            cairo_surface_destroy(surface);
        }
        return true;
    });
}

}  // namespace ui
