#pragma once
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "core/Event.h"
#include "platform/data/Reflection.h"

class RigidBody;

// A bar that sweeps round a post in the middle of the road, on a kinematic body, once the crowd runs:
// like the sliding block its clock starts with the run, so every play meets it in the same place.
// Runners it strikes drop out as at a fixed block; it rings as it strikes.
class SpinningBar : public Component {
    WR_COMPONENT(SpinningBar)

    void OnCreated() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    // A runner struck the bar: it rings, at most once per 0.12 s.
    void OnStrike();

private:
    void OnStartRunning() { _running = true; }

    Ref<RigidBody> _body;
    Ref<GameObject> _arm;    // scaled along its x to the arm's length
    float _armLength = 2.9f; // from the post to the bar's tip, each way
    float _period = 3.0f;    // seconds for a full turn
    float _phase = 0.0f;     // 0..1 of a turn at the start of the run
    std::string _sound = "sounds/blade.wav";

    Subscription _startRunningSubscription;
    glm::quat _rest{1.0f, 0.0f, 0.0f, 0.0f};
    bool _running = false;
    double _elapsed = 0.0;
    double _lastSound = -1.0;
};
