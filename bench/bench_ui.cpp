// A screen as the module builds them: a header, a shadowed summary card, a
// column of 20 cells and two buttons (one with a gradient and a shadow),
// about 60 views laid out by constraints, on the default device (390 x 844
// points), drawn at scale 3.
//
// The labels are a small text-drawing view of this file (one line of text,
// measured once, drawn with Pango), standing in for the controls' Label.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/MainQueue.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "layout/Solver.h"
#include "ui/ConstraintMaker.h"
#include "ui/Device.h"
#include "ui/GradientLayer.h"
#include "ui/LayoutEngine.h"
#include "ui/Renderer.h"
#include "ui/ShapeLayer.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

gfx::Color hex(const char* text) {
    return *gfx::Color::fromHex(text);
}

// One line of text in one font: sized by its text, drawn in its bounds.
class BenchLabel : public ui::View {
public:
    BenchLabel(std::string text, double size, bool bold, gfx::Color color)
        : layout_(text, gfx::Font::named(bold ? "AppleSDGothicNeo-Bold" : "AppleSDGothicNeo-Regular", size), {}, {},
                  color),
          text_(std::move(text)),
          size_(size),
          bold_(bold),
          color_(color) {}

    // For the hand-drawn reference.
    const std::string& text() const { return text_; }
    double size() const { return size_; }
    bool bold() const { return bold_; }
    const gfx::Color& color() const { return color_; }
    gfx::Size intrinsicContentSize() const override {
        const gfx::Rect r = layout_.boundingRect();
        return r.size;
    }
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override {
        canvas.drawText(layout_, {0, (rect.size.height - layout_.size().height) / 2});
    }

private:
    gfx::TextLayout layout_;
    std::string text_;
    double size_;
    bool bold_;
    gfx::Color color_;
};

std::shared_ptr<BenchLabel> label(const std::string& text, double size, bool bold = false,
                                  gfx::Color color = gfx::Color::black()) {
    return std::make_shared<BenchLabel>(text, size, bold, color);
}

std::shared_ptr<ui::View> box(const gfx::Color& color, double radius = 0) {
    auto v = ui::View::make();
    v->setBackgroundColor(color);
    v->layer()->setCornerRadius(radius);
    return v;
}

void shadow(ui::View& v, double opacity, double radius, gfx::Size offset) {
    v.layer()->setShadowColor(gfx::Color::black());
    v.layer()->setShadowOpacity(opacity);
    v.layer()->setShadowRadius(radius);
    v.layer()->setShadowOffset(offset);
}

// A chevron drawn by a shape layer, as list cells show.
std::shared_ptr<ui::ShapeLayer> chevron() {
    auto shape = ui::ShapeLayer::make();
    gfx::Path path;
    path.moveTo({0, 0});
    path.lineTo({5, 5});
    path.lineTo({0, 10});
    shape->setPath(path);
    shape->setFillColor(std::nullopt);
    shape->setStrokeColor(hex("#B0B8C1"));
    shape->setLineWidth(1.5);
    shape->setLineCap(gfx::LineCap::round);
    shape->setLineJoin(gfx::LineJoin::round);
    return shape;
}

const char* const kBanks[] = {"국민은행", "신한은행", "우리은행", "하나은행", "카카오뱅크"};

