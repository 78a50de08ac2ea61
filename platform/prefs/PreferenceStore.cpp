#include "platform/prefs/PreferenceStore.h"

#include "platform/io/BoundedFile.h"
#include "platform/scene/SceneOwned.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

PreferenceStore& PreferenceStore::Of(Scene& scene) {
    return scene.Service<SceneOwned<PreferenceStore>>().Get();
}

void PreferenceStore::Open(const std::filesystem::path& dataDir) {
    _values.clear();
    _kept.clear();
    {
        std::lock_guard<std::mutex> lock(_warnedMutex);
        _warned.clear();
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    _file = dataDir / "prefs.json";
    Load();
}

namespace {
// Preferences are a few lines: a bigger file is not ours.
constexpr std::size_t MaxFileBytes = 1024 * 1024;
// A value nested deeper than this is not kept: writing it back would recurse that deep.
constexpr int MaxKeptDepth = 64;

// The text as the file can hold it: bytes that are not UTF-8 become U+FFFD, so a stray byte string can
// neither fail a save nor read back differently from what the game holds.
std::string StorableText(const std::string& text) {
    const std::string quoted =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}

bool IsInt32(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(INT32_MAX);
    return v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
}

// How deeply `value` nests, counted without recursion (a hand-edited file may nest far deeper than a
// stack allows); counting stops once past `limit`.
int Depth(const nlohmann::json& value, int limit) {
    std::vector<std::pair<const nlohmann::json*, int>> todo{{&value, 1}};
    int deepest = 0;
    while (!todo.empty() && deepest <= limit) {
        const auto [v, depth] = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, depth);
        if (v->is_structured())
            for (const auto& child : *v)
                todo.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// A stored value as a log line shows it: short, and cut at a character boundary.
std::string Shown(const nlohmann::json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 40) {
        std::size_t cut = 40;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

std::string Shown(const std::variant<int32_t, std::string>& value) {
    if (const auto* n = std::get_if<int32_t>(&value)) return std::to_string(*n);
    return "the text " + Shown(nlohmann::json(std::get<std::string>(value)));
}

// Creates the temporary file of a save, never through a link. A leftover of an earlier save goes first,
// whatever it is (a file, a link, an empty folder); when something still stands in the way (a folder
// with things in it), a fresh name beside it is used. -1 with errno set when neither works.
int CreateTemporary(const std::filesystem::path& file, std::filesystem::path& temp) {
    temp = file;
    temp += ".tmp";
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) ::rmdir(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
    std::string unique = temp.string() + "-XXXXXX";
    fd = ::mkostemp(unique.data(), O_CLOEXEC);
    if (fd >= 0) temp = unique;
    return fd;
}
} // namespace

void PreferenceStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) return; // first run
    nlohmann::json root;
    try {
        root =
            nlohmann::json::parse(_read ? _read(_file, MaxFileBytes) : ReadBoundedFile(_file, MaxFileBytes));
        if (!root.is_object()) throw std::runtime_error("not a JSON object");
    } catch (const std::exception& e) {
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
        return;
    }
    for (auto& [key, value] : root.items()) {
        if (IsInt32(value)) {
            _values[key] = value.get<int32_t>();
        } else if (value.is_string()) {
            _values[key] = value.get<std::string>();
        } else if (Depth(value, MaxKeptDepth) > MaxKeptDepth) {
            spdlog::warn("preference \"{}\" in {} nests deeper than {} levels; skipped and dropped", key,
                         _file.string(), MaxKeptDepth);
        } else {
            spdlog::warn("preference \"{}\" in {} is {}, neither a whole number from {} to {} nor a text; "
                         "skipped, and kept in the file as it is",
                         key, _file.string(), Shown(value), INT32_MIN, INT32_MAX);
            _kept[key] = value.dump();
        }
    }
}

void PreferenceStore::WarnOnce(const std::string& key, const std::string& message) const {
    std::lock_guard<std::mutex> lock(_warnedMutex);
    if (_warned.insert(key).second) spdlog::warn("{}", message);
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
    WarnOnce(key, fmt::format("preference \"{}\" is {}, not a whole number; using {}", key, Shown(it->second),
                              fallback));
    return fallback;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    WarnOnce(key, fmt::format("preference \"{}\" is {}, not a text; using {}", key, Shown(it->second),
                              Shown(nlohmann::json(fallback))));
    return fallback;
}

bool PreferenceStore::GetSwitch(const std::string& key, bool fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (const auto* v = std::get_if<int32_t>(&it->second); v && (*v == 0 || *v == 1)) return *v == 1;
    WarnOnce(key, fmt::format("preference \"{}\" is {}, not 1 (on) or 0 (off); using {}", key,
                              Shown(it->second), fallback ? "on" : "off"));
    return fallback;
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return _values.count(key) > 0;
}

void PreferenceStore::SetInt(const std::string& key, int32_t value) {
    const std::string stored = StorableText(key);
    _kept.erase(stored);
    _values[stored] = value;
    Save();
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    const std::string stored = StorableText(key);
    _kept.erase(stored);
    _values[stored] = StorableText(value);
    Save();
}

void PreferenceStore::DeleteKey(const std::string& key) {
    const bool kept = _kept.erase(key) > 0;
    if (_values.erase(key) || kept) Save();
}

bool PreferenceStore::Save() {
    if (_file.empty()) return false;
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, text] : _kept)
        root[key] = nlohmann::json::parse(text);
    for (const auto& entry : _values) {
        const std::string& key = entry.first;
        std::visit([&root, &key](const auto& v) { root[key] = v; }, entry.second);
    }
    const std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The temporary file is created fresh and never through a link, so the save writes nothing but our
    // own file.
    std::filesystem::path temp;
    const int fd = CreateTemporary(_file, temp);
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
    if (ok && _durable && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (fd >= 0) ::close(fd);
    if (ok && ::rename(temp.c_str(), _file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        spdlog::warn("could not save preferences to {}: {}", _file.string(), std::strerror(error));
        if (fd >= 0) ::unlink(temp.c_str());
        return false;
    }
    if (_durable) {
        // Make the rename itself durable.
        const int dir = ::open(_file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}
