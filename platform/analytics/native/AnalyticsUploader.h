#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "platform/analytics/AnalyticsConfig.h"

class AnalyticsClient;
class HttpTransport;

// Uploads the client's outbox on a worker thread, batch by batch, whenever events are kept or consent
// turns to yes; the game's thread only wakes it. After a failure it waits (doubling, with jitter, and at
// least as long as the endpoint's Retry-After, kept across runs) before the next try; events stay in the
// outbox until the endpoint accepts them. Stop() gives what is pending a last, bounded chance and ends the
// worker: a request in flight is cut off at once, and its batch stays.
class AnalyticsUploader {
public:
    AnalyticsUploader(AnalyticsClient& client, AnalyticsConfig config);
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    void Wake();
    // Waits up to `drain` for the outbox to go out (only with a yes, and not while backing off), then
    // cancels any request in flight and joins the worker.
    void Stop(std::chrono::milliseconds drain);
    int Failures() const;

private:
    void Run();
    // The end of the endpoint's Retry-After, on the steady clock (now when there is none).
    std::chrono::steady_clock::time_point HeldUntil() const;

    AnalyticsClient& _client;
    AnalyticsConfig _config;
    std::unique_ptr<HttpTransport> _transport;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    bool _pending = true; // the outbox may hold events from earlier runs
    bool _stopping = false;
    bool _busy = false;
    int _failures = 0;
    std::chrono::steady_clock::time_point _retryAt{};
    std::mt19937 _jitter{std::random_device{}()};
    std::thread _worker;
};
