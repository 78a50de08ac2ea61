#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

class AnalyticsTransport;
class Scene;

enum class ProgressionStatus { Start, Fail, Complete };
const char* ToString(ProgressionStatus status);
// A new random player number for an install (128 random bits in hex).
std::string NewAnalyticsPlayer();

// Whether play data may leave the device: not asked yet (events are kept, nothing is sent), yes (kept and
// sent), no (nothing is kept and the outbox is emptied).
enum class AnalyticsConsent { Unasked, Yes, No };

// What one batch did: sent and removed from the outbox, nothing to send, or kept for a later try.
enum class FlushResult { Sent, Empty, Failed };

// The analytics service client. Every event is appended at once, durably (written and synced), to
// `analytics/outbox.jsonl` under the data folder as one JSON object per line:
//   {"type":"progression","status":"start","id":"Level_0","time":"2026-01-31T12:00:00.000Z",
//    "session":"...","eventId":"...","player":"...","days":0,"platform":"native","version":"..."}
// `eventId` tells a batch sent twice apart; `player` is a random number made for this install (nothing
// read from the device or the person) and goes with a no. A transport uploads the outbox; what it accepted
// leaves the file. A failing write is logged and the game goes on. Appends and the outbox's rewrites may
// come from different threads.
class AnalyticsClient {
public:
    // The scene's client; Shared() for a worker that must keep it (the uploader).
    static AnalyticsClient& Of(Scene& scene);
    static std::shared_ptr<AnalyticsClient> Shared(Scene& scene);

    // Opens the outbox under `dataDir` and starts a session. Again with the same folder it does nothing;
    // with another folder it moves there and starts a new session.
    void Initialize(const std::filesystem::path& dataDir);
    bool IsInitialized() const { return !_outbox.empty(); }
    const std::string& SessionId() const { return _sessionId; }
    const std::filesystem::path& Outbox() const { return _outbox; }

    // False when the event could not be kept (not initialised, the player said no, or the write failed).
    bool SendProgression(ProgressionStatus status, const std::string& id);
    // Any event: `fields` (an object with at least "type") gets the session, time, event id, player, days,
    // platform and version, and is kept like a progression event.
    bool SendEvent(nlohmann::json fields);

    // The days since the first start (calendar days, from the retention data), sent with every event.
    void SetDaysSinceFirstStart(int32_t days) { _days = days; }
    // The install's random player number; "" makes none (and none is sent).
    void SetPlayer(std::string player);
    const std::string& Player() const { return _player; }
    void SetPlatform(std::string platform) { _platform = std::move(platform); }

    // A no also empties the outbox. Changes are told to the change listener.
    void SetConsent(AnalyticsConsent consent);
    AnalyticsConsent Consent() const { return _consent; }
    // Called (on the thread that made the change) after every kept event and every consent change.
    void SetChangeListener(std::function<void()> listener);
    // Any other event: its type and status, then `fields` (amounts, level, item), time and session.
    bool SendEvent(const std::string& type, const std::string& status, const nlohmann::json& fields);

    void SetTransport(AnalyticsTransport* transport) { _transport = transport; }
    // Hands the outbox to the transport and keeps only what it did not accept; false when nothing went.
    bool Flush();
    // Sends the first `maxEvents` events of the outbox through `transport` (only with a yes) and removes
    // what it accepted; events appended meanwhile stay.
    FlushResult Flush(AnalyticsTransport& transport, size_t maxEvents = std::numeric_limits<size_t>::max());
    // Removes every kept event.
    bool ClearOutbox();

private:
    bool Append(const std::string& line);
    void Changed();

    std::filesystem::path _dataDir;
    std::filesystem::path _outbox;
    std::string _sessionId;
    std::string _player;
    std::string _platform = "native";
    std::atomic<int32_t> _days{0};
    std::atomic<AnalyticsConsent> _consent{AnalyticsConsent::Unasked};
    AnalyticsTransport* _transport = nullptr;
    std::mutex _fileMutex;     // an append never falls between an upload's re-read and its rename
    std::mutex _listenerMutex; // the listener is swapped while a worker may call it
    std::function<void()> _listener;
};
