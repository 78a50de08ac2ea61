#pragma once
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/render/ParticleSystem.h"

// The win screen's particle effects.
class WinAnimPlayer : public Component {
    WR_COMPONENT(WinAnimPlayer)

    // Starts every effect, in order, with its child effects.
    void Play();
    // Stops every effect's emission, children included; particles already out live out.
    void Stop();

private:
    std::vector<Ref<ParticleSystem>> _threeSources = std::vector<Ref<ParticleSystem>>(3);
};
