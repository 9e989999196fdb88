#include <gtest/gtest.h>

#include "Manager/Communication/CurlLibrary.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comm_curl_library_tests {

// A library that cannot be used leaves no function behind to call by
// mistake, and says why in words a log reader can act on.
TEST(CommCurlLibraryTest, AnUnusableLibraryGivesAReasonAndNoFunctions) {
    struct Case {
        const char* fileName;
        const char* reason;
    };
    const Case cases[] = {
        {"libqev-no-such-curl.so.4", "cannot load libcurl: libqev-no-such-curl.so.4"},
        // Present, but not libcurl: the first function it lacks is named.
        {"libm.so.6", "cannot use libm.so.6: it lacks curl_global_init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const qev::CurlLibrary library = qev::CurlLibrary::load(c.fileName);
        EXPECT_NE(library.problem.find(c.reason), std::string::npos) << library.problem;
        EXPECT_EQ(library.globalInit, nullptr);
        EXPECT_EQ(library.easySetopt, nullptr);
        EXPECT_EQ(library.slistFreeAll, nullptr);
    }
}

}  // namespace comm_curl_library_tests
