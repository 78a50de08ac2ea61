#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/Random.h"
#include "platform/app/DataDir.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

// Touches as a player's: at a frame a touch begins (at the screen's centre, or on the button at that path
// under "Canvas") and it ends in the next frame.
class ScriptedTouches : public InputSource {
public:
    ScriptedTouches(Scene& scene, std::map<int64_t, std::string> script)
        : _scene(scene), _script(std::move(script)) {}
    // A press (or, with an empty name, a tap at the centre) added while the game runs.
    void Add(int64_t frame, std::string button) { _script[frame] = std::move(button); }
    void Poll(int64_t frame, std::vector<Touch>& touches, std::set<std::string>&) override {
        if (_ending) touches.push_back({7, *_ending, TouchPhase::Ended});
        _ending.reset();
        auto it = _script.find(frame);
        if (it == _script.end()) return;
        glm::vec2 at = glm::vec2(_scene.Service<Input>().ScreenSize()) * 0.5f;
        if (!it->second.empty()) {
            GameObject* root = _scene.FindObject("Canvas");
            Transform* button = root ? root->GetTransform().Find(it->second) : nullptr;
            if (!button) ADD_FAILURE() << "no button Canvas/" << it->second;
            if (button) at = button->GetGameObject().GetComponent<RectTransform>()->ScreenRect().Center();
        }
        touches.push_back({7, at, TouchPhase::Began});
        _ending = at;
    }

private:
    Scene& _scene;
    std::map<int64_t, std::string> _script;
    std::optional<glm::vec2> _ending;
};

// Loads the game's own scene as a run of the game does (seed 1, the store opened in the data folder, the
// level to play stored first), with the scripted touches as its input.
inline void LoadGame(Scene& scene, ScriptedTouches& touches, int level, const std::filesystem::path& dataDir) {
    Random::Seed(1);
    DataDir::Set(scene, dataDir);
    PreferenceStore::Of(scene).Open(dataDir);
    PreferenceStore::Of(scene).SetInt("CurrentLevel", level);
    scene.Service<Input>().SetSource(&touches);
    scene.Service<UiEventSystem>(); // touches reach the buttons from the first frame, as in the game
    SceneFile::Load(scene, Assets::Root(scene) / "scene.json");
}

// Stores a value in the data folder's preferences, as an earlier run would have, for the next scene.
inline void StorePreference(const std::filesystem::path& dataDir, const std::string& key, int32_t value) {
    PreferenceStore store;
    store.Open(dataDir);
    store.SetInt(key, value);
}
