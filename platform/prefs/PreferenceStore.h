#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

// Key-value store kept as a readable JSON object in `prefs.json`. Every write is saved at once, atomically
// (temporary file, fsync, rename). A corrupt file is set aside and the store starts empty.
class PreferenceStore {
public:
    // The process-wide store the game uses; Open() points it at a data folder.
    static PreferenceStore& Get();
    // Reads the whole file, at most maxBytes, or throws std::runtime_error with the reason.
    using FileReader = std::function<std::string(const std::filesystem::path& file, std::size_t maxBytes)>;
    PreferenceStore() = default;
    // A store that reads its file through `read` (tests hand in one that fails as a disk can).
    explicit PreferenceStore(FileReader read) : _read(std::move(read)) {}
    void Open(const std::filesystem::path& dataDir);

    int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    bool HasKey(const std::string& key) const;
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    // Writes the file; false (and a logged warning) when it cannot be written.
    bool Save();

    const std::filesystem::path& File() const { return _file; }

private:
    void Load();
    FileReader _read;
    std::filesystem::path _file;
    std::map<std::string, std::variant<int32_t, std::string>> _values;
};
