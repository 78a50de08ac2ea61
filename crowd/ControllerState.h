#pragma once
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Everything a runner's drift depends on; copied whole into every runner it spawns.
struct ControllerState {
    glm::vec3 forwardBeforeDrifting{0.0f, 0.0f, 1.0f};
    glm::vec3 driftDirection{0.0f, 0.0f, 1.0f};
    int32_t driftDirectionSign = 1;
    bool isStarted = false;
    bool shouldDriftLeft = false;
    bool isDriftingStarted = false;
    bool isMovingForward = true;
    float angleToDrift = 0.0f;
    float afterDriftElapsedTime = 0.0f;
};

// Timings of the settling after a drift, in seconds.
struct AfterDriftCorrectionSettings {
    float correctionStartDelay = 0.0f;
    float counterTorqueDuration = 0.0f;
    float transformInterpolationDuration = 0.0f;
};

// A rigid body's motion at one moment.
struct PlayerMovementState {
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    glm::quat rotation{1, 0, 0, 0};
};
