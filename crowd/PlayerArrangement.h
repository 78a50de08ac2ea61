#pragma once
#include "core/FloatRange.h"
#include "platform/data/Reflection.h"

class SphereCollider;

// Keeps neighbouring runners apart: each overlap report pushes this runner a little away from the other.
class PlayerArrangement : public Component {
    WR_COMPONENT(PlayerArrangement)

    static constexpr const char* PlayerAreaTag = "PlayerArea";

    void OnKill();

    void OnCreated() override;
    void OnTriggerStaying(Collider& other) override;

private:
    Ref<SphereCollider> _thisAreaDetectorCollider;
    FloatRange _radiusRange{0.5f, 0.7f};
};
