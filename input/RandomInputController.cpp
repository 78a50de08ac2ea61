/*
 * Plays the part of a player by raising tap and move events on a timer. Creation sends the tap and
 * a first move straight ahead; after that, OnFrame sends a new target whenever the current delay
 * has run out.
 */
#include "input/RandomInputController.h"

#include "core/Maths.h"
#include "platform/random/RunRandom.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(RandomInputController) {
    type.Field("_maxWalkAwayArea", &RandomInputController::_maxWalkAwayArea)
        .Field("_inidialDelay", &RandomInputController::_inidialDelay)
        .Field("_changeInputAfterRange", &RandomInputController::_changeInputAfterRange);
}

void RandomInputController::OnCreated() {
    FistTapInput();
}

void RandomInputController::FistTapInput() {
    _previousRandomInput = GetTransform().Position();
    OnTap(_previousRandomInput);
    OnMove(_previousRandomInput + GetTransform().Forward() * 5.0f);
    _shouldUpdate = true;
    _currentDelay = _inidialDelay;
}

void RandomInputController::OnFrame() {
    if (!_shouldUpdate) return;
    if (_elapsedTime > _currentDelay) {
        // The delay is drawn before the direction from the same random stream; swapping them would
        // change the sequence a seed produces.
        _currentDelay = _changeInputAfterRange.RandomValueInRange(RunRandom::Of(GetScene()).Simulation());
        _elapsedTime = 0.0f;
        const glm::vec3 d = GetInputDirection();
        // Targets lie 5 units from the world origin, not from this object: previous (3, 0, 4) plus
        // d (1, 0, -1) gives (4, 0, 3).
        const glm::vec3 n = Maths::Normalize(glm::vec3(_previousRandomInput.x + d.x, _previousRandomInput.y,
                                                       _previousRandomInput.z + d.z)) *
                            5.0f;
        OnMove(n);
        _previousRandomInput = n;
    }
    _elapsedTime += GetTime().deltaTime;
}

glm::vec3 RandomInputController::GetInputDirection() const {
    const glm::vec3 p = GetTransform().Position();
    // Outside the area, the offset points back to the origin.
    if (Maths::Magnitude(p) > _maxWalkAwayArea) return -p;
    return RunRandom::Of(GetScene()).Simulation().InsideUnitSphere();
}
