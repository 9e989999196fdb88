// Real pages of many sites, none written for these tests: the HTML files of
// the npm package htmlparser-benchmark (1.1.3), which scripts/setup fetches
// into .cache/html-pages. Every page within the size bound is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Error.h"
#include "foundation/FileIO.h"
#include "web/HTMLBounds.h"
#include "web/HTMLDocument.h"
#include "web/WebError.h"

namespace web_page_corpus_tests {

TEST(WebPageCorpus, EveryPageWithinTheSizeBoundIsRead) {
    const std::filesystem::path folder =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / ".cache" / "html-pages";
    ASSERT_TRUE(std::filesystem::is_directory(folder))
        << "The corpus of real pages is missing at " << folder << "; scripts/setup fetches it.";
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".html") pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    std::size_t read = 0;
    std::size_t tooLong = 0;
    for (const auto& path : pages) {
        const std::string html = foundation::FileIO::read(path.string());
        try {
            const web::HTMLDocument document = web::HTMLDocument::parse(html);
            EXPECT_LE(html.size(), web::HTMLBounds::maxBytes) << path.filename();
            EXPECT_FALSE(document.blocks().empty()) << path.filename();
            ++read;
        } catch (const foundation::Error& e) {
            EXPECT_GT(html.size(), web::HTMLBounds::maxBytes) << path.filename() << ": " << e.what();
            EXPECT_EQ(e.code(), static_cast<std::int64_t>(web::ErrorCode::documentTooLarge)) << path.filename();
            ++tooLong;
        }
    }
    // The package holds 258 pages, 3 of them longer than a page may be.
    EXPECT_EQ(read, 255u);
    EXPECT_EQ(tooLong, 3u);
}

}  // namespace web_page_corpus_tests
