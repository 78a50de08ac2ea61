#include <gtest/gtest.h>

#include <fstream>

#include "../ui/JsonScene.h"
#include "platform/analytics/AnalyticsConfig.h"

namespace {

TEST(AnalyticsUrl, OnlyHttpAndHttpsWithAHost) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"", true},
        {"http://127.0.0.1:8080/events", true},
        {"HTTPS://example.org/e?x=1", true},
        {"ftp://example.org/e", false},
        {"file:///etc/passwd", false},
        {"example.org/events", false},
        {"http://", false},
        {"http:///path", false},
        {"http://exa mple.org/", false},
        {"http://example.org/\n", false},
        {"https://user:secret@example.org/", false}, // no credentials in a file or on a command line
        {"http://[::1]:8080/e", true},
        {"http://example.org:65535/", true},
        {"http://example.org:0/e", false},
        {"http://example.org:99999/e", false},
        {"http://example.org:/e", false},
        {"http://example.org:8a/e", false},
        {"http://[::1/e", false},
        {"http://[zz]/e", false},
        {"http://%00/", false},
        {"http://exa%2fmple.org/", false},
        {"http://example.org/\xc3\xa9", false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(CheckAnalyticsUrl(c.url, error), c.ok) << c.url;
        EXPECT_EQ(error.empty(), c.ok) << c.url;
    }
    std::string error;
    const std::string huge = "http://example.org/" + std::string(10 << 20, 'a');
    EXPECT_FALSE(CheckAnalyticsUrl(huge, error));
    EXPECT_LT(error.size(), 200u) << "the message does not carry the URL";
}

TEST(AnalyticsConfigFile, ReadsTheFieldsAndNamesTheFieldAtFault) {
    const std::filesystem::path dir = FreshDir("analytics_config");
    AnalyticsConfig config;
    std::string error;
    EXPECT_TRUE(LoadAnalyticsConfig(dir / "absent.json", config, error));
    EXPECT_TRUE(config.url.empty()) << "no file: nothing is sent";

    std::ofstream(dir / "good.json")
        << R"({ "url": "https://example.org/e", "batchSize": 7, "retryFirstSeconds": 9,
        "retryMaxSeconds": 3 })";
    ASSERT_TRUE(LoadAnalyticsConfig(dir / "good.json", config, error)) << error;
    EXPECT_EQ(config.url, "https://example.org/e");
    EXPECT_EQ(config.batchSize, 7);
    EXPECT_EQ(config.retryMaxSeconds, 9) << "the longest wait is never below the first";

    const struct {
        const char* text;
        const char* named;
    } bad[] = {{R"({ "url": "ftp://x/" })", "\"url\""},
               {R"({ "url": "http://127.0.0.1:0/events" })", "\"url\""},
               {R"({ "url": "http://[::1/e" })", "\"url\""},
               {R"({ "url": 5 })", "\"url\""},
               {R"({ "batchSize": 0 })", "\"batchSize\""},
               {R"({ "batchSize": 2.5 })", "\"batchSize\""},
               {R"({ "timeoutSeconds": "10" })", "\"timeoutSeconds\""},
               {R"({ "apiKey": "abc" })", "\"apiKey\""},
               {R"([1, 2])", "expected an object"},
               {R"({ "url": )", "parse"}};
    for (const auto& c : bad) {
        std::ofstream(dir / "bad.json", std::ios::trunc) << c.text;
        AnalyticsConfig kept = config;
        error.clear();
        EXPECT_FALSE(LoadAnalyticsConfig(dir / "bad.json", kept, error)) << c.text;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(kept.url, config.url) << "a bad file changes nothing";
    }
}

TEST(AnalyticsRetry, WaitsDoubleUpToTheLimitWithJitterBetweenHalfAndAll) {
    AnalyticsConfig config;
    config.retryFirstSeconds = 2;
    config.retryMaxSeconds = 60;
    const double full[] = {2, 4, 8, 16, 32, 60, 60};
    for (int failures = 1; failures <= 7; ++failures) {
        EXPECT_DOUBLE_EQ(RetryDelaySeconds(config, failures, 0.0), full[failures - 1] / 2) << failures;
        EXPECT_DOUBLE_EQ(RetryDelaySeconds(config, failures, 1.0), full[failures - 1]) << failures;
        EXPECT_LT(RetryDelaySeconds(config, failures, 0.3), RetryDelaySeconds(config, failures, 0.7));
    }
    EXPECT_DOUBLE_EQ(RetryDelaySeconds(config, 5000, 1.0), 60) << "no overflow after many failures";
}

} // namespace
