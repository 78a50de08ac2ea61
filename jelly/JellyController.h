#pragma once
#include "platform/data/Reflection.h"

class Jelly;

// Turns a runner's moments into jolts of its jelly body: any collision, its start and a drift start.
class JellyController : public Component {
    WR_COMPONENT(JellyController)

    void OnCreated() override;
    // Every collision jolts the body; which collider it was does not matter.
    void OnCollision(const Collision& collision) override;

    // A jolt of 0.2 in a random direction.
    void RandomStress();
    // A jolt of 0.5 along the world forward axis, whatever the runner's heading.
    void OnStartDrifting();

    Jelly* GetJelly() const { return _jelly.Get(); }

private:
    Ref<Jelly> _jelly;
};
