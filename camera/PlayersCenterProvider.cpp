/*
 * Averages the crowd's positions into one ground-level centre, computed on first request and
 * reused while the flag is set.
 */
#include "camera/PlayersCenterProvider.h"

#include "core/Maths.h"
#include "crowd/Player.h"
#include "crowd/PlayerGroupManager.h"

WR_REGISTER_COMPONENT(PlayersCenterProvider) {
    type.Field("_maxDistanceDelta", &PlayersCenterProvider::_maxDistanceDelta);
}

void PlayersCenterProvider::OnCreated() {
    _playerGroupManager = &PlayerGroupManager::Instance(GetScene());
}

glm::vec3 PlayersCenterProvider::GetCenterOfPlayers() {
    if (!_isCalculatedDuringThisFrame) CalculateCenter();
    return _positionsCenter;
}

void PlayersCenterProvider::CalculateCenter() {
    // Gives the reference below something to bind to when there is no manager.
    static const std::vector<Player*> none;
    const std::vector<Player*>& players = _playerGroupManager ? _playerGroupManager->CurrentPlayers() : none;
    // An empty crowd leaves the previous centre in place, and avoids dividing by zero.
    if (!players.empty()) {
        glm::vec3 sum(0.0f);
        for (const Player* p : players)
            sum += p->GetTransform().Position();
        const glm::vec3 average = sum / static_cast<float>(players.size());
        // A lone player is matched at once; otherwise a step is limited, so with a delta of 0.5 a
        // centre 3 away moves 0.5.
        _positionsCenter =
            players.size() == 1 ? average : Maths::MoveTowards(_positionsCenter, average, _maxDistanceDelta);
    }
    _positionsCenter.y = 0.0f;
    _isCalculatedDuringThisFrame = true;
}
