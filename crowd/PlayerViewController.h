#pragma once
#include <memory>
#include <vector>

#include "platform/data/Reflection.h"

class Material;
class MeshRenderer;
class ParticleSystem;

// The runner's look: it pops in when created, turns dark and shrinks away when it dies and drops out of the
// road layer when it leaves the road.
class PlayerViewController : public Component {
    WR_COMPONENT(PlayerViewController)

    void OnKill();
    void OnOutOfRoad();

    void OnCreated() override;

private:
    Ref<MeshRenderer> _renderer;
    std::vector<std::shared_ptr<Material>> _killMaterials;
    Ref<ParticleSystem> _trailParticle;
    float _initialScaleFactor = 0.3f;
    float _fadeDelay = 0.8f;   // after a kill, before the body starts to shrink away
    float _fadeSeconds = 1.2f; // 0 keeps killed bodies
};
