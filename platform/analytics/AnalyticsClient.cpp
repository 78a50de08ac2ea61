#include "platform/analytics/AnalyticsClient.h"

#include "platform/analytics/EventLine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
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

constexpr const char* SentName = "outbox.sent";
constexpr const char* RejectedName = "rejected";
constexpr const char* DroppedName = "dropped";
constexpr const char* NotBeforeName = "not-before";
constexpr const char* TempName = "outbox.jsonl.tmp";
constexpr size_t TagBytes = 256;
constexpr long long MaxHoldSeconds = 86400;

int OpenDir(const std::filesystem::path& dir) {
    return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Up to `size` bytes of `fd` from `offset` on.
std::string ReadAt(int fd, uint64_t offset, size_t size) {
    std::string out(size, '\0');
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    return out;
}

// The whole of a small file in `dir`; "" when it is missing or not a regular file.
std::string ReadSmallAt(int dir, const char* name) {
    std::string problem;
    const int fd = OpenRegularAt(dir, name, O_RDONLY, problem);
    if (fd < 0) return "";
    std::string text = ReadAt(fd, 0, 4096);
    ::close(fd);
    return text;
}

// Replaces the small file `name` in `dir` with `text`, atomically (a new file renamed over it), synced
// when asked.
bool WriteSmallAt(int dir, const char* name, const std::string& text, bool sync = true) {
    const std::string temp = std::string(name) + ".tmp";
    ::unlinkat(dir, temp.c_str(), 0);
    const int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text) && (!sync || ::fsync(fd) == 0);
    ::close(fd);
    ok = ok && ::renameat(dir, temp.c_str(), dir, name) == 0;
    if (!ok) ::unlinkat(dir, temp.c_str(), 0);
    return ok;
}

// Names the bytes just before `offset`: the offset kept in `outbox.sent` is taken only while the outbox
// still holds the same bytes there, so a file emptied or replaced meanwhile starts again from its start.
uint64_t TagBefore(int fd, uint64_t offset) {
    const uint64_t from = offset > TagBytes ? offset - TagBytes : 0;
    const std::string bytes = ReadAt(fd, from, static_cast<size_t>(offset - from));
    uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return bytes.size() == offset - from ? hash : 0;
}

// How far the outbox `fd` (of `size` bytes) has been accepted, 0 when the kept offset is not for it.
uint64_t SentOffset(int dir, int fd, uint64_t size) {
    unsigned long long offset = 0, tag = 0;
    if (std::sscanf(ReadSmallAt(dir, SentName).c_str(), "%llu %llx", &offset, &tag) != 2) return 0;
    return offset > 0 && offset <= size && TagBefore(fd, offset) == tag ? offset : 0;
}

// An event the endpoint can take: a JSON object with a type, not too long and not too deep.
bool IsEvent(const std::string& line) {
    if (line.size() > EventLine::MaxBytes || EventLine::NestingDepth(line) > EventLine::MaxDepth)
        return false;
    const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    return event.is_object() && event.contains("type") && event["type"].is_string();
}

// Reads whole lines of `fd` from `offset` on, a chunk at a time; a line without its newline yet is left.
class LineReader {
public:
    LineReader(int fd, uint64_t offset) : _fd(fd), _offset(offset) {}
    // The next whole line (its newline dropped) and the offset just past it; false at the end.
    bool Next(std::string& line, uint64_t& end) {
        while (true) {
            const size_t newline = _buffer.find('\n', _scanned);
            if (newline != std::string::npos) {
                line = _buffer.substr(0, newline);
                _buffer.erase(0, newline + 1);
                _scanned = 0;
                _offset += newline + 1;
                end = _offset;
                return true;
            }
            _scanned = _buffer.size();
            const std::string more = ReadAt(_fd, _offset + _buffer.size(), 64 * 1024);
            if (more.empty()) return false;
            _buffer += more;
        }
    }

private:
    int _fd;
    uint64_t _offset;
    std::string _buffer;
    size_t _scanned = 0;
};

// The `time` of an event line, "" when it has none where it is written.
std::string EventTime(const std::string& line) {
    const size_t at = line.find("\"time\":\"");
    return at == std::string::npos || at + 8 + 24 > line.size() ? "" : line.substr(at + 8, 24);
}

std::string UtcAt(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buffer;
}

// Copies `fd` from `from` to `to` onto the end of `out`.
bool CopyRange(int fd, uint64_t from, uint64_t to, int out) {
    while (from < to) {
        const std::string chunk =
            ReadAt(fd, from, static_cast<size_t>(std::min<uint64_t>(to - from, 1 << 20)));
        if (chunk.empty() || !WriteAll(out, chunk)) return false;
        from += chunk.size();
    }
    return true;
}

