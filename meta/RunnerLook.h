#pragma once
#include "core/Event.h"
#include "platform/data/Reflection.h"

class ParticleSystem;

// Dresses one runner in the worn look: the body colour comes with the shared runner material; this shows
// the look's hat and face and colours its trail, on creation and whenever another look is put on. It
// touches only what is drawn, never the runner's body or colliders.
class RunnerLook : public Component {
    WR_COMPONENT(RunnerLook)

    void OnCreated() override;
    void Apply();
    // A drift's puff trail, made for each drift, takes the look's trail colour too (keeping its own alpha).
    void TintDriftTrail(ParticleSystem& trail);

private:
    Ref<GameObject> _hat;
    Ref<GameObject> _face;
    Ref<ParticleSystem> _trail;

    Subscription _changed, _driftTrail;
    glm::vec4 _trailStart{1.0f}, _trailEnd{1.0f}; // the template's trail colours, for plain looks
};
