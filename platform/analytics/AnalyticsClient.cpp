#include "platform/analytics/AnalyticsClient.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <spdlog/spdlog.h>
#include <unistd.h>
#include <vector>

#include "platform/analytics/AnalyticsTransport.h"

namespace {
std::string NewSessionId() {
    std::random_device device;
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

AnalyticsClient& AnalyticsClient::Get() {
    static AnalyticsClient client;
    return client;
}

void AnalyticsClient::Initialize(const std::filesystem::path& dataDir) {
    if (IsInitialized() && dataDir == _dataDir) return;
    _dataDir = dataDir;
    _outbox = dataDir / "analytics" / "outbox.jsonl";
    _sessionId = NewSessionId();
    std::error_code error;
    std::filesystem::create_directories(_outbox.parent_path(), error);
    if (error) spdlog::warn("analytics: cannot make {}: {}", _outbox.parent_path().string(), error.message());
}

bool AnalyticsClient::SendProgression(ProgressionStatus status, const std::string& id) {
    if (!IsInitialized()) {
        spdlog::warn("analytics: event {} {} before the client was initialised", ToString(status), id);
        return false;
    }
    const nlohmann::json event = {{"type", "progression"},
                                  {"status", ToString(status)},
                                  {"id", id},
                                  {"time", UtcNow()},
                                  {"session", _sessionId}};
    return Append(event.dump() + "\n");
}

bool AnalyticsClient::Append(const std::string& line) {
    // Never through a link: neither the folder nor the outbox may point elsewhere.
    const int dir = ::open(_outbox.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int fd = dir < 0 ? -1
                           : ::openat(dir, _outbox.filename().c_str(),
                                      O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    const int error = errno;
    if (dir >= 0) ::close(dir);
    if (fd < 0) {
        spdlog::warn("analytics: cannot open {}: {}", _outbox.string(), std::strerror(error));
        return false;
    }
    const bool ok = WriteAll(fd, line) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) spdlog::warn("analytics: cannot write {}", _outbox.string());
    return ok;
}

bool AnalyticsClient::Flush() {
    if (!_transport || !IsInitialized()) return false;
    std::vector<std::string> events;
    {
        std::ifstream in(_outbox);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) events.push_back(line);
    }
    if (events.empty() || !_transport->Upload(events)) return false;
    // Events appended while uploading stay: keep whatever follows the uploaded ones.
    std::vector<std::string> rest;
    {
        std::ifstream in(_outbox);
        size_t index = 0;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && index++ >= events.size()) rest.push_back(line);
    }
    const std::filesystem::path temp = _outbox.string() + ".tmp";
    ::unlink(temp.c_str()); // a leftover (or a planted link) goes; the new file is our own
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (const std::string& line : rest)
        ok = ok && WriteAll(fd, line + "\n");
    if (fd >= 0) {
        ok = ok && ::fsync(fd) == 0;
        ::close(fd);
    }
    std::error_code error;
    if (ok) std::filesystem::rename(temp, _outbox, error);
    if (!ok || error) {
        spdlog::warn("analytics: cannot rewrite {} after an upload", _outbox.string());
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}
