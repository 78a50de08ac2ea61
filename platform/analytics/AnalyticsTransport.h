#pragma once
#include <string>
#include <vector>

// What uploads the analytics outbox to the service. None is built yet: events stay in the outbox.
class AnalyticsTransport {
public:
    virtual ~AnalyticsTransport() = default;
    // Sends the events (one JSON object per entry); true once the service has accepted all of them.
    virtual bool Upload(const std::vector<std::string>& events) = 0;
};
