#pragma once
#include "core/FloatRange.h"
#include "input/AbstractInputController.h"

// An automatic input source: one tap when created, then moves toward random points.
class RandomInputController : public AbstractInputController {
    WR_COMPONENT(RandomInputController)

    void OnCreated() override;
    void OnFrame() override;

private:
    void FistTapInput();
    glm::vec3 GetInputDirection() const;

    float _maxWalkAwayArea = 0.0f;
    float _inidialDelay = 0.0f;
    bool _shouldUpdate = false;
    FloatRange _changeInputAfterRange{0.5f, 2.0f};
    float _currentDelay = 0.0f;
    float _elapsedTime = 0.0f;
    glm::vec3 _previousRandomInput{0.0f};
};
