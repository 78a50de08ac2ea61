#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsConfig.h"
#include "platform/analytics/AnalyticsTransport.h"

// Posts a batch with libcurl as newline-delimited JSON (`application/x-ndjson`, one event a line),
// gzip-compressed from the configured size on. Accepted means a 2xx answer; a 4xx other than 408 and 429
// is a refusal of this body; anything else (timeout, dropped connection, 5xx, 408, 429) fails for now,
// with the endpoint's Retry-After for 429 and 503. Only http and https are spoken; a redirect is followed
// only within the same origin (scheme, host, port), one elsewhere fails. The first failure of a run is
// logged as a warning, later ones at debug level. Blocking: it runs on the uploader's worker, never on the
// game's thread.
class HttpTransport : public AnalyticsTransport {
public:
    explicit HttpTransport(AnalyticsConfig config);
    UploadResult Upload(const std::vector<std::string>& events) override;
    // Ends a request in flight at once (from any thread); later uploads fail until Resume().
    void Cancel();
    void Resume() { _cancelled = false; }
    long LastStatus() const { return _lastStatus; }

private:
    UploadResult Post(const std::string& url, const std::string& body, bool gzip, std::string& redirect);
    void Failed(const std::string& what);

    AnalyticsConfig _config;
    std::atomic<bool> _cancelled{false};
    std::atomic<long> _lastStatus{0};
    bool _warned = false;
    std::mutex _multiMutex; // Cancel wakes the request's wait from another thread
    void* _multi = nullptr;
};

// The body as gzip (RFC 1952); false when zlib fails.
bool GzipBody(const std::string& body, std::string& out);
// Whether two absolute URLs share scheme, host and port (default ports filled in).
bool SameOrigin(const std::string& a, const std::string& b);
