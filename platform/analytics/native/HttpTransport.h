#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsConfig.h"
#include "platform/analytics/AnalyticsTransport.h"

// Posts a batch with libcurl as newline-delimited JSON (`application/x-ndjson`, one event a line),
// gzip-compressed from the configured size on. Accepted means a 2xx answer; anything else (refusal,
// timeout, dropped connection) keeps the batch. Only http and https are spoken, redirects included.
// Blocking: it runs on the uploader's worker, never on the game's thread.
class HttpTransport : public AnalyticsTransport {
public:
    explicit HttpTransport(AnalyticsConfig config);
    bool Upload(const std::vector<std::string>& events) override;
    // Ends a request in flight at once (from any thread); later uploads fail until Resume().
    void Cancel() { _cancelled = true; }
    void Resume() { _cancelled = false; }
    long LastStatus() const { return _lastStatus; }

private:
    AnalyticsConfig _config;
    std::atomic<bool> _cancelled{false};
    std::atomic<long> _lastStatus{0};
};

// The body as gzip (RFC 1952); false when zlib fails.
bool GzipBody(const std::string& body, std::string& out);
