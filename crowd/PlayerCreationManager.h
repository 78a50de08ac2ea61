#pragma once
#include <glm/vec3.hpp>

#include "core/Event.h"

#include "platform/data/Reflection.h"
#include "platform/scene/Singleton.h"

class Player;

// Makes runners from the runner template: one per runner passing a gate (with a cool-down; a gate's
// GateKind may ask for more, or for a fixed number once) and one in place of each stray figure picked up. A
// new runner copies its parent's movement.
class PlayerCreationManager : public Singleton<PlayerCreationManager> {
    WR_COMPONENT(PlayerCreationManager)

    // A runner joined the crowd: where its gate or figure stands, and whether a gate made it.
    Event<glm::vec3, bool> PlayerAddedEvent;

    Player& CreatePlayer(const glm::vec3& position);
    void OnPlayerHitMultiplier(Player& player, Transform& multiplierTransform);
    void OnPlayerHitCollectiblePlayer(Player& player, Transform& collectiblePlayerTransform);

private:
    glm::vec3 CalculateNewPosition(const Transform& multiplierTransform);
    static glm::vec3 GridPosition(const Transform& gate, int index);
    static void SetupNewPlayer(Player& player, Player& newPlayer);

    Prefab _playerTemplate;
};
