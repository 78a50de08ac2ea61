#include "flow/LevelDataProvider.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "events/GameFlowEvents.h"
#include "levelgen/LevelGenerator.h"
#include "platform/data/MemoryPrefab.h"
#include "platform/random/RunRandom.h"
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
    // A catalogue of one entry has nothing else to offer, so it plays entry 0 every time.
    _lastEntry = count < 2 ? 0 : RandomEntry(i);
    return _levelData[_lastEntry];
}

namespace {
// The k-th of the entries first..last that are not in `skip` (sorted, inside the range).
int NthEntryWithout(int first, int k, std::initializer_list<int64_t> skip) {
    int entry = first + k;
    for (int64_t s : skip)
        if (s >= 0 && s <= entry) ++entry;
    return entry;
}
} // namespace

// Entries 1..count-1 past the catalogue's end, from the simulation's source as it starts for the index.
// Even indices draw freely (but never the in-order entry just before them); an odd index draws among the
// entries its two even neighbours do not play. So no index plays the entry of the index before, and
// each pick needs only its own and its neighbours' draws.
int LevelDataProvider::RandomEntry(int64_t index) const {
    const int count = _levelData.Count();
    const int choices = count - 1;
    if (choices == 1) return 1;
    if (choices == 2) return 1 + static_cast<int>((index - count) & 1); // alternate, first away from the last
    if (index % 2 == 0) return FreeEntry(index, index - 1 < count ? index - 1 : -1);
    const int64_t before =
        index - 1 < count ? index - 1 : FreeEntry(index - 1, index - 2 < count ? index - 2 : -1);
    const int64_t after = FreeEntry(index + 1, -1);
    Random random = RunRandom::Of(GetScene()).Fresh(RunRandom::Stream::Simulation, index);
    if (before == after) return NthEntryWithout(1, random.Range(0, choices - 1), {before});
    return NthEntryWithout(1, random.Range(0, choices - 2),
                           {std::min(before, after), std::max(before, after)});
}

// An even index's pick: any entry but `exclude` (-1: none).
int LevelDataProvider::FreeEntry(int64_t index, int64_t exclude) const {
    const int choices = _levelData.Count() - 1;
    Random random = RunRandom::Of(GetScene()).Fresh(RunRandom::Stream::Simulation, index);
    if (exclude < 1) return 1 + random.Range(0, choices);
    return NthEntryWithout(1, random.Range(0, choices - 1), {exclude});
}