bool SameFile(int dir, const char* name, int fd) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::fstatat(dir, name, &b, AT_SYMLINK_NOFOLLOW) == 0 &&
           a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

uint64_t FileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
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
    if (const int dir = OpenDir(_outbox.parent_path()); dir >= 0) {
        TrimLocked(dir, _limits.maxBytes);
        ::close(dir);
    }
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
    if (_dropped) ReportDropped();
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
    if (consent == AnalyticsConsent::Yes) ReportDropped();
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

void AnalyticsClient::SetOutboxLimits(const OutboxLimits& limits) {
    std::lock_guard lock(_fileMutex);
    _limits = limits;
}

bool AnalyticsClient::ClearOutbox() {
    std::lock_guard lock(_fileMutex);
    if (!IsInitialized()) return false;
    const int dir = OpenDir(_outbox.parent_path());
    if (dir < 0) return errno == ENOENT;
    // Removing a name never follows a link: a planted link goes, not what it points to.
    const bool ok = ::unlinkat(dir, _outbox.filename().c_str(), 0) == 0 || errno == ENOENT;
    for (const char* name : {SentName, RejectedName, DroppedName, TempName})
        ::unlinkat(dir, name, 0);
    ::close(dir);
    _dropped = false;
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
    const int dir = OpenDir(_outbox.parent_path());
    std::string problem = dir < 0 ? std::strerror(errno) : "";
    const int fd =
        dir < 0 ? -1 : OpenRegularAt(dir, _outbox.filename().c_str(), O_RDWR | O_CREAT | O_APPEND, problem);
    if (fd < 0) {
        if (dir >= 0) ::close(dir);
        spdlog::warn("analytics: cannot open {}: {}", _outbox.string(), problem);
        return false;
    }
    const bool ok = WriteAll(fd, EndsMidLine(fd) ? "\n" + line : line) && ::fsync(fd) == 0;
    const uint64_t size = FileSize(fd);
    ::close(fd);
    if (!ok) spdlog::warn("analytics: cannot write {}", _outbox.string());
    // The hard bound within a run (the start of a run trims to the bound itself).
    if (size > 2 * _limits.maxBytes) TrimLocked(dir, _limits.maxBytes);
    ::close(dir);
    return ok;
}

