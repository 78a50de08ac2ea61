#pragma once
#include "flow/LevelData.h"
#include "platform/data/Reflection.h"

// Turns a level index into a catalogue entry: in order first, then at random past the end.
class LevelDataProvider : public Component {
    WR_COMPONENT(LevelDataProvider)

    const LevelData& GetLevelData(int index);
    int Count() const { return _levelData.Count(); }
    // The entry the last call picked.
    int LastEntry() const { return _lastEntry; }

private:
    ReorderableLevelData _levelData;
    int _fixedLevelIndex = -1;
    int _previousRandomIndex = 0;
    int _lastEntry = 0;
};
