#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "flow/LevelData.h"
#include "platform/data/Reflection.h"

class CameraMover;
class FinishLine;
class LevelCompleteDetector;
class LevelDataProvider;
class LevelLoader;
class PlayerCenterOnSplineProvider;
class PlayerDirectionManager;
class PlayerGroupManager;
class PlayersCenterProvider;
class TutorialManager;

// Keeps the level index (stored in the preferences), builds its level and resets the crowd, camera
// and tracking for it, and passes the level's outcome on to the game flow.
class LevelManager : public Component {
    WR_COMPONENT(LevelManager)

    static constexpr const char* CurrentLevelKey = "CurrentLevel";

    Event<int32_t> LevelUpEvent;
    Event<float> LevelProgressUpdateEvent;
    Event<> LevelFailedEvent;
    Event<int32_t> LevelLoadedEvent; // a level index was built (first load, next, replay, restart)

    int CurrentLevelIndex() const { return _currentLevelIndex; }
    // The number shown to the player (index + 1), held at the largest int for the last index.
    int GetCurrentLevel() const {
        return _currentLevelIndex < INT32_MAX ? _currentLevelIndex + 1 : INT32_MAX;
    }
    void LoadCurrentLevel() { LoadLevel(_currentLevelIndex); }
    void LoadNextLevel();
    void LoadLevel(int levelIndex);
    // The catalogue entry built last (for reports and tools).
    int CurrentCatalogueEntry() const;

    void OnCreated() override;

    // A level to play instead of the stored one, for the runs that follow (nullopt: the stored one).
    // Neither it nor a level reached from it is stored: a link to a level leaves the progress as it is.
    static void PlayWithoutStoring(std::optional<int> levelIndex);

private:
    void OnLevelCompleted();
    // The index is also what the game-flow listeners read between the level events.
    void SetCurrentLevelIndex(int levelIndex);
    int NextIndex() const;
    void OnLevelProgressUpdate(float progress) { LevelProgressUpdateEvent.Raise(progress); }
    void OnLevelFailed() { LevelFailedEvent.Raise(); }

    Ref<LevelLoader> _levelLoader;
    Ref<LevelDataProvider> _levelDataProvider;
    Ref<LevelCompleteDetector> _levelCompleteDetector;
    Ref<CameraMover> _cameraMover;
    Ref<FinishLine> _finishLine;
    Ref<PlayerCenterOnSplineProvider> _playerCenterOnSplineProvider;
    Ref<PlayersCenterProvider> _playersCenterProvider;
    Ref<PlayerGroupManager> _playerGroupManager;
    Ref<PlayerDirectionManager> _playerDirectionManager;
    Ref<TutorialManager> _tutorialManager;
    std::vector<Subscription> _detectorSubscriptions;
    LevelData _currentLevelData;
    int _currentLevelIndex = 0;
    bool _storeProgress = true;
};
