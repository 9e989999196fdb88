// A screen as the module builds them: a header, a shadowed summary card, a
// column of 20 cells and two buttons (one with a gradient and a shadow),
// about 60 views laid out by constraints, on the default device (390 x 844
// points), drawn at scale 3.
//
// The labels are a small text-drawing view of this file (one line of text,
// measured once, drawn with Pango), standing in for the controls' Label.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/MainQueue.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/ConstraintMaker.h"
#include "ui/Device.h"
#include "ui/GradientLayer.h"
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
                  color) {}
    gfx::Size intrinsicContentSize() const override {
        const gfx::Rect r = layout_.boundingRect();
        return r.size;
    }
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override {
        canvas.drawText(layout_, {0, (rect.size.height - layout_.size().height) / 2});
    }

private:
    gfx::TextLayout layout_;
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

// The first layout pass of a freshly built screen: every constraint enters
// the solver, every label is measured into it, every frame is written.
void BM_LayoutScreen(benchmark::State& state) {
    resetEnvironment();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = makeScreen();
        state.ResumeTiming();
        window->layoutIfNeeded();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["views"] = countViews(*makeScreen());
}
BENCHMARK(BM_LayoutScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Drawing the laid-out screen at scale 3 into an image (1170 x 2532).
void BM_RenderScreen(benchmark::State& state) {
    resetEnvironment();
    auto window = makeScreen();
    window->layoutIfNeeded();
    for (auto _ : state) benchmark::DoNotOptimize(ui::Renderer::render(*window, 3));
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