// Drops, oldest first, what is older than the age limit and what lies beyond the newest `keepBytes`, and
// cuts off the head already sent; counts the unsent events dropped for the report to the endpoint.
void AnalyticsClient::TrimLocked(int dir, size_t keepBytes) {
    const std::string file = _outbox.filename().string();
    const char* name = file.c_str();
    std::string problem;
    const int fd = OpenRegularAt(dir, name, O_RDONLY, problem);
    if (fd < 0) return;
    const uint64_t size = FileSize(fd), sent = SentOffset(dir, fd, size);
    const std::string cutoff =
        UtcAt(std::chrono::system_clock::now() - std::chrono::hours(24) * _limits.maxAgeDays);
    LineReader reader(fd, sent);
    std::string line;
    uint64_t end = 0, start = sent;
    long long dropped = 0;
    bool old = true;
    while ((old || size - start > keepBytes) && reader.Next(line, end)) {
        const std::string time = EventTime(line);
        old = old && !time.empty() && time < cutoff;
        if (!old && size - start <= keepBytes) break;
        start = end;
        ++dropped;
    }
    if (start == 0) {
        ::close(fd);
        return;
    }
    ::unlinkat(dir, TempName, 0);
    const int out = ::openat(dir, TempName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ok = out >= 0 && CopyRange(fd, start, size, out) && ::fsync(out) == 0;
    if (out >= 0) ::close(out);
    ::close(fd);
    ok = ok && ::renameat(dir, TempName, dir, name) == 0;
    if (!ok) {
        ::unlinkat(dir, TempName, 0);
        spdlog::warn("analytics: cannot trim {}", _outbox.string());
        return;
    }
    ::unlinkat(dir, SentName, 0);
    if (dropped == 0) return;
    long long before = 0;
    std::sscanf(ReadSmallAt(dir, DroppedName).c_str(), "%lld", &before);
    WriteSmallAt(dir, DroppedName, std::to_string(before + dropped) + "\n");
    _dropped = true;
    spdlog::warn("analytics: the outbox was past its size or age bound; {} oldest events dropped", dropped);
}

// With a yes, tells the endpoint how many events the bound dropped (once; the count is then cleared).
void AnalyticsClient::ReportDropped() {
    if (_consent != AnalyticsConsent::Yes || !IsInitialized() || _reporting.exchange(true)) return;
    long long count = 0;
    {
        std::lock_guard lock(_fileMutex);
        _dropped = false;
        if (const int dir = OpenDir(_outbox.parent_path()); dir >= 0) {
            std::sscanf(ReadSmallAt(dir, DroppedName).c_str(), "%lld", &count);
            ::unlinkat(dir, DroppedName, 0);
            ::close(dir);
        }
    }
    if (count > 0 && !SendEvent({{"type", "outbox"}, {"status", "dropped"}, {"count", count}})) {
        std::lock_guard lock(_fileMutex);
        if (const int dir = OpenDir(_outbox.parent_path()); dir >= 0) {
            WriteSmallAt(dir, DroppedName, std::to_string(count) + "\n");
            ::close(dir);
        }
    }
    _reporting = false;
}

std::chrono::system_clock::time_point AnalyticsClient::UploadNotBefore() const {
    std::filesystem::path folder;
    {
        std::lock_guard lock(_fileMutex);
        folder = _outbox.parent_path();
    }
    const auto now = std::chrono::system_clock::now();
    long long seconds = 0;
    if (const int dir = folder.empty() ? -1 : OpenDir(folder); dir >= 0) {
        std::sscanf(ReadSmallAt(dir, NotBeforeName).c_str(), "%lld", &seconds);
        ::close(dir);
    }
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    return std::min(when, now + std::chrono::seconds(MaxHoldSeconds));
}

void AnalyticsClient::HoldUploads(double seconds) {
    std::filesystem::path folder;
    {
        std::lock_guard lock(_fileMutex);
        folder = _outbox.parent_path();
    }
    const int dir = OpenDir(folder);
    if (dir < 0) return;
    const long long wait = static_cast<long long>(std::ceil(std::min<double>(seconds, MaxHoldSeconds)));
    const long long until =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() +
        wait;
    WriteSmallAt(dir, NotBeforeName, std::to_string(until) + "\n");
    spdlog::info("analytics: the endpoint asked for {} s before the next try", wait);
    ::close(dir);
}

// Keeps lines no endpoint could take in `rejected` (up to its bound), never after a no.
void AnalyticsClient::SetAside(int dir, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::lock_guard lock(_fileMutex);
    if (_consent != AnalyticsConsent::Yes) return;
    std::string problem;
    const int fd = OpenRegularAt(dir, RejectedName, O_WRONLY | O_CREAT | O_APPEND, problem);
    if (fd < 0) return;
    uint64_t size = FileSize(fd);
    for (const std::string& line : lines) {
        const std::string kept = line.substr(0, 4096) + "\n";
        if (size + kept.size() > _limits.rejectedMaxBytes) break;
        if (!WriteAll(fd, kept)) break;
        size += kept.size();
    }
    ::close(fd);
}

bool AnalyticsClient::Flush() {
    return _transport && Flush(*_transport) == FlushResult::Sent;
}

FlushResult AnalyticsClient::Flush(AnalyticsTransport& transport, size_t maxEvents) {
    if (_consent != AnalyticsConsent::Yes || maxEvents == 0) return FlushResult::Empty;
    std::lock_guard flushing(_flushMutex);
    std::filesystem::path outbox;
    {
        std::lock_guard lock(_fileMutex);
        outbox = _outbox;
    }
    if (outbox.empty()) return FlushResult::Empty;
    if (std::chrono::system_clock::now() < UploadNotBefore()) return FlushResult::Failed;
    // As for appends, the folder and the outbox are never links: nothing elsewhere is read or replaced.
    const int dir = OpenDir(outbox.parent_path());
    if (dir < 0) return errno == ENOENT ? FlushResult::Empty : FlushResult::Failed;
    const FlushResult result = FlushLocked(transport, maxEvents, dir, outbox.filename().string());
    ::close(dir);
    return result;
}

FlushResult AnalyticsClient::FlushLocked(AnalyticsTransport& transport, size_t maxEvents, int dir,
                                         const std::string& name) {
    std::string problem;
    const int fd = OpenRegularAt(dir, name.c_str(), O_RDONLY, problem);
    if (fd < 0) return errno == ENOENT ? FlushResult::Empty : FlushResult::Failed;
    // The file stays open to the end: its inode cannot be reused meanwhile, so "the same file" holds.
    const uint64_t size = FileSize(fd), from = SentOffset(dir, fd, size);
    struct Entry {
        std::string text;
        uint64_t end;
        bool event;
        bool done;
    };
    std::vector<Entry> entries;
    std::vector<std::string> bad;
    LineReader reader(fd, from);
    std::string line;
    uint64_t end = 0;
    size_t events = 0;
    while (events < maxEvents && reader.Next(line, end)) {
        if (line.empty()) {
            entries.push_back({"", end, false, true});
            continue;
        }
        const bool event = IsEvent(line);
        if (!event) bad.push_back(line);
        events += event;
        entries.push_back({event ? std::move(line) : std::string(), end, event, !event});
    }
    if (entries.empty()) {
        ::close(fd);
        return FlushResult::Empty;
    }
    if (!bad.empty())
        spdlog::warn("analytics: {} unreadable outbox lines set aside in {}", bad.size(), RejectedName);
    SetAside(dir, bad);

    // Sends entries [lo, hi); on a refusal for good splits the range to find the events at fault. False
    // once a try failed for now (the rest is left untried).
    std::vector<size_t> eventAt;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].event) eventAt.push_back(i);
    std::vector<size_t> refused;
    bool accepted = false;
    double retryAfter = 0;
    std::function<bool(size_t, size_t)> send = [&](size_t lo, size_t hi) {
        if (lo == hi) return true;
        std::vector<std::string> batch;
        for (size_t k = lo; k < hi; ++k)
            batch.push_back(entries[eventAt[k]].text);
        if (_consent != AnalyticsConsent::Yes) return false;
        const UploadResult result = transport.Upload(batch);
        if (result.outcome == UploadOutcome::Accepted) {
            for (size_t k = lo; k < hi; ++k)
                entries[eventAt[k]].done = true;
            accepted = true;
            return true;
        }
        if (result.outcome == UploadOutcome::Failed) {
            retryAfter = std::max(retryAfter, result.retryAfterSeconds);
            return false;
        }
        if (hi - lo == 1) {
            refused.push_back(eventAt[lo]);
            return true;
        }
        const size_t mid = lo + (hi - lo) / 2;
        return send(lo, mid) && send(mid, hi);
    };
    const bool finished = send(0, eventAt.size());
    // An endpoint that refuses every event refuses the request, not the events: they stay. Once it took
    // some of them, those it refused one by one are at fault and go.
    if (accepted) {
        for (const size_t i : refused) {
            spdlog::warn("analytics: the endpoint refused an event; dropped: {}",
                         entries[i].text.substr(0, 200));
            entries[i].done = true;
        }
        std::vector<std::string> texts;
        for (const size_t i : refused)
            texts.push_back(entries[i].text);
        SetAside(dir, texts);
    }
    uint64_t upTo = from;
    for (const Entry& e : entries) {
        if (!e.done) break;
        upTo = e.end;
    }
    if (upTo > from) {
        bool removed = false;
        if (upTo == FileSize(fd)) {
            // All sent: the file goes, unless an event was appended (or the file replaced) meanwhile.
            std::lock_guard lock(_fileMutex);
            if (SameFile(dir, name.c_str(), fd) && upTo == FileSize(fd)) {
                ::unlinkat(dir, name.c_str(), 0);
                ::unlinkat(dir, SentName, 0);
                removed = true;
            }
        }
        if (!removed) {
            char text[64];
            std::snprintf(text, sizeof text, "%llu %llx\n", static_cast<unsigned long long>(upTo),
                          static_cast<unsigned long long>(TagBefore(fd, upTo)));
            // Not synced: after a power cut the offset may be older, and its events go again (same ids).
            if (!WriteSmallAt(dir, SentName, text, false))
                spdlog::warn("analytics: cannot note what was sent in {}", name);
            if (upTo >= _limits.compactFromBytes && 2 * upTo >= FileSize(fd)) Compact(dir, name, fd, upTo);
        }
    }
    ::close(fd);
    if (!finished || (!accepted && !refused.empty())) {
        if (retryAfter > 0) HoldUploads(retryAfter);
        return FlushResult::Failed;
    }
    return upTo > from ? FlushResult::Sent : FlushResult::Empty;
}

// Cuts the sent head `sent` off the outbox `fd`: the rest is copied without the lock, and only what was
// appended during the copy is copied with it, before the new file takes the outbox's name.
void AnalyticsClient::Compact(int dir, const std::string& name, int fd, uint64_t sent) {
    ::unlinkat(dir, TempName, 0);
    const int out = ::openat(dir, TempName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) return;
    uint64_t copied = FileSize(fd);
    bool ok = CopyRange(fd, sent, copied, out) && ::fsync(out) == 0;
    if (ok) {
        std::lock_guard lock(_fileMutex);
        ok = SameFile(dir, name.c_str(), fd) && CopyRange(fd, copied, FileSize(fd), out) &&
             ::renameat(dir, TempName, dir, name.c_str()) == 0;
        if (ok) ::unlinkat(dir, SentName, 0);
    }
    // The few events copied under the lock reach the disk after it: a kill loses nothing written, and
    // the game's next append syncs the same file anyway.
    if (ok) ::fsync(out);
    ::close(out);
    if (!ok) ::unlinkat(dir, TempName, 0);
}
