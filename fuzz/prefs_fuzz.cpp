// Feeds arbitrary bytes to the preference store as prefs.json, then stores a text made of the same bytes.
// Loading must never fail (a bad file is set aside, an odd value skipped), every save must succeed, what
// was saved must read back the same after a reopen, and the values the game did not touch must be in the
// saved file as they were. Saves skip fsync here, so runs are fast enough to grow large inputs.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "platform/prefs/PreferenceStore.h"

namespace {
// Shallow enough for the store to keep (and for a recursive comparison here).
bool Shallow(const nlohmann::json& value, int depth = 1) {
    if (depth > 16) return false;
    if (value.is_structured())
        for (const auto& child : value)
            if (!Shallow(child, depth + 1)) return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("wr-fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / "prefs.json", std::ios::binary) << bytes;

    PreferenceStore store;
    store.SetDurableSaves(false);
    store.Open(dir);
    const int32_t level = store.GetInt("CurrentLevel", 0);
    store.GetSwitch("Sound", true);
    store.SetString("Fuzz", bytes);
    store.SetString(bytes, "key");
    store.SetInt("CurrentLevel", level);
    if (!store.Save()) std::abort();
    const std::string held = store.GetString("Fuzz");

    store.Open(dir);
    if (store.GetString("Fuzz") != held || store.GetInt("CurrentLevel", 0) != level) std::abort();

    // Values of a file that was a JSON object survive the saves unchanged, whatever their type.
    const nlohmann::json planted = nlohmann::json::parse(bytes, nullptr, false);
    if (planted.is_object()) {
        std::ifstream in(dir / "prefs.json");
        const nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
        for (const auto& [key, value] : planted.items()) {
            if (key == "Fuzz" || key == "CurrentLevel" || key == bytes || !Shallow(value)) continue;
            if (!saved.contains(key) || saved[key] != value) std::abort();
        }
    }
    return 0;
}
