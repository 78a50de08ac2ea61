#include "platform/analytics/AnalyticsClient.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <random>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/analytics/AnalyticsTransport.h"
#include "platform/scene/SceneOwned.h"

#ifndef WR_VERSION
#define WR_VERSION "dev"
#endif

namespace {
// 128 random bits in hex: sessions, events and players are told apart by these.
std::string NewRandomId() {
    static thread_local std::random_device device;
    std::string id;
    char buffer[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(device()));
        id += buffer;
    }
    return id;
}

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return buffer;
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens the file `name` in the folder `dir`: never through a link, without blocking (a FIFO in its place
// would hang the open for good), and only when it is a regular file. -1 and the reason otherwise.
int OpenRegularAt(int dir, const char* name, int flags, std::string& problem) {
    const int fd = ::openat(dir, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the non-empty file `fd` does not end its last line (an earlier write was cut short), so the
// next event must start on a line of its own.
bool EndsMidLine(int fd) {
    struct stat st {};
    char last = '\n';
    return ::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 &&
           last != '\n';
}

// The non-empty lines of `name` in the folder `dir`, never read through a link; false when it cannot
// be read.
bool ReadLinesAt(int dir, const char* name, std::vector<std::string>& lines) {
    std::string problem;
    const int fd = OpenRegularAt(dir, name, O_RDONLY, problem);
    if (fd < 0) return false;
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    if (n < 0) return false;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}
} // namespace

const char* ToString(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Fail:
        return "fail";
    case ProgressionStatus::Complete:
        return "complete";
    }
    return "start";
}

AnalyticsClient& AnalyticsClient::Of(Scene& scene) {
    return *Shared(scene);
}

std::shared_ptr<AnalyticsClient> AnalyticsClient::Shared(Scene& scene) {
    return scene.Service<SceneOwned<AnalyticsClient>>().Shared();
}

void AnalyticsClient::Initialize(const std::filesystem::path& dataDir) {
    std::lock_guard lock(_fileMutex);
    if (IsInitialized() && dataDir == _dataDir) return;
    _dataDir = dataDir;
    _outbox = dataDir / "analytics" / "outbox.jsonl";
    _sessionId = NewRandomId();
    std::error_code error;
    std::filesystem::create_directories(_outbox.parent_path(), error);
    if (error) spdlog::warn("analytics: cannot make {}: {}", _outbox.parent_path().string(), error.message());
}

bool AnalyticsClient::SendProgression(ProgressionStatus status, const std::string& id) {
    if (!IsInitialized()) {
        spdlog::warn("analytics: event {} {} before the client was initialised", ToString(status), id);
        return false;
    }
    return SendEvent({{"type", "progression"}, {"status", ToString(status)}, {"id", id}});
}

bool AnalyticsClient::SendEvent(nlohmann::json event) {
    if (!IsInitialized()) {
        spdlog::warn("analytics: event {} before the client was initialised", event.value("type", "?"));
        return false;
    }
    if (_consent == AnalyticsConsent::No) return false;
    event["time"] = UtcNow();
    event["session"] = _sessionId;
    event["eventId"] = NewRandomId();
    if (!_player.empty()) event["player"] = _player;
    event["days"] = _days.load();
    event["platform"] = _platform;
    event["version"] = WR_VERSION;
    const bool kept = Append(event.dump() + "\n");
    if (kept) Changed();
    return kept;
}

void AnalyticsClient::SetPlayer(std::string player) {
    _player = std::move(player);
}

std::string NewAnalyticsPlayer() {
    return NewRandomId();
}

void AnalyticsClient::SetConsent(AnalyticsConsent consent) {
    _consent = consent;
    if (consent == AnalyticsConsent::No) ClearOutbox();
    Changed();
}

void AnalyticsClient::SetChangeListener(std::function<void()> listener) {
    std::lock_guard lock(_listenerMutex);
    _listener = std::move(listener);
}

void AnalyticsClient::Changed() {
    std::lock_guard lock(_listenerMutex);
    if (_listener) _listener();
}

bool AnalyticsClient::ClearOutbox() {
    std::lock_guard lock(_fileMutex);
    if (!IsInitialized()) return false;
    const int dir = ::open(_outbox.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return errno == ENOENT;
    // Removing a name never follows a link: a planted link goes, not what it points to.
    const bool ok = ::unlinkat(dir, _outbox.filename().c_str(), 0) == 0 || errno == ENOENT;
    ::close(dir);
    if (!ok) spdlog::warn("analytics: cannot empty {}", _outbox.string());
    return ok;
}

bool AnalyticsClient::SendEvent(const std::string& type, const std::string& status,
                                const nlohmann::json& fields) {
    nlohmann::json event = {{"type", type}, {"status", status}};
    if (fields.is_object()) event.update(fields);
    // Kept like every other event: with the common fields, and only without a no.
    return SendEvent(std::move(event));
}

bool AnalyticsClient::Append(const std::string& line) {
    std::lock_guard lock(_fileMutex);
    // Never through a link: neither the folder nor the outbox may point elsewhere.
    const int dir = ::open(_outbox.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::string problem = dir < 0 ? std::strerror(errno) : "";
    const int fd =
        dir < 0 ? -1 : OpenRegularAt(dir, _outbox.filename().c_str(), O_RDWR | O_CREAT | O_APPEND, problem);
    if (dir >= 0) ::close(dir);
    if (fd < 0) {
        spdlog::warn("analytics: cannot open {}: {}", _outbox.string(), problem);
        return false;
    }
    const bool ok = WriteAll(fd, EndsMidLine(fd) ? "\n" + line : line) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) spdlog::warn("analytics: cannot write {}", _outbox.string());
    return ok;
}

bool AnalyticsClient::Flush() {
    return _transport && Flush(*_transport) == FlushResult::Sent;
}

FlushResult AnalyticsClient::Flush(AnalyticsTransport& transport, size_t maxEvents) {
    if (_consent != AnalyticsConsent::Yes) return FlushResult::Empty;
    std::filesystem::path outbox;
    {
        std::lock_guard lock(_fileMutex);
        outbox = _outbox;
    }
    if (outbox.empty() || maxEvents == 0) return FlushResult::Empty;
    // As for appends, the folder and the outbox are never links: nothing elsewhere is read or replaced.
    const int dir = ::open(outbox.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return errno == ENOENT ? FlushResult::Empty : FlushResult::Failed;
    const std::string name = outbox.filename().string(), temp = name + ".tmp";
    std::vector<std::string> events;
    if (!ReadLinesAt(dir, name.c_str(), events)) {
        const bool missing = errno == ENOENT;
        ::close(dir);
        return missing ? FlushResult::Empty : FlushResult::Failed;
    }
    if (events.empty()) {
        ::close(dir);
        return FlushResult::Empty;
    }
    if (events.size() > maxEvents) events.resize(maxEvents);
    // The upload runs without the lock, so the game keeps appending meanwhile.
    if (_consent != AnalyticsConsent::Yes || !transport.Upload(events)) {
        ::close(dir);
        return FlushResult::Failed;
    }
    std::lock_guard lock(_fileMutex);
    // Keep whatever follows the uploaded events: those appended meanwhile and those beyond the batch. An
    // outbox emptied meanwhile (a no) stays empty.
    std::vector<std::string> all;
    bool ok = ReadLinesAt(dir, name.c_str(), all) || errno == ENOENT;
    if (!ok) {
        ::close(dir);
        spdlog::warn("analytics: cannot read {} after an upload", outbox.string());
        return FlushResult::Failed;
    }
    ::unlinkat(dir, temp.c_str(), 0); // a leftover (or a planted link) goes; the new file is our own
    const int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    ok = fd >= 0;
    for (size_t i = std::min(events.size(), all.size()); i < all.size(); ++i)
        ok = ok && WriteAll(fd, all[i] + "\n");
    if (fd >= 0) {
        ok = ok && ::fsync(fd) == 0;
        ::close(fd);
    }
    ok = ok && ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0;
    if (!ok) {
        spdlog::warn("analytics: cannot rewrite {} after an upload", outbox.string());
        ::unlinkat(dir, temp.c_str(), 0);
    }
    ::close(dir);
    // Accepted either way: a rewrite that failed sends the batch again later, and its ids tell it apart.
    return FlushResult::Sent;
}
