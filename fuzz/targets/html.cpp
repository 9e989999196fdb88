// HTML pages as the web view lays them out, under 4 KB. A page over the
// parser's bounds (web/HTMLBounds.h) is refused as too large; the webpage
// target builds the large and deep pages.
#include "Harness.h"
#include "foundation/Error.h"
#include "web/DocumentLayout.h"
#include "web/HTMLDocument.h"
#include "web/WebError.h"

QEV_FUZZ_HARNESS(html) {
    constexpr std::size_t kBudget = 4096;
    if (size < 1 || size > kBudget) return;
    const double width = 40.0 + data[0] * 2.0;
    try {
        const auto document = web::HTMLDocument::parse(fuzz::text(data + 1, size - 1));
        const web::DocumentLayout layout(document, width);
        layout.linkAt({width / 2, layout.contentSize().height / 2});
    } catch (const foundation::Error& error) {
        fuzz::check(error.domain() == web::errorDomain &&
                        error.code() == static_cast<std::int64_t>(web::ErrorCode::documentTooLarge),
                    "a page is refused only as too large");
    }
}
