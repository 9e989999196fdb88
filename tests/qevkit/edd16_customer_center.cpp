// The customer centre's e-mail address: the build's default, which the
// host's Info.plist may override with a real address only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Define/CustomerCenter.h"
#include "foundation/Logger.h"
#include "foundation/Value.h"

namespace edd16_customer_center_tests {

using foundation::Value;
namespace cc = qev::CustomerCenter;

TEST(CustomerCenterTest, OnlyAnEmailAddressOverridesTheDefault) {
    struct Case {
        std::string text;
        bool valid;
    };
    const std::vector<Case> cases{
        {"help@qev.example", true},
        {"first.last+tag@sub.example.co.kr", true},
        {"a@b.c", true},
        {"", false},
        {"help", false},
        {"@qev.example", false},
        {"help@", false},
        {"help@localhost", false},
        {"two@@qev.example", false},
        {"a@b@qev.example", false},
        {".help@qev.example", false},
        {"he..lp@qev.example", false},
        {"help@-qev.example", false},
        {"help@qev..example", false},
        {"help@qev.example.", false},
        {"help me@qev.example", false},
        {"help@qev.example\n", false},
        {"고객@qev.example", false},
        {"<script>@qev.example", false},
        {std::string(250, 'a') + "@b.co", false},
    };
    std::vector<std::string> logged;
    // Declared after the vector it fills, so the sink goes first however the
    // test ends.
    struct SinkGuard {
        ~SinkGuard() { foundation::Logger::shared().setSink(nullptr); }
    } guard;
    foundation::Logger::shared().setSink(
        [&](foundation::Logger::Level, std::string_view message) { logged.emplace_back(message); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cc::isValidMailAddress(c.text), c.valid);
        const Value value(c.text);
        logged.clear();
        EXPECT_EQ(cc::resolveMailAddress(&value, "fallback@qev.example"), c.valid ? c.text : "fallback@qev.example");
        // A refused value is reported, without repeating it.
        EXPECT_EQ(logged.size(), c.valid ? 0u : 1u);
        for (const auto& line : logged) EXPECT_EQ(line.find(c.text.empty() ? "\x01" : c.text), std::string::npos);
    }
    // No key: the default, nothing reported; a value that is no text: reported.
    logged.clear();
    EXPECT_EQ(cc::resolveMailAddress(nullptr, "fallback@qev.example"), "fallback@qev.example");
    EXPECT_TRUE(logged.empty());
    const Value number(42);
    EXPECT_EQ(cc::resolveMailAddress(&number, "fallback@qev.example"), "fallback@qev.example");
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_TRUE(cc::isValidMailAddress(cc::defaultMailAddress()));
}

}  // namespace edd16_customer_center_tests
