#pragma once
#include <string>
#include <vector>

// What became of one request: taken; refused for good (a 4xx other than 408 and 429: this body will never
// be taken as it is); or failed for now (no answer, a 5xx, 408, 429, a redirect elsewhere).
enum class UploadOutcome { Accepted, Refused, Failed };

struct UploadResult {
    UploadOutcome outcome = UploadOutcome::Failed;
    double retryAfterSeconds = 0; // the endpoint's Retry-After (429, 503), 0 when none
};

// What uploads the analytics outbox to the service.
class AnalyticsTransport {
public:
    virtual ~AnalyticsTransport() = default;
    // Sends the events (one JSON object per entry).
    virtual UploadResult Upload(const std::vector<std::string>& events) = 0;
};
