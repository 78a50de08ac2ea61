#include "platform/prefs/PreferenceStore.h"

#include "platform/io/BoundedFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

PreferenceStore& PreferenceStore::Get() {
    static PreferenceStore store;
    return store;
}

void PreferenceStore::Open(const std::filesystem::path& dataDir) {
    _values.clear();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    _file = dataDir / "prefs.json";
    Load();
}

namespace {
// Preferences are a few lines: a bigger file is not ours.
constexpr std::size_t MaxFileBytes = 1024 * 1024;

// The text as the file can hold it: bytes that are not UTF-8 become U+FFFD, so a stray byte string can
// neither fail a save nor read back differently from what the game holds.
std::string StorableText(const std::string& text) {
    const std::string quoted =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}
} // namespace

void PreferenceStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) return; // first run
    try {
        const nlohmann::json root =
            nlohmann::json::parse(_read ? _read(_file, MaxFileBytes) : ReadBoundedFile(_file, MaxFileBytes));
        if (!root.is_object()) throw std::runtime_error("not a JSON object");
        for (auto it = root.begin(); it != root.end(); ++it) {
            const nlohmann::json& v = it.value();
            if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX &&
                !(v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT32_MAX)))
                _values[it.key()] = v.get<int32_t>();
            else if (v.is_string())
                _values[it.key()] = v.get<std::string>();
            else
                throw std::runtime_error("value of \"" + it.key() + "\" is neither an integer nor a text");
        }
    } catch (const std::exception& e) {
        _values.clear();
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        std::filesystem::path aside = _file;
        aside += ".corrupt-" + std::to_string(stamp);
        // Never overwrite an earlier copy set aside in the same second.
        for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
            aside = _file;
            aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
        }
        std::filesystem::rename(_file, aside, ec);
        if (ec)
            spdlog::warn(
                "preferences {} are unreadable ({}) and could not be set aside ({}); starting on defaults",
                _file.string(), e.what(), ec.message());
        else
            spdlog::warn("preferences {} are unreadable ({}); kept as {}, starting on defaults",
                         _file.string(), e.what(), aside.string());
    }
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return fallback;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return _values.count(key) > 0;
}

void PreferenceStore::SetInt(const std::string& key, int32_t value) {
    _values[StorableText(key)] = value;
    Save();
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    _values[StorableText(key)] = StorableText(value);
    Save();
}

void PreferenceStore::DeleteKey(const std::string& key) {
    if (_values.erase(key)) Save();
}

bool PreferenceStore::Save() {
    if (_file.empty()) return false;
    nlohmann::json root = nlohmann::json::object();
    for (const auto& entry : _values) {
        const std::string& key = entry.first;
        std::visit([&root, &key](const auto& v) { root[key] = v; }, entry.second);
    }
    const std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::filesystem::path temp = _file;
    temp += ".tmp";
    // A leftover temporary file (or a link planted in its place) goes first; the new one is created
    // fresh and never through a link, so the save writes nothing but our own file.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    int error = ok ? 0 : errno;
    size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            error = n < 0 ? errno : EIO;
        } else {
            written += static_cast<size_t>(n);
        }
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (fd >= 0) ::close(fd);
    if (ok && ::rename(temp.c_str(), _file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) {
        // Make the rename itself durable.
        const int dir = ::open(_file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    } else {
        spdlog::warn("could not save preferences to {}: {}", _file.string(), std::strerror(error));
        ::unlink(temp.c_str());
    }
    return ok;
}
