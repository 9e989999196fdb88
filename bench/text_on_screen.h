#pragma once

// What the text benchmarks share (bench_text_growth, text_input_search):
// text shown as a person sees it on a phone's screen, in a label, a text
// view or a web page, and the processor time it took.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "dispatch/MainQueue.h"
#include "foundation/Error.h"
#include "gfx/Canvas.h"
#include "gfx/Geometry.h"
#include "ui/Device.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "web/NavigationDelegate.h"
#include "web/WebView.h"

namespace text_on_screen {

constexpr double kScreenWidth = 390;
constexpr double kScreenHeight = 844;

// Seconds of processor time of the whole process (every thread).
inline double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline std::string sizeText(gfx::Size size) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f x %.0f", size.width, size.height);
    return text;
}

// Hears why a page was not shown.
class FailureDelegate : public web::NavigationDelegate {
public:
    void didFail(web::WebView&, const std::shared_ptr<web::Navigation>&, const foundation::Error& error) override {
        failure = error.localizedDescription();
    }
    void didFailProvisionalNavigation(web::WebView&, const std::shared_ptr<web::Navigation>&,
                                      const foundation::Error& error) override {
        failure = error.localizedDescription();
    }
    std::optional<std::string> failure;
};

// As a host shows a page: a web view as wide as the screen, every
// main-queue turn of the load run (the page read, parsed and laid out).
// Returns the size of what was laid out, or why the page was not shown.
inline std::string loadPage(const std::string& html) {
    auto view = web::WebView::make({0, 0, kScreenWidth, 0});
    auto delegate = std::make_shared<FailureDelegate>();
    view->setNavigationDelegate(delegate);
    view->loadHTMLString(html);
    dispatch::MainQueue::shared().runUntilIdle();
    if (delegate->failure) return "refused: " + *delegate->failure;
    if (!view->documentLayout()) return "not shown";
    return sizeText(view->documentLayout()->contentSize());
}

// Measured at the screen's width and drawn at the size it reports, on a
// screen-sized canvas. Returns the size measured.
inline std::string showLabel(const std::shared_ptr<ui::Label>& label) {
    const gfx::Size fitted = label->sizeThatFits({kScreenWidth, 0});
    const gfx::Size shown{std::min(fitted.width, kScreenWidth), fitted.height};
    label->setFrame({0, 0, shown.width, shown.height});
    gfx::Canvas canvas({kScreenWidth, kScreenHeight});
    label->drawText(canvas, {0, 0, shown.width, shown.height});
    return sizeText(fitted);
}

inline std::string plainLabel(const std::string& text, int lines, gfx::LineBreakMode mode) {
    auto label = ui::Label::make();
    label->setNumberOfLines(lines);
    label->setLineBreakMode(mode);
    label->setText(text);
    return showLabel(label);
}

// A text view as large as the screen, not editable, measured at its width
// and drawn. Returns the size measured.
inline std::string showTextView(const std::string& text) {
    auto view = ui::TextView::make({0, 0, kScreenWidth, kScreenHeight});
    view->setEditable(false);
    view->setText(text);
    const gfx::Size fitted = view->sizeThatFits({kScreenWidth, 0});
    gfx::Canvas canvas({kScreenWidth, kScreenHeight});
    view->draw(canvas, view->bounds());
    return sizeText(fitted);
}

// The main queue on its virtual clock and the device as it starts, then
// fonts opened and caches filled by a label and a page in several scripts,
// so that the first figure is not the one that pays for them.
inline void startShowing() {
    dispatch::MainQueue::shared().reset();
    dispatch::MainQueue::shared().useVirtualClock();
    ui::Device::current().reset();
    plainLabel("warm \uBC1B\uB294 \uBD84 \u05D0", 0, gfx::LineBreakMode::byWordWrapping);
    loadPage("<p>warm <b>\uBC1B\uB294</b> <a href=x>\u05E9\u05DC\u05D5\u05DD</a><pre>a\tb</pre>");
}

}  // namespace text_on_screen
