// Feeds arbitrary bytes to the preference store as prefs.json, then stores a text made of the same bytes.
// Loading must never fail (a bad file is set aside), every save must succeed, and what was saved must read
// back the same after a reopen.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/prefs/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("wr-fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / "prefs.json", std::ios::binary) << bytes;

    PreferenceStore& store = PreferenceStore::Get();
    store.Open(dir);
    const int32_t level = store.GetInt("CurrentLevel", 0);
    store.SetString("Fuzz", bytes);
    store.SetString(bytes, "key");
    store.SetInt("CurrentLevel", level);
    if (!store.Save()) std::abort();
    const std::string held = store.GetString("Fuzz");

    store.Open(dir);
    if (store.GetString("Fuzz") != held || store.GetInt("CurrentLevel", 0) != level) std::abort();
    return 0;
}
