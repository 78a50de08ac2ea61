#pragma once
#include <glm/vec3.hpp>

#include "core/Event.h"
#include "platform/data/Reflection.h"

class RigidBody;

// A block that slides from side to side across the road, on a kinematic body, once the crowd runs: its
// clock starts with the run, so every play of a level meets it in the same place at the same moment.
class SlidingObstacle : public Component {
    WR_COMPONENT(SlidingObstacle)

    void OnCreated() override;
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    void OnStartRunning() { _running = true; }

    Ref<RigidBody> _body;
    float _amplitude = 2.0f; // along the object's own x, each way from where it stands
    float _period = 2.0f;    // seconds for a slide there and back
    float _phase = 0.0f;     // 0..1 of a period at the start of the run

    Subscription _startRunningSubscription;
    glm::vec3 _origin{0.0f};
    glm::vec3 _across{1.0f, 0.0f, 0.0f};
    bool _running = false;
    double _elapsed = 0.0;
};
