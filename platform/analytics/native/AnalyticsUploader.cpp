/*
 * Runs the worker loop that has the client flush its outbox through the transport, and decides
 * when the next try is due. The flags and the retry time are shared under one mutex, which Run
 * releases while a flush is under way so that Wake and Stop never wait for the network. Wake marks
 * work as pending and signals the worker; Run signals back after each flush, which is what Stop
 * waits on before it cancels and joins.
 */
#include "platform/analytics/native/AnalyticsUploader.h"

#include <algorithm>

#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/native/HttpTransport.h"

AnalyticsUploader::AnalyticsUploader(AnalyticsClient& client, AnalyticsConfig config)
    : _client(client), _config(std::move(config)), _transport(std::make_unique<HttpTransport>(_config)) {
    // Set before the thread starts, so a hold left from an earlier run delays the first try too.
    _retryAt = HeldUntil();
    _worker = std::thread([this] { Run(); });
    _client.SetChangeListener([this] { Wake(); });
}

AnalyticsUploader::~AnalyticsUploader() {
    Stop(std::chrono::milliseconds(0));
}

void AnalyticsUploader::Wake() {
    {
        std::lock_guard lock(_mutex);
        _pending = true;
    }
    _wake.notify_all();
}

int AnalyticsUploader::Failures() const {
    std::lock_guard lock(_mutex);
    return _failures;
}

void AnalyticsUploader::Stop(std::chrono::milliseconds drain) {
    _client.SetChangeListener(nullptr);
    // A second call, such as the destructor's after an explicit Stop, ends here.
    if (!_worker.joinable()) return;
    {
        std::unique_lock lock(_mutex);
        const auto deadline = std::chrono::steady_clock::now() + drain;
        // Worth waiting only while the worker is sending or has something it may send now.
        _idle.wait_until(lock, deadline, [this] {
            return !_busy && (!_pending || std::chrono::steady_clock::now() < _retryAt ||
                              _client.Consent() != AnalyticsConsent::Yes);
        });
        _stopping = true;
    }
    // The flush runs without the lock, so the flag alone can't end it; without Cancel the join
    // could last as long as the request. The lock is already released, as the worker needs it to
    // finish.
    _transport->Cancel();
    _wake.notify_all();
    _worker.join();
}

void AnalyticsUploader::Run() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        const bool backingOff = std::chrono::steady_clock::now() < _retryAt;
        if (!_pending || backingOff) {
            // A Wake during the back-off only loops back to the same wait, so new events don't
            // shorten it.
            if (backingOff)
                _wake.wait_until(lock, _retryAt);
            else
                _wake.wait(lock);
            continue;
        }
        // Cleared before the flush, so a Wake that comes during it sets the flag again and isn't
        // lost. A result other than Sent or Failed leaves it as it is, and the worker sleeps until
        // the next Wake.
        _pending = false;
        _busy = true;
        lock.unlock();
        const FlushResult result = _client.Flush(*_transport, static_cast<size_t>(_config.batchSize));
        lock.lock();
        _busy = false;
        if (result == FlushResult::Sent) {
            _failures = 0;
            _pending = true; // more may follow the batch
        } else if (result == FlushResult::Failed) {
            ++_failures;
            const double jitter = std::uniform_real_distribution<double>(0.0, 1.0)(_jitter);
            const double wait = RetryDelaySeconds(_config, _failures, jitter);
            // The later of the two times wins, so a short hold from the endpoint doesn't cut the
            // back-off.
            _retryAt =
                std::max(HeldUntil(), std::chrono::steady_clock::now() +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(wait)));
            _pending = true; // the batch is still there
        }
        _idle.notify_all();
    }
}

std::chrono::steady_clock::time_point AnalyticsUploader::HeldUntil() const {
    // The two clocks share no starting point, so only the time left is carried over; a moment
    // already past counts as zero.
    const auto left = _client.UploadNotBefore() - std::chrono::system_clock::now();
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::max(left, left.zero()));
}
