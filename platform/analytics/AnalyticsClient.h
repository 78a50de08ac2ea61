#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

class AnalyticsTransport;

enum class ProgressionStatus { Start, Fail, Complete };
const char* ToString(ProgressionStatus status);

// The analytics service client. Every event is appended at once, durably (written and synced), to
// `analytics/outbox.jsonl` under the data folder as one JSON object per line:
//   {"type":"progression","status":"start","id":"Level_0","time":"2026-01-31T12:00:00.000Z","session":"..."}
// A transport, when one is set, uploads the outbox; what it accepted leaves the file. A failing write is
// logged and the game goes on.
class AnalyticsClient {
public:
    static AnalyticsClient& Get();

    // Opens the outbox under `dataDir` and starts a session. Again with the same folder it does nothing;
    // with another folder it moves there and starts a new session.
    void Initialize(const std::filesystem::path& dataDir);
    bool IsInitialized() const { return !_outbox.empty(); }
    const std::string& SessionId() const { return _sessionId; }
    const std::filesystem::path& Outbox() const { return _outbox; }

    // False when the event could not be kept (not initialised, or the write failed).
    bool SendProgression(ProgressionStatus status, const std::string& id);
    // Any other event: its type and status, then `fields` (amounts, level, item), time and session.
    bool SendEvent(const std::string& type, const std::string& status, const nlohmann::json& fields);

    void SetTransport(AnalyticsTransport* transport) { _transport = transport; }
    // Hands the outbox to the transport and keeps only what it did not accept; false when nothing went.
    bool Flush();

private:
    bool Append(const std::string& line);

    std::filesystem::path _dataDir;
    std::filesystem::path _outbox;
    std::string _sessionId;
    AnalyticsTransport* _transport = nullptr;
};
