/*
 * Turns a runner's contacts, road exits and lack of progress into calls on its own components and
 * on the crowd's shared managers. Deaths go through KillPlayer, which first takes the runner out
 * of the crowd by OnOutOfRoad and then delays its destruction. The controller's isStarted is the
 * running flag: this code clears it at the road's edge, at death and at the finish, and OnFrame
 * reads it. _isKeeled mutes contacts between death and destruction.
 */
#include "crowd/Player.h"

#include <glm/geometric.hpp>

#include "crowd/MultiplierAnimController.h"
#include "crowd/Obstacle.h"
#include "crowd/PlayerArrangement.h"
#include "crowd/PlayerController.h"
#include "crowd/PlayerCreationManager.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/PlayerGroupManager.h"
#include "crowd/PlayerViewController.h"
#include "crowd/RoadChecker.h"
#include "crowd/SpinningBar.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"

WR_REGISTER_COMPONENT(Player) {
    type.Field("_isKeeled", &Player::_isKeeled).ReadOnly().Button("TestKill", &Player::TestKill);
}

// Registering with the group before the component lookups is fine because OnPlayerCreated only
// stores the pointer. Reset and StartGame use _playerController unchecked, so they need this to
// have run.
void Player::OnCreated() {
    _playerGroupManager = &PlayerGroupManager::Instance(GetScene());
    _playerCreationManager = &PlayerCreationManager::Instance(GetScene());
    _playerDirectionManager = &PlayerDirectionManager::Instance(GetScene());
    _playerGroupManager->OnPlayerCreated(*this);
    _playerController = GetComponent<PlayerController>();
    _playerArrangement = GetComponent<PlayerArrangement>();
    _playerViewController = GetComponent<PlayerViewController>();
    _roadChecker = GetComponent<RoadChecker>();
    if (_roadChecker)
        _outOfRoadSubscription = _roadChecker->OutOfRoadEvent.Listen(this, &Player::OnOutOfRoad);
}

void Player::OnDestroyed() {
    if (PlayerGroupManager* group = _playerGroupManager.Get()) group->OnPlayerDestroyed(*this);
}

bool Player::IsOutOfRoad() const {
    return _roadChecker && _roadChecker->IsOutOfRoad();
}

void Player::Reset() {
    _playerController->Reset();
}

void Player::StartGame() {
    _playerController->StartGame();
}

void Player::TestKill() {
    KillPlayer();
}

// Can run twice for one runner, from the road checker and again from KillPlayer. The group ignores
// the second report because the runner is no longer in its list.
void Player::OnOutOfRoad() {
    _playerController->MutableControllerState().isStarted = false;
    _playerGroupManager->OutOfRoad(*this, _isStruck);
    if (PlayerViewController* view = _playerViewController.Get()) view->OnOutOfRoad();
}

void Player::KillPlayer() {
    OnOutOfRoad();
    if (PlayerViewController* view = _playerViewController.Get()) view->OnKill();
    _playerController->RemoveTapListner();
    if (PlayerArrangement* arrangement = _playerArrangement.Get()) arrangement->OnKill();
    // From here on triggers and collisions are ignored, though the object still exists for two
    // seconds.
    _isKeeled = true;
    // With the view's default timings, 0.8 s of delay plus 1.2 s of shrinking fill these two
    // seconds exactly.
    GetScene().Destroy(GetGameObject(), 2.0f);
}

void Player::StrikePlayer() {
    // Must be set before KillPlayer, which passes it on to the group's PlayerLeftEvent.
    _isStruck = true;
    KillPlayer();
}

// A running runner must get somewhere: one held in place (wedged, rocking on the spot) would keep its
// level from ever ending, so it is killed as if it had hit a block.
void Player::OnFrame() {
    const bool running = !_isKeeled && _playerController->GetControllerState().isStarted;
    const double now = GetTime().time;
    glm::vec3 here = GetTransform().Position();
    here.y = 0.0f;
    // A stopped runner resets the mark to -1, so each new run starts a fresh window on its first
    // running frame.
    if (!running || _headwaySince < 0.0) {
        _headwaySince = running ? now : -1.0;
        _headwayFrom = here;
        return;
    }
    if (now - _headwaySince < HeadwaySeconds) return;
    // Height is left out, so bouncing in place is no headway. A window opened at 10.0 s is judged
    // at 14.0 s: 0.8 units from the mark kills, 1.5 starts the next window.
    const bool stuck = glm::distance(here, _headwayFrom) < MinHeadway;
    _headwaySince = now;
    _headwayFrom = here;
    if (stuck) KillPlayer();
}

void Player::OnTriggerEntered(Collider& other) {
    if (_isKeeled) return;
    GameObject& touched = other.GetGameObject();
    if (touched.CompareTag(MultiplierTag)) {
        if (Transform* parent = touched.GetTransform().Parent())
            if (auto* anim = parent->GetGameObject().GetComponent<MultiplierAnimController>())
                anim->PlayFeedback();
        _playerCreationManager->OnPlayerHitMultiplier(*this, touched.GetTransform());
    } else if (touched.CompareTag(CollectiblePlayerTag)) {
        // Destruction waits for the end of the frame, so the collider goes off now to keep a
        // second runner from picking up the same figure. The transform can still be read below for
        // the same reason.
        other.SetEnabled(false);
        GetScene().Destroy(touched);
        _playerCreationManager->OnPlayerHitCollectiblePlayer(*this, touched.GetTransform());
    } else if (touched.CompareTag(GroundTag)) {
        KillPlayer();
    } else if (touched.CompareTag(ChangeDirectionTag)) {
        _playerDirectionManager->OnChangeDirectionDetected(other);
    } else if (touched.CompareTag(FinishTag)) {
        // Clearing isStarted also ends the headway check, which would otherwise kill a runner
        // standing at the finish. The body turns kinematic before the tween starts, so that
        // physics does not pull against it.
        _playerController->MutableControllerState().isStarted = false;
        _playerController->StopPhysics();
        MoveForwardInFinish();
        _playerGroupManager->OnPlayerReachedFinish();
    }
}

void Player::OnCollision(const Collision& collision) {
    if (_isKeeled || !collision.gameObject) return;
    if (collision.collider->GetGameObject().CompareTag(StaticObstacleTag)) {
        if (auto* bar = collision.collider->GetGameObject().GetComponent<SpinningBar>()) bar->OnStrike();
        StrikePlayer();
    } else if (collision.collider->GetGameObject().CompareTag(ObstacleTag)) {
        // The Obstacle is looked up on the rigid body, not on the collider that was hit. Without
        // one, or with one already used, the runner lives.
        Obstacle* obstacle = collision.rigidBody ? collision.rigidBody->GetComponent<Obstacle>() : nullptr;
        if (!obstacle || obstacle->isUsed()) return;
        obstacle->OnHit(GetTransform().Position());
        StrikePlayer();
    }
}

// Glides three units along the run direction in one second, then bobs one unit up and down without
// end.
void Player::MoveForwardInFinish() {
    Transform& t = GetTransform();
    const glm::vec3 ahead = _playerController->GetControllerState().driftDirection * 3.0f;
    Tweens::BlendableMoveBy(t, ahead, 1.0f).OnComplete([&t] {
        Tweens::BlendableMoveBy(t, glm::vec3(0.0f, 1.0f, 0.0f), 0.5f).SetLoops(-1, LoopType::Yoyo);
    });
}
