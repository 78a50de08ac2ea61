#pragma once
#include <cstdint>

#include "core/Event.h"
#include "platform/scene/SceneService.h"

class GameManager;
class LevelDataProvider;
class LevelManager;

// What the rest of the game sees of the game flow, found through the scene, so the crowd, camera,
// screens, sound and analytics listen without knowing the managers behind it. The game manager alone
// raises the events and sets the started flag; the level manager keeps the level index and the catalogue
// its size. Handlers run in subscription order.
class GameFlowEvents : public SceneService {
public:
    using SceneService::SceneService;

    Event<> StartRunningEvent;          // the crowd is to start running
    Event<int32_t> LevelStartEvent;     // a level has started
    Event<int32_t> LevelFailEvent;      // the level has been lost
    Event<int32_t> LevelRestartEvent;   // the level is being replayed, before its load
    Event<int32_t> LevelCompletedEvent; // the level has been won
    // The crowd's progress along the road (0..1), as the playing screen is given it.
    Event<float> LevelProgressUpdateEvent;

    // True while a level counts as being played.
    bool IsGameStarted() const { return _isGameStarted; }
    // The zero-based index of the level in play: the one the level events carry.
    int32_t CurrentLevelIndex() const { return _currentLevelIndex; }
    // The levels the catalogue plays in order; those after them are generated or drawn at random.
    int32_t CatalogueCount() const { return _catalogueCount; }

private:
    friend class GameManager;
    friend class LevelManager;
    friend class LevelDataProvider;

    bool _isGameStarted = false;
    int32_t _currentLevelIndex = 0;
    int32_t _catalogueCount = 0;
};
