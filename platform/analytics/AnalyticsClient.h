#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// How much the outbox keeps. Past `maxBytes`, or older than `maxAgeDays`, the oldest events go first (at
// the start of a run, and at once past twice `maxBytes`); their number is told in an event once the player
// says yes. Lines that are not JSON objects are set aside in `rejected`, up to `rejectedMaxBytes`.
struct OutboxLimits {
    size_t maxBytes = 4 << 20;
    int maxAgeDays = 30;
    size_t rejectedMaxBytes = 256 << 10;
    size_t compactFromBytes = 1 << 20; // a sent head this large (and half the file) is cut off the file
};

// The analytics service client. Every event is appended at once, durably (written and synced), to
// `analytics/outbox.jsonl` under the data folder as one JSON object per line:
//   {"type":"progression","status":"start","id":"Level_0","time":"2026-01-31T12:00:00.000Z",
//    "session":"...","eventId":"...","player":"...","days":0,"platform":"native","version":"..."}
// `eventId` tells a batch sent twice apart; `player` is a random number made for this install (nothing
// read from the device or the person) and goes with a no. A transport uploads the outbox; how far it has
// accepted is kept in `outbox.sent` beside it (a byte offset, checked against the bytes before it), so a
// batch leaves in constant time and never by position in a file that may have been replaced meanwhile.
// A failing write is logged and the game goes on. Appends come from the game's thread, flushes from the
// uploader's: an append waits on the uploader only for a rename or the few events appended during a copy.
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

    void SetOutboxLimits(const OutboxLimits& limits);
    // Not before this (wall clock) may the endpoint be asked again: its Retry-After, kept beside the
    // outbox across runs and never more than a day ahead.
    std::chrono::system_clock::time_point UploadNotBefore() const;

private:
    bool Append(const std::string& line);
    void Changed();
    void TrimLocked(int dir, size_t keepBytes);
    void ReportDropped();
    FlushResult FlushLocked(AnalyticsTransport& transport, size_t maxEvents, int dir,
                            const std::string& name);
    void SetAside(int dir, const std::vector<std::string>& lines);
    void Compact(int dir, const std::string& name, int fd, uint64_t sent);
    void HoldUploads(double seconds);

    std::filesystem::path _dataDir;
    std::filesystem::path _outbox;
    std::string _sessionId;
    std::string _player;
    std::string _platform = "native";
    std::atomic<int32_t> _days{0};
    std::atomic<AnalyticsConsent> _consent{AnalyticsConsent::Unasked};
    AnalyticsTransport* _transport = nullptr;
    OutboxLimits _limits;
    mutable std::mutex _fileMutex; // appends, and the rare moments a flush replaces or removes the file
    std::mutex _flushMutex;        // one flush at a time
    std::mutex _listenerMutex;     // the listener is swapped while a worker may call it
    std::atomic<bool> _dropped{false};
    std::atomic<bool> _reporting{false};
    std::function<void()> _listener;
};
