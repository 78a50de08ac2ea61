#pragma once
#include <cstdint>

#include "core/Event.h"
#include "platform/data/Reflection.h"
#include "platform/scene/Singleton.h"

// The game-flow controller: its events and whether a level is being played.
class GameManager : public Singleton<GameManager> {
    WR_COMPONENT(GameManager)

    Event<> StartRunningEvent;
    Event<int32_t> LevelStartEvent;
    Event<int32_t> LevelFailEvent;
    Event<int32_t> LevelRestartEvent;
    Event<int32_t> LevelCompletedEvent;

    bool IsGameStarted() const { return _isGameStarted; }

private:
    bool _isGameStarted = false;
};
