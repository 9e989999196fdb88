/*
 * Checks how the environment is chosen from the host's Info.plist and how the base URL is built.
 * The first suite writes a small host folder and points the main bundle at it. Configuration then
 * reads the plist when environment() is first called, unless an environment was preset or
 * assigned, and keeps the answer. The remaining tests need no host folder: they cover the raw
 * values, the URLs, the host name override and the shared info manager. An unusable setting leads
 * to a fallback, production for the environment and the built-in host for the URL.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Define/Configuration.h"
#include "Define/Environment.h"
#include "Define/K.h"
#include "Manager/QEVInfoManager.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/Value.h"

// A named namespace, so that test files can share a unity translation unit.
namespace core_configuration_tests {

namespace fs = std::filesystem;
using foundation::Value;
using qev::Configuration;
using qev::Environment;

// A host application folder of its own per case, whose Info.plist holds
// `configuration` under "Configuration" (no key when empty).
class CoreConfigurationTest : public ::testing::Test {
protected:
    // The main bundle path is shared by the whole process, so it is reset to keep a later test
    // from reading this test's folder.
    void TearDown() override { foundation::Bundle::setMainBundlePath({}); }

    // Returns the folder to pass to setMainBundlePath. Names have to differ within a test, because
    // an existing folder of the same name is deleted and written anew.
    static fs::path hostWith(const std::string& name, std::optional<Value> configuration) {
        const fs::path folder = fs::path(QEV_TEST_OUTPUT_DIR) / "core" / "hosts" / name;
        // Removes what an earlier run left, so that the folder holds nothing but the plist written
        // below.
        fs::remove_all(folder);
        fs::create_directories(folder);
        Value::Dictionary info{{"CFBundleIdentifier", Value("com.example.host")}};
        // With nullopt the key is left out altogether, which is a different case from a key that
        // holds an empty string.
        if (configuration) info.emplace("Configuration", *configuration);
        foundation::PropertyList::write(Value(info), folder / "Info.plist");
        return folder;
    }
};

TEST_F(CoreConfigurationTest, OnlyExactStagingSelectsStaging) {
    struct Case {
        const char* name;
        std::optional<Value> value;
        Environment expected;
    };
    // The match is exact: a capital letter, a trailing blank or a number instead of a string all
    // end in production.
    const Case cases[] = {
        {"staging", Value("staging"), Environment::staging},
        {"production", Value("production"), Environment::production},
        {"missing", std::nullopt, Environment::production},
        {"number", Value(1), Environment::production},
        {"capital", Value("Staging"), Environment::production},
        {"trailingBlank", Value("staging "), Environment::production},
        {"empty", Value(""), Environment::production},
    };
    for (const Case& c : cases) {
        foundation::Bundle::setMainBundlePath(hostWith(c.name, c.value));
        EXPECT_EQ(Configuration().environment(), c.expected) << c.name;
    }
}

TEST_F(CoreConfigurationTest, ResolvesOnceAndKeepsTheResult) {
    // Created before a host is set, yet it finds staging below, so the lookup happens in
    // environment() and not in the constructor.
    Configuration configuration;
    foundation::Bundle::setMainBundlePath(hostWith("first", Value("staging")));
    EXPECT_EQ(configuration.environment(), Environment::staging);
    // The host's configuration changes; the value does not look again.
    foundation::Bundle::setMainBundlePath(hostWith("second", Value("production")));
    EXPECT_EQ(configuration.environment(), Environment::staging);
    // A new object sees the second host. The path did change, then, and the kept value belongs to
    // the single object.
    EXPECT_EQ(Configuration().environment(), Environment::production);
}

TEST_F(CoreConfigurationTest, PresetOrAssignedEnvironmentIsReturnedAsItIs) {
    // The host says production, so staging below can come only from the preset or the assignment.
    foundation::Bundle::setMainBundlePath(hostWith("preset", Value("production")));
    EXPECT_EQ(Configuration(Environment::staging).environment(), Environment::staging);
    Configuration assigned;
    assigned.setEnvironment(Environment::staging);
    EXPECT_EQ(assigned.environment(), Environment::staging);
}

TEST(CoreEnvironmentTest, RawValuesMatchExactly) {
    EXPECT_EQ(qev::rawValue(Environment::staging), "staging");
    EXPECT_EQ(qev::rawValue(Environment::production), "production");
    EXPECT_EQ(qev::Environment_fromRawValue("staging"), Environment::staging);
    EXPECT_EQ(qev::Environment_fromRawValue("Production"), std::nullopt);
    // ASSERT stops the test on a wrong count before front() is used.
    ASSERT_EQ(qev::Environment_allCases().size(), 2u);
    EXPECT_EQ(qev::Environment_allCases().front(), Environment::staging);
}

TEST(CoreEnvironmentTest, BaseURLsAreHttpsHostsUnderApi) {
    for (Environment environment : qev::Environment_allCases()) {
        const std::string url = qev::baseURL(environment);
        // With position 0, rfind looks for a match at the very start, so a result of 0 means that
        // the URL begins with this text.
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
        EXPECT_TRUE(url.ends_with("/api")) << url;
    }
    EXPECT_EQ(qev::baseURL(Environment::staging), qev::K::StagingServer::baseURL());
    EXPECT_EQ(qev::baseURL(Environment::production), qev::K::ProductionServer::baseURL());
    EXPECT_NE(qev::K::StagingServer::baseURL(), qev::K::ProductionServer::baseURL());
}

TEST(CoreEnvironmentTest, InfoPlistOverridesTheHostOnlyWithAHostName) {
    const std::string fallback = "api.built.example";
    struct Case {
        std::optional<Value> value;
        std::string expected;
    };
    const Case cases[] = {
        {std::nullopt, "https://api.built.example/api"},
        {Value("api.other.example"), "https://api.other.example/api"},
        {Value("127.0.0.1:8443"), "https://127.0.0.1:8443/api"},
        {Value("localhost"), "https://localhost/api"},
        // Not host names: the path, scheme, user info or query could steer
        // the requests elsewhere, so the built-in host stays.
        {Value("evil.example/steal?x="), "https://api.built.example/api"},
        {Value("https://api.other.example"), "https://api.built.example/api"},
        {Value("user@api.other.example"), "https://api.built.example/api"},
        {Value("api.other.example:0"), "https://api.built.example/api"},
        {Value("api.other.example:99999"), "https://api.built.example/api"},
        {Value("-bad.example"), "https://api.built.example/api"},
        {Value("a..b"), "https://api.built.example/api"},
        {Value(""), "https://api.built.example/api"},
        {Value(443), "https://api.built.example/api"},
    };
    for (const Case& c : cases) {
        // A null pointer stands for a missing key. Otherwise it points into the case itself, which
        // outlives the call.
        const Value* value = c.value ? &*c.value : nullptr;
        EXPECT_EQ(qev::K::makeBaseURL(value, fallback), c.expected)
            << (c.value && c.value->stringValue() ? *c.value->stringValue() : "(none)");
    }
}

TEST(CoreInfoManagerTest, HooksChangeNothing) {
    auto& manager = qev::QEVInfoManager::shared();
    // The manager is one shared instance that may already hold a value from elsewhere, so the test
    // compares with what it finds and not with a fixed environment.
    const Environment before = manager.environment();
    manager.update();
    manager.checkAll();
    manager.bindAction();
    EXPECT_EQ(manager.environment(), before);
    // An empty bag shows that bindAction subscribed to nothing.
    EXPECT_EQ(manager.disposeBag().count(), 0u);
    EXPECT_EQ(&manager, &qev::QEVInfoManager::shared());
}

}  // namespace core_configuration_tests
