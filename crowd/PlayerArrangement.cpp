/*
 * Spaces runners by moving their transforms directly, without forces, for as long as their area
 * triggers overlap; a killed runner's detector is switched off so its body stops taking part.
 */
#include "crowd/PlayerArrangement.h"

#include "core/Maths.h"
#include "platform/physics/SphereCollider.h"
#include "platform/random/RunRandom.h"

WR_REGISTER_COMPONENT(PlayerArrangement) {
    type.Field("_thisAreaDetectorCollider", &PlayerArrangement::_thisAreaDetectorCollider)
        .Field("_radiusRange", &PlayerArrangement::_radiusRange);
}

void PlayerArrangement::OnCreated() {
    // A radius drawn per runner, 0.5 to 0.7 by default, keeps the spacing uneven.
    if (SphereCollider* area = _thisAreaDetectorCollider.Get())
        area->SetRadius(_radiusRange.RandomValueInRange(RunRandom::Of(GetScene()).Simulation()));
}

void PlayerArrangement::OnKill() {
    if (SphereCollider* area = _thisAreaDetectorCollider.Get()) area->SetEnabled(false);
}

void PlayerArrangement::OnTriggerStaying(Collider& other) {
    if (!other.GetGameObject().CompareTag(PlayerAreaTag)) return;
    Transform& t = GetTransform();
    const glm::vec3 position = t.Position();
    glm::vec3 away = position - other.GetTransform().Position();
    away.y = 0.0f;
    away = Maths::Normalize(away);
    if (away == glm::vec3(0.0f)) return; // same horizontal position: no way to tell apart
    // The direction has length one, so each report moves the full 0.2: a runner at x = 0 with a
    // neighbour at x = 0.6 goes to x = -0.2.
    t.SetPosition(Maths::MoveTowards(position, position + away, 0.2f));
}
