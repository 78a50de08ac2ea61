/*
 * Animates and restyles the runner's mesh at creation, on a kill and on leaving the road, skipping
 * whatever part is not assigned.
 */
#include "crowd/PlayerViewController.h"

#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"

WR_REGISTER_COMPONENT(PlayerViewController) {
    type.Field("_renderer", &PlayerViewController::_renderer)
        .Field("_killMaterials", &PlayerViewController::_killMaterials)
        .Field("_trailParticle", &PlayerViewController::_trailParticle)
        .Field("_initialScaleFactor", &PlayerViewController::_initialScaleFactor)
        .Field("_fadeDelay", &PlayerViewController::_fadeDelay)
        .Field("_fadeSeconds", &PlayerViewController::_fadeSeconds);
}

void PlayerViewController::OnCreated() {
    MeshRenderer* renderer = _renderer.Get();
    if (!renderer) return;
    Transform& t = renderer->GetTransform();
    // Must come before the tween, which grows the mesh from this size to full scale over 1.5
    // seconds.
    t.SetLocalScale(glm::vec3(1.0f) * _initialScaleFactor);
    Tweens::LocalScale(t, glm::vec3(1.0f), 1.5f).SetEase(Ease::OutElastic);
}

void PlayerViewController::OnKill() {
    if (MeshRenderer* renderer = _renderer.Get()) {
        // With no kill materials set, the body keeps its present ones and only shrinks: by default
        // it starts 0.8 s after the kill and reaches a scale of 0.05 at 2.0 s.
        if (!_killMaterials.empty()) renderer->SetMaterials(_killMaterials);
        // A killed runner must not read as a figure to collect: it darkens, then shrinks away.
        if (_fadeSeconds > 0.0f)
            Tweens::LocalScale(renderer->GetTransform(), glm::vec3(0.05f), _fadeSeconds)
                .SetDelay(_fadeDelay)
                .SetEase(Ease::InQuad);
    }
    if (ParticleSystem* trail = _trailParticle.Get()) trail->GetGameObject().SetActive(false);
}

void PlayerViewController::OnOutOfRoad() {
    if (MeshRenderer* renderer = _renderer.Get()) renderer->GetGameObject().SetLayer(0);
}
