#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <variant>

class Scene;

// Key-value store kept as a readable JSON object in `prefs.json`. Every write is saved at once, atomically
// (temporary file, fsync, rename). A file that is not a JSON object is set aside and the store starts
// empty; a value the store cannot use (not a 32-bit integer or a text) is skipped with a warning and
// written back as it was on the next save, so one odd value costs nothing else.
class PreferenceStore {
public:
    // The scene's store (its run's saved data); Open() points it at a data folder.
    static PreferenceStore& Of(Scene& scene);
    // Reads the whole file, at most maxBytes, or throws std::runtime_error with the reason.
    using FileReader = std::function<std::string(const std::filesystem::path& file, std::size_t maxBytes)>;
    PreferenceStore() = default;
    // A store that reads its file through `read` (tests hand in one that fails as a disk can).
    explicit PreferenceStore(FileReader read) : _read(std::move(read)) {}
    void Open(const std::filesystem::path& dataDir);

    // A value of the other type gives the fallback, with a warning (once per key).
    int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    // A 1/0 switch: on only for 1, off only for 0; absent gives the fallback, any other value too, with
    // a warning (once per key).
    bool GetSwitch(const std::string& key, bool fallback) const;
    bool HasKey(const std::string& key) const;
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    // Writes the file; false (and a logged warning) when it cannot be written.
    bool Save();
    // Without fsync a save survives a crash of the game but not of the machine; only the fuzzer, which
    // saves thousands of times a second, turns it off.
    void SetDurableSaves(bool durable) { _durable = durable; }

    const std::filesystem::path& File() const { return _file; }

private:
    void Load();
    void WarnOnce(const std::string& key, const std::string& message) const;
    FileReader _read;
    std::filesystem::path _file;
    std::map<std::string, std::variant<int32_t, std::string>> _values;
    // Values the store cannot use, as JSON text, kept until the game writes or deletes their key.
    std::map<std::string, std::string> _kept;
    bool _durable = true;
    mutable std::mutex _warnedMutex;
    mutable std::set<std::string> _warned;
};
