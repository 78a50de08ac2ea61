#pragma once
#include <cstdint>

// The scene's clock. During a physics step deltaTime reads the fixed step.
struct Time {
    float deltaTime = 0.0f;         // scaled duration of the current frame
    float unscaledDeltaTime = 0.0f; // real duration of the current frame, clamped
    float fixedDeltaTime = 1.0f / 60.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    double time = 0.0;         // scaled seconds since start
    double unscaledTime = 0.0; // unscaled seconds since start
    double fixedTime = 0.0;    // scaled time of the last physics step
    int64_t frameCount = 0;    // index of the current frame: 0 during the first frame
    int targetFrameRate = -1;
    bool inFixedStep = false;
};
