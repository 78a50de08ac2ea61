/*
 * Turns collisions and drift starts into pushes on the Jelly found among the children at creation;
 * with no jelly, both do nothing.
 */
#include "jelly/JellyController.h"

#include "jelly/Jelly.h"
#include "platform/random/RunRandom.h"

WR_REGISTER_COMPONENT(JellyController) {
    type.Button("OnStartDrifting", &JellyController::OnStartDrifting);
}

void JellyController::OnCreated() {
    _jelly = GetComponentInChildren<Jelly>(true);
}

void JellyController::OnCollision(const Collision& /*collision*/) {
    RandomStress();
}

void JellyController::RandomStress() {
    // Drawn from the Looks stream, so jolts take no numbers from Simulation.
    if (Jelly* jelly = _jelly.Get()) jelly->Stress(RunRandom::Of(GetScene()).Looks().OnUnitSphere() * 0.2f);
}

void JellyController::OnStartDrifting() {
    if (Jelly* jelly = _jelly.Get()) jelly->Stress(glm::vec3(0.0f, 0.0f, 1.0f) * 0.5f);
}
