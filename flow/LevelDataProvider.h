#pragma once
#include "flow/LevelData.h"
#include "platform/data/Reflection.h"

// Turns a level index into a catalogue entry: in order first; past the end, with `_generateAfter`, the
// generated level of that number (the game's fixed seed), else a catalogue entry at random.
class LevelDataProvider : public Component {
    WR_COMPONENT(LevelDataProvider)

    const LevelData& GetLevelData(int index);
    int Count() const { return _levelData.Count(); }
    // The entry the last call picked (a generated level counts as the index it was made for).
    int LastEntry() const { return _lastEntry; }
    bool Generates() const { return _generateAfter; }

    void OnCreated() override;

private:
    ReorderableLevelData _levelData;
    int _fixedLevelIndex = -1;
    int _previousRandomIndex = 0;
    int _lastEntry = 0;
    bool _generateAfter = false;
    LevelData _generated; // the last generated level, kept while it plays
    int _generatedIndex = -1;
};
