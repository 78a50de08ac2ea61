#pragma once
#include <glm/vec3.hpp>
#include <string>

#include "core/Event.h"
#include "platform/data/Reflection.h"

class PlayerArrangement;
class PlayerController;
class PlayerCreationManager;
class PlayerDirectionManager;
class PlayerGroupManager;
class PlayerViewController;
class RoadChecker;

// The runner's hub: reacts to everything it touches (gates, figures, markers, ground, finish, obstacles).
class Player : public Component {
    WR_COMPONENT(Player)

    const std::string MultiplierTag = "Multiplier";
    const std::string CollectiblePlayerTag = "CollectiblePlayer";
    const std::string ChangeDirectionTag = "ChangeDirection";
    const std::string GroundTag = "Ground";
    const std::string FinishTag = "Finish";
    const std::string ObstacleTag = "Obstacle";
    const std::string StaticObstacleTag = "StaticObstacle";
    // A running runner that moves less than this far in this many seconds is stuck and drops out.
    static constexpr float MinHeadway = 1.0f;
    static constexpr double HeadwaySeconds = 4.0;

    bool IsOutOfRoad() const;
    bool IsKilled() const { return _isKeeled; }
    void Reset();
    void StartGame();
    void TestKill();

    void OnCreated() override;
    void OnDestroyed() override;
    void OnFrame() override;
    void OnTriggerEntered(Collider& other) override;
    void OnCollision(const Collision& collision) override;

private:
    void OnOutOfRoad();
    void KillPlayer();
    void StrikePlayer();
    void MoveForwardInFinish();

    Ref<PlayerGroupManager> _playerGroupManager;
    Ref<PlayerDirectionManager> _playerDirectionManager;
    Ref<PlayerCreationManager> _playerCreationManager;
    Ref<PlayerController> _playerController;
    Ref<PlayerArrangement> _playerArrangement;
    Ref<PlayerViewController> _playerViewController;
    Ref<RoadChecker> _roadChecker;
    Subscription _outOfRoadSubscription;
    bool _isKeeled = false;
    bool _isStruck = false; // an obstacle, not the road's edge, took it out of the crowd
    // Where the running runner stood at the last headway check, and when (scaled seconds).
    glm::vec3 _headwayFrom{0.0f};
    double _headwaySince = -1.0;
};
