// Pages at the web view's bounds: what reading one costs the main thread in
// the load's parse step (gumbo within its budget) and, for a page read, its
// layout at a phone's width (390 points). The seven units that gumbo alone
// nests tens of thousands deep at 256 KB, in up to 8 s, are refused at the
// depth bound; the costliest pages found within every bound are read; pages
// past the attribute, comparison, allocation and memory bounds are refused
// at them.
// The counter `read` is 1 for a page read, 0 for one refused.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Error.h"
#include "web/DocumentLayout.h"
#include "web/HTMLBounds.h"
#include "web/HTMLDocument.h"

namespace {

std::string benchRepeat(std::string_view unit, std::size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// `unit` written as often as a page of the largest size holds after `head`.
std::string benchFill(std::string_view head, std::string_view unit) {
    return std::string(head) + benchRepeat(unit, (web::HTMLBounds::maxBytes - head.size()) / unit.size());
}

// Short distinct names: a, b, ..., z, aa, ab, ...
std::string benchName(std::size_t index) {
    std::string name;
    for (++index; index > 0; index = (index - 1) / 26) {
        name.insert(name.begin(), static_cast<char>('a' + (index - 1) % 26));
    }
    return name;
}

// A formatting tag of `count` attributes, the last one its own.
std::string benchHeavyTag(std::string_view tag, std::size_t count, std::size_t last) {
    std::string out = "<" + std::string(tag);
    for (std::size_t i = 0; i + 1 < count; ++i) out += " " + benchName(26 + i);
    return out + " " + benchName(26 + last) + ">";
}

void benchPage(benchmark::State& state, const std::string& page) {
    bool read = false;
    for (auto _ : state) {
        try {
            const web::HTMLDocument document = web::HTMLDocument::parse(page);
            const web::DocumentLayout layout(document, 390);
            benchmark::DoNotOptimize(layout.contentSize());
            read = true;
        } catch (const foundation::Error&) {
            read = false;
        }
    }
    state.counters["read"] = read ? 1 : 0;
}

const bool benchRegistered = [] {
    std::vector<std::pair<std::string, std::string>> pages;
    for (const char* unit : {"<div>", "<ul><li>", "<b x=1>", "<i><b>x</i>", "<table><tr><td>", "<font>", "<b>"}) {
        pages.emplace_back(std::string("unit ") + unit, benchFill("", unit));
    }
    pages.emplace_back("505 blocks then paragraphs", benchFill(benchRepeat("<div>", 505), "<p>x"));
    pages.emplace_back("a bold letter left open in each paragraph", benchFill("", "<p><b>x"));
    pages.emplace_back("51,000 cells", benchFill("<table><tr>", "<td>a"));
    std::string attributes = "<div";
    for (std::size_t i = 0; i < 45371; ++i) attributes += " " + benchName(i);
    pages.emplace_back("a tag of 45,371 attributes", attributes + ">x</div>");
    std::string nested;
    for (std::size_t i = 0; i < 195; ++i) nested += benchHeavyTag("b", 230, 229 + i);
    pages.emplace_back("195 nested b of 230 attributes", nested + "x");
    std::string copies = "<p>";
    for (const char* tag : {"b", "i", "u", "em", "s"}) copies += benchHeavyTag(tag, 230, 229);
    pages.emplace_back("five tags of 230 attributes copied into paragraphs", copies + "x" + benchRepeat("<p>x", 55000));
    // Each copy takes the attributes' values along.
    pages.emplace_back("a bold tag of a 100,000-byte value copied into paragraphs",
                       "<p><b title=\"" + std::string(100000, 'v') + "\">x" + benchRepeat("<p>x", 39000));
    // No two alike, so the parser keeps every one open and copies all of
    // them into each paragraph: 509 paragraphs are read, 510 nest past the
    // depth bound.
    for (const std::size_t count : {std::size_t(509), std::size_t(510)}) {
        std::string open;
        for (std::size_t i = 0; i < count; ++i) open += "<p><u " + benchName(26 + i) + ">x";
        pages.emplace_back(
            "an underline of its own attribute left open in each of " + std::to_string(count) + " paragraphs", open);
    }
    // The costliest found: both bounds of copies met at once, 20 MB of a
    // long value's copies and then formatting of its own attribute copied
    // into each table, to the allocation bound.
    std::string both =
        "<p><b title=\"" + std::string(20000, 'v') + "\">x" + benchRepeat("<p>x", 1000) + "</b></p><table>";
    for (std::size_t i = 0;; ++i) {
        const std::string unit = "<colgroup><u " + benchName(i) + "><tbody>&<desc>";
        if (both.size() + unit.size() > web::HTMLBounds::maxBytes) break;
        both += unit;
    }
    pages.emplace_back("copies of a long value, then of formatting into each table", both);
    for (auto& [name, page] : pages) {
        benchmark::RegisterBenchmark(name.c_str(),
                                     [page = std::move(page)](benchmark::State& state) { benchPage(state, page); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return true;
}();

}  // namespace