std::shared_ptr<ui::Window> makeScreen() {
    auto window = ui::Window::make();
    window->setSchedulesLayoutPasses(false);
    window->setBackgroundColor(gfx::Color::white());
    auto root = box(hex("#F9FAFB"));
    window->addSubview(root);
    root->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });

    // Header: back button, title, a badge.
    auto header = box(gfx::Color::white());
    root->addSubview(header);
    header->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide()->top());
        make.left.right.equalToSuperview();
        make.height.equalTo(44);
    });
    auto back = box(hex("#F2F4F6"), 16);
    header->addSubview(back);
    back->makeConstraints([](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(16);
        make.centerY.equalToSuperview();
        make.width.height.equalTo(32);
    });
    auto title = label("해외 송금", 17, true);
    header->addSubview(title);
    title->makeConstraints([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });

    // Summary card with a soft shadow.
    auto card = box(gfx::Color::white(), 16);
    shadow(*card, 0.12, 16, {0, 6});
    root->addSubview(card);
    card->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(header->bottom()).offset(16);
        make.left.right.equalToSuperview().inset(20);
        make.height.equalTo(124);
    });
    auto amount = label("1,250,000원", 26, true, hex("#191F28"));
    auto recipient = label("김민수 · 국민은행 123-456-789012", 14, false, hex("#4E5968"));
    auto note = label("받는 분 통장에 '민수 생일 축하'로 표시돼요", 13, false, hex("#8B95A1"));
    for (const auto& l : {amount, recipient, note}) card->addSubview(l);
    amount->makeConstraints([](ui::ConstraintMaker& make) { make.top.left.equalToSuperview().offset(20); });
    recipient->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(amount->bottom()).offset(8);
        make.left.equalTo(amount);
    });
    note->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(recipient->bottom()).offset(6);
        make.left.equalTo(amount);
    });

    // A column of 20 cells, clipped like a table's scroll view.
    auto list = box(gfx::Color::white(), 12);
    list->setClipsToBounds(true);
    root->addSubview(list);
    auto button = std::make_shared<ui::View>(ui::GradientLayer::make());
    root->addSubview(button);
    list->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(card->bottom()).offset(16);
        make.left.right.equalToSuperview().inset(20);
        make.bottom.equalTo(button->top()).offset(-16);
    });
    std::shared_ptr<ui::View> previous;
    for (int i = 0; i < 20; ++i) {
        auto cell = box(i % 2 ? hex("#FFFFFF") : hex("#FBFCFD"));
        list->addSubview(cell);
        cell->makeConstraints([&](ui::ConstraintMaker& make) {
            if (previous) {
                make.top.equalTo(previous->bottom());
            } else {
                make.top.equalToSuperview();
            }
            make.left.right.equalToSuperview();
            make.height.equalTo(28);
        });
        auto name = label(std::string(kBanks[i % 5]) + " " + std::to_string(1000 + i * 37) + "-" +
                              std::to_string(20 + i) + " 최근 보낸 계좌",
                          14, false, hex("#333D4B"));
        cell->addSubview(name);
        // The first cells show the bank's round logo before the name.
        std::shared_ptr<ui::View> logo;
        if (i < 6) {
            logo = box(hex(i % 2 ? "#FFCD00" : "#0046FF"), 10);
            cell->addSubview(logo);
            logo->makeConstraints([](ui::ConstraintMaker& make) {
                make.left.equalToSuperview().offset(16);
                make.centerY.equalToSuperview();
                make.width.height.equalTo(20);
            });
        }
        name->makeConstraints([&](ui::ConstraintMaker& make) {
            if (logo) {
                make.left.equalTo(logo->right()).offset(8);
            } else {
                make.left.equalToSuperview().offset(16);
            }
            make.centerY.equalToSuperview();
        });
        auto mark = chevron();
        mark->setFrame({318, 9, 6, 10});
        cell->layer()->addSublayer(mark);
        previous = cell;
    }

    // Buttons: a secondary one and the main one with a gradient and a shadow.
    auto gradient = std::static_pointer_cast<ui::GradientLayer>(button->layer());
    gradient->setColors({hex("#7000FC"), hex("#3594FF")});
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    gradient->setCornerRadius(14);
    shadow(*button, 0.3, 10, {0, 4});
    auto secondary = box(hex("#E8F3FF"), 14);
    root->addSubview(secondary);
    secondary->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(20);
        make.bottom.equalTo(root->safeAreaLayoutGuide()->bottom()).offset(-8);
        make.height.equalTo(56);
        make.width.equalTo(110);
    });
    button->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.equalTo(secondary->right()).offset(10);
        make.right.equalToSuperview().offset(-20);
        make.bottom.height.equalTo(secondary);
    });
    auto secondaryTitle = label("취소", 17, true, hex("#1B64DA"));
    secondary->addSubview(secondaryTitle);
    secondaryTitle->makeConstraints([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    auto buttonTitle = label("보내기", 17, true, gfx::Color::white());
    button->addSubview(buttonTitle);
    buttonTitle->makeConstraints([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    return window;
}

int countViews(const ui::View& v) {
    int n = 1;
    for (const auto& s : v.subviews()) n += countViews(*s);
    return n;
}

void resetEnvironment() {
    dispatch::MainQueue::shared().reset();
    dispatch::MainQueue::shared().useVirtualClock();
    ui::Device::current().reset();
}

// Out of line so that a callgrind profile can count the instructions of a
// pass (bench/callgrind-cost.py firstLayoutPass).
[[gnu::noinline]] void firstLayoutPass(ui::Window& window) {
    window.layoutIfNeeded();
}

// The solver alone on the constraints of a pass. Out of line, like the pass,
// for a callgrind profile (bench/callgrind-cost.py solveAlone).
[[gnu::noinline]] void solveAlone(const std::vector<layout::Constraint>& constraints) {
    layout::Solver solver;
    for (const auto& c : constraints) solver.addConstraint(c);
    solver.updateVariables();
}

// The first layout pass of a freshly built screen: every constraint enters
// the solver, every label is measured into it, every frame is written.
//
// Its reference, measured in the same run: the solver's share, the same
// constraints (those the pass left in the window's solver) added to a bare
// solver and solved. `x_solver` is the pass's time over the solver's; what
// exceeds 1 is the engine's own work.
void BM_LayoutScreen(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    resetEnvironment();
    double passSeconds = 0;
    double solverSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = makeScreen();
        state.ResumeTiming();
        const auto start = Clock::now();
        firstLayoutPass(*window);
        passSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        const std::vector<layout::Constraint> constraints = window->layoutEngine().constraints();
        const auto solverStart = Clock::now();
        solveAlone(constraints);
        solverSeconds += std::chrono::duration<double>(Clock::now() - solverStart).count();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["views"] = countViews(*makeScreen());
    state.counters["x_solver"] = passSeconds / solverSeconds;
}
BENCHMARK(BM_LayoutScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference for the renderer: the same laid-out screen drawn by hand
// with Cairo and Pango, as a program without the platform would draw it
// (the frames come from the layout; the drawing is plain calls). Shadows
// are a box blur of the shape's mask, three passes, about a Gaussian.
namespace handdrawn {

void setColor(cairo_t* cr, const gfx::Color& color, double alpha = 1) {
    const gfx::Rgba c = color.rgba();
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

void roundedRect(cairo_t* cr, const gfx::Rect& r, double radius) {
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// One box-blur pass along `count` lines of `length` pixels, `step` apart
// within a line and `next` apart between lines, of an A8 mask.
void boxBlur(std::uint8_t* pixels, int count, int length, std::ptrdiff_t step, std::ptrdiff_t next, int radius) {
    std::vector<std::uint8_t> line(static_cast<std::size_t>(length));
    const int window = 2 * radius + 1;
    for (int l = 0; l < count; ++l) {
        std::uint8_t* p = pixels + l * next;
        for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = p[i * step];
        int sum = 0;
        for (int i = 0; i <= radius && i < length; ++i) sum += line[static_cast<std::size_t>(i)];
        for (int i = 0; i < length; ++i) {
            p[i * step] = static_cast<std::uint8_t>(sum / window);
            if (i + radius + 1 < length) sum += line[static_cast<std::size_t>(i + radius + 1)];
            if (i - radius >= 0) sum -= line[static_cast<std::size_t>(i - radius)];
        }
    }
}

// Blurred at one pixel per point and scaled up when drawn, as a hand-made
// shadow usually is: a soft edge loses nothing at the lower resolution.
void shadow(cairo_t* cr, const gfx::Rect& r, double cornerRadius, const ui::Layer& layer) {
    const int blur = std::max(1, static_cast<int>(std::lround(layer.shadowRadius() / 2)));
    const int margin = 3 * blur;
    const int width = static_cast<int>(std::ceil(r.size.width)) + 2 * margin;
    const int height = static_cast<int>(std::ceil(r.size.height)) + 2 * margin;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* m = cairo_create(mask);
    roundedRect(m, {{double(margin), double(margin)}, r.size}, cornerRadius);
    cairo_fill(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    std::uint8_t* data = cairo_image_surface_get_data(mask);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(data, height, width, 1, stride, blur);
        boxBlur(data, width, height, stride, 1, blur);
    }
    cairo_surface_mark_dirty(mask);
    setColor(cr, layer.shadowColor(), layer.shadowOpacity());
    cairo_mask_surface(cr, mask, r.origin.x + layer.shadowOffset().width - margin,
                       r.origin.y + layer.shadowOffset().height - margin);
    cairo_surface_destroy(mask);
}

void text(cairo_t* cr, const BenchLabel& label, const gfx::Rect& r) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "Noto Sans CJK KR");
    pango_font_description_set_weight(font, label.bold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, label.size() * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, label.text().c_str(), -1);
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    setColor(cr, label.color());
    cairo_move_to(cr, r.origin.x, r.origin.y + (r.size.height - double(height) / PANGO_SCALE) / 2);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

void view(cairo_t* cr, const ui::View& v, const ui::Window& window) {
    const gfx::Rect r = v.convertTo(v.bounds(), &window);
    const ui::Layer& layer = *v.layer();
    const double radius = layer.cornerRadius();
    if (layer.shadowOpacity() > 0) shadow(cr, r, radius, layer);
    if (const auto* gradient = dynamic_cast<const ui::GradientLayer*>(&layer)) {
        const gfx::Rgba a = gradient->colors().front().rgba(), b = gradient->colors().back().rgba();
        cairo_pattern_t* pattern = cairo_pattern_create_linear(r.origin.x + gradient->startPoint().x * r.size.width, 0,
                                                               r.origin.x + gradient->endPoint().x * r.size.width, 0);
        cairo_pattern_add_color_stop_rgba(pattern, 0, a.red, a.green, a.blue, a.alpha);
        cairo_pattern_add_color_stop_rgba(pattern, 1, b.red, b.green, b.blue, b.alpha);
        roundedRect(cr, r, radius);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    } else if (v.backgroundColor().alpha() > 0) {
        roundedRect(cr, r, radius);
        setColor(cr, v.backgroundColor());
        cairo_fill(cr);
    }
    if (const auto* label = dynamic_cast<const BenchLabel*>(&v)) text(cr, *label, r);
    // The cells' chevrons: a two-segment stroke in the shape layer's frame.
    for (const auto& sub : layer.sublayers()) {
        const auto* shape = dynamic_cast<const ui::ShapeLayer*>(sub.get());
        if (!shape) continue;
        const gfx::Rect f = shape->frame();
        cairo_move_to(cr, r.origin.x + f.origin.x, r.origin.y + f.origin.y);
        cairo_line_to(cr, r.origin.x + f.origin.x + 5, r.origin.y + f.origin.y + 5);
        cairo_line_to(cr, r.origin.x + f.origin.x, r.origin.y + f.origin.y + 10);
        cairo_set_line_width(cr, shape->lineWidth());
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, hex("#B0B8C1"));
        cairo_stroke(cr);
    }
    cairo_save(cr);
    if (v.clipsToBounds()) {
        roundedRect(cr, r, radius);
        cairo_clip(cr);
    }
    for (const auto& s : v.subviews()) view(cr, *s, window);
    cairo_restore(cr);
}

[[gnu::noinline]] cairo_surface_t* draw(const ui::Window& window, double scale) {
    const gfx::Rect bounds = window.bounds();
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(bounds.size.width * scale), static_cast<int>(bounds.size.height * scale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    setColor(cr, window.backgroundColor());
    cairo_paint(cr);
    for (const auto& s : window.subviews()) view(cr, *s, window);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace handdrawn

// Out of line for a callgrind profile (bench/callgrind-cost.py renderScreen).
[[gnu::noinline]] gfx::Image renderScreen(const ui::Window& window) {
    return ui::Renderer::render(window, 3);
}

// Writes both pictures into the working directory, to compare them by eye
// (QEV_BENCH_PICTURES=1).
void writePictures(const ui::Window& window) {
    const std::vector<std::uint8_t> png = renderScreen(window).pngData();
    std::ofstream("bench-screen-renderer.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    cairo_surface_t* surface = handdrawn::draw(window, 3);
    cairo_surface_write_to_png(surface, "bench-screen-handdrawn.png");
    cairo_surface_destroy(surface);
}

// Drawing the laid-out screen at scale 3 into an image (1170 x 2532), and
// the same screen drawn by hand in the same run: `x_handdrawn` is the
// renderer's time over the hand-drawn one's.
void BM_RenderScreen(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    resetEnvironment();
    auto window = makeScreen();
    window->layoutIfNeeded();
    const auto start = Clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(renderScreen(*window));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto referenceStart = Clock::now();
    for (long long i = 0; i < state.iterations(); ++i) cairo_surface_destroy(handdrawn::draw(*window, 3));
    const double reference = std::chrono::duration<double>(Clock::now() - referenceStart).count();
    state.counters["x_handdrawn"] = seconds / reference;
    if (std::getenv("QEV_BENCH_PICTURES")) writePictures(*window);
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
