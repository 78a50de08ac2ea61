#include "flow/LevelDataProvider.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "core/Random.h"
#include "events/GameFlowEvents.h"
#include "levelgen/LevelGenerator.h"
#include "platform/data/MemoryPrefab.h"
#include "platform/scene/Scene.h"

WR_REGISTER_RECORD(LevelData) {
    record.Field("levelTemplate", &LevelData::levelTemplate);
}
WR_REGISTER_RECORD(ReorderableLevelData) {
    record.Field("items", &ReorderableLevelData::items);
}

WR_REGISTER_COMPONENT(LevelDataProvider) {
    type.Field("_levelData", &LevelDataProvider::_levelData)
        .Field("_fixedLevelIndex", &LevelDataProvider::_fixedLevelIndex)
        .Field("_generateAfter", &LevelDataProvider::_generateAfter)
        .Check([](const LevelDataProvider& p) -> std::string {
            if (p._levelData.Count() == 0) return "the level catalogue is empty";
            for (int i = 0; i < p._levelData.Count(); ++i)
                if (!p._levelData[i].levelTemplate)
                    return "catalogue entry " + std::to_string(i) + " has no level template";
            return "";
        });
}

void LevelDataProvider::OnCreated() {
    GetScene().Service<GameFlowEvents>()._catalogueCount = _levelData.Count();
}

const LevelData& LevelDataProvider::GetLevelData(int index) {
    const int count = _levelData.Count();
    // Indices below the catalogue play its first entry.
    const int i = std::max(_fixedLevelIndex >= 0 ? _fixedLevelIndex : index, 0);
    if (i < count) {
        _lastEntry = i;
        return _levelData[i];
    }
    if (_generateAfter) {
        // Level numbers count on: index i plays the generated level i + 1, the same for every player.
        if (_generatedIndex != i) {
            const int number = i < INT32_MAX ? i + 1 : INT32_MAX;
            _generated.levelTemplate =
                Assets::MakePrefab(GetScene(), "generated/level" + std::to_string(number) + ".json",
                                   LevelGen::Generate(number, LevelGen::GameSeed));
            _generatedIndex = i;
        }
        _lastEntry = i;
        return _generated;
    }
    // Past the end: any entry but the first and the previous random pick. A catalogue of one entry
    // has nothing else to offer, so it plays entry 0 every time.
    if (count < 2) {
        _lastEntry = 0;
        return _levelData[0];
    }
    int r = Random::Range(1, count);
    while (count > 2 && r == _previousRandomIndex)
        r = Random::Range(1, count);
    _previousRandomIndex = r;
    _lastEntry = r;
    return _levelData[r];
}
