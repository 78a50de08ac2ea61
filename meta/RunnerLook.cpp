/*
 * Applies the worn look to one runner by switching its hat and face objects and recolouring its
 * trail. It applies the look once on creation and again on each ChangedEvent from Rewards, which
 * coin changes raise too, so Apply sets the full state every time and can be repeated freely.
 */
#include "meta/RunnerLook.h"

#include "crowd/PlayerController.h"
#include "meta/Looks.h"
#include "meta/Rewards.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(RunnerLook) {
    type.Field("_hat", &RunnerLook::_hat)
        .Field("_face", &RunnerLook::_face)
        .Field("_trail", &RunnerLook::_trail);
}

void RunnerLook::OnCreated() {
    // The original colours must be read before the first Apply, which may overwrite them; they are
    // what a look without a trail colour returns to.
    if (ParticleSystem* trail = _trail.Get()) {
        _trailStart = trail->StartColor();
        _trailEnd = trail->EndColor();
    }
    Rewards& rewards = GetScene().Service<Rewards>();
    _changed = rewards.ChangedEvent.Listen(this, &RunnerLook::Apply);
    if (auto* controller = GetComponent<PlayerController>())
        _driftTrail = controller->DriftTrailEvent.Listen(this, &RunnerLook::TintDriftTrail);
    Apply();
}

void RunnerLook::Apply() {
    const auto& looks = Looks::All();
    const int worn = GetScene().Service<Rewards>().Worn();
    // An index outside the catalogue falls back to look 0.
    const RunnerLookInfo& look = looks[static_cast<size_t>(worn >= 0 && worn < int(looks.size()) ? worn : 0)];
    if (GameObject* hat = _hat.Get()) hat->SetActive(look.hat.w > 0.0f);
    if (GameObject* face = _face.Get()) face->SetActive(look.face);
    if (ParticleSystem* trail = _trail.Get()) {
        if (look.trail.w > 0.0f)
            trail->SetColors(look.trail, glm::vec4(glm::vec3(look.trail), 0.0f));
        else
            trail->SetColors(_trailStart, _trailEnd);
    }
}

void RunnerLook::TintDriftTrail(ParticleSystem& trail) {
    const auto& looks = Looks::All();
    const int worn = GetScene().Service<Rewards>().Worn();
    if (worn < 0 || worn >= static_cast<int>(looks.size())) return;
    const glm::vec4 colour = looks[static_cast<size_t>(worn)].trail;
    if (colour.w <= 0.0f) return;
    // The end colour is the same hue at alpha 0, so the puffs fade out without shifting colour.
    // Looks with no trail colour returned above and leave the puffs as they were made.
    trail.SetColors(glm::vec4(glm::vec3(colour), trail.StartColor().w), glm::vec4(glm::vec3(colour), 0.0f));
}
