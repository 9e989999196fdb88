// HTML pages as the web view lays them out. Nesting costs time with the
// square of the depth (docs/web.md), so inputs stay under a size budget
// where that cost is small.
#include "Harness.h"
#include "web/DocumentLayout.h"
#include "web/HTMLDocument.h"

QEV_FUZZ_HARNESS(html) {
    constexpr std::size_t kBudget = 4096;
    if (size < 1 || size > kBudget) return;
    const double width = 40.0 + data[0] * 2.0;
    const auto document = web::HTMLDocument::parse(fuzz::text(data + 1, size - 1));
    const web::DocumentLayout layout(document, width);
    layout.linkAt({width / 2, layout.contentSize().height / 2});
}
