#pragma once
#include <cstdint>
#include <optional>

#include "platform/scene/SceneService.h"

// What a run was started with that the game reads when it starts: set before the scene file loads.
// Scenes made without a run (tools, tests) have none and play the stored level.
class RunSettings : public SceneService {
public:
    explicit RunSettings(Scene& scene) : SceneService(scene) {}

    std::optional<int> unstoredLevel; // played without storing it or the levels after it
    uint64_t seed = 1;
};
