#include "crowd/PlayerCreationManager.h"

#include "crowd/GateKind.h"

#include "core/Maths.h"
#include "core/Random.h"
#include "crowd/Player.h"
#include "crowd/PlayerController.h"
#include "crowd/PlayerGroupManager.h"

#include "crowd/PlayerMultiplicationInfo.h"
#include <algorithm>

WR_REGISTER_COMPONENT(PlayerCreationManager) {
    type.Field("_playerTemplate", &PlayerCreationManager::_playerTemplate).Required();
}

Player& PlayerCreationManager::CreatePlayer(const glm::vec3& position) {
    GameObject& runner = GetScene().Instantiate(_playerTemplate);
    runner.GetTransform().SetPosition(position);
    return *runner.GetComponent<Player>();
}

namespace {
// A runner that has left the crowd (off the road, falling) makes no new runners: its copy would stand
// unstarted on the road for ever, and the level could then neither be won nor lost.
bool CountsInCrowd(Player& player) {
    const auto& crowd = PlayerGroupManager::Instance().CurrentPlayers();
    return std::find(crowd.begin(), crowd.end(), &player) != crowd.end();
}
} // namespace

void PlayerCreationManager::OnPlayerHitMultiplier(Player& player, Transform& multiplierTransform) {
    if (!CountsInCrowd(player)) return;
    Transform* gate = multiplierTransform.Parent();
    GateKind* kind = gate ? gate->GetGameObject().GetComponent<GateKind>() : nullptr;
    if (kind && kind->Plus() > 0) {
        // "+N": the first runner through brings N at once, in rows behind the gate.
        if (!kind->TakeBonus()) return;
        kind->PlayFired();
        for (int i = 0; i < kind->Plus(); ++i) {
            SetupNewPlayer(player, CreatePlayer(GridPosition(multiplierTransform, i)));
            PlayerAddedEvent.Raise(multiplierTransform.Position(), true);
        }
        return;
    }
    auto* info = player.GetComponent<PlayerMultiplicationInfo>();
    if (!info || !info->ShouldBeMultiplied()) return;
    info->ResetPreviousMultiplicationTime();
    // A plain gate makes one runner per runner passing ("x2"), a gate of kind "xN" makes N - 1.
    const int made = kind ? kind->Times() - 1 : 1;
    if (kind) kind->PlayFired();
    for (int i = 0; i < made; ++i) {
        SetupNewPlayer(player, CreatePlayer(CalculateNewPosition(multiplierTransform)));
        PlayerAddedEvent.Raise(multiplierTransform.Position(), true);
    }
}

void PlayerCreationManager::OnPlayerHitCollectiblePlayer(Player& player,
                                                         Transform& collectiblePlayerTransform) {
    if (!CountsInCrowd(player)) return;
    Player& newPlayer = CreatePlayer(collectiblePlayerTransform.Position());
    newPlayer.GetTransform().SetRotation(player.GetTransform().Rotation());
    SetupNewPlayer(player, newPlayer);
    PlayerAddedEvent.Raise(newPlayer.GetTransform().Position(), false);
}

glm::vec3 PlayerCreationManager::GridPosition(const Transform& gate, int i) {
    // Five abreast across the gate, 0.7 apart, rows 0.8 apart behind it, so no two start inside each other.
    constexpr int PerRow = 5;
    const float across = (static_cast<float>(i % PerRow) - 2.0f) * 0.7f;
    const float behind = 2.0f + 0.8f * static_cast<float>(i / PerRow);
    return gate.Position() + gate.Forward() * behind + gate.Right() * across;
}

glm::vec3 PlayerCreationManager::CalculateNewPosition(const Transform& gate) {
    const glm::vec3 r = Random::OnUnitSphere();
    const glm::vec3 offset = Maths::Normalize(glm::vec3(r.x, 0.0f, r.z));
    return gate.Position() + gate.Forward() * 2.0f + offset;
}

void PlayerCreationManager::SetupNewPlayer(Player& player, Player& newPlayer) {
    PlayerController& parent = *player.GetComponent<PlayerController>();
    PlayerController& child = *newPlayer.GetComponent<PlayerController>();
    child.SetControllerState(parent.GetControllerState());
    child.SetMovementState(parent.GetMovementState());
}
