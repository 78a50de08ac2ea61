#pragma once
#include <filesystem>
#include <string>

// Where and how the outbox is uploaded: `assets/analytics.json`, e.g.
//   { "url": "https://example.org/events", "batchSize": 50, "gzipFromBytes": 1024,
//     "retryFirstSeconds": 2, "retryMaxSeconds": 300, "timeoutSeconds": 10 }
// An empty URL (the default) sends nothing. The file holds no secrets: the endpoint takes anonymous events.
struct AnalyticsConfig {
    std::string url;
    int batchSize = 50;           // events per request
    int gzipFromBytes = 1024;     // a body this large or larger goes gzip-compressed
    double retryFirstSeconds = 2; // the wait after a first failure; it doubles per failure, with jitter
    double retryMaxSeconds = 300; // the longest wait
    double timeoutSeconds = 10;   // a request that takes longer fails
};

// Reads the file; a missing file gives the defaults. False with a message naming the file and field for
// a bad file (unknown field, wrong type, out-of-range value, a URL that is not http or https).
bool LoadAnalyticsConfig(const std::filesystem::path& file, AnalyticsConfig& config, std::string& error);
// An absolute http:// or https:// URL with a host and no spaces or control characters; "" is allowed (no
// upload). False with a message otherwise.
bool CheckAnalyticsUrl(const std::string& url, std::string& error);
// The wait before the next try after `failures` failures in a row (1 = the first): the first wait doubled
// per further failure, capped, then scaled by `jitter` drawn in [0, 1) to between half and all of it, so
// many devices that failed together do not come back together.
double RetryDelaySeconds(const AnalyticsConfig& config, int failures, double jitter);
