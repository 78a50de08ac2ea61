/*
 * Refreshes the stored bounds every frame, so the outline follows a sprite that moves or changes
 * size. The button, the frame update and the tuning hook share the same refresh.
 */
#pragma once
#include <glm/vec4.hpp>

#include "platform/data/Reflection.h"
#include "platform/render/SpriteRenderer.h"

// Outlines a sprite's world bounding box in the debug overlay.
class BoundryDrower : public Component {
    WR_COMPONENT(BoundryDrower)

    void OnCreated() override;
    void OnFrame() override { InitBounds(); }
    void OnTuningChanged() override;
    void OnDrawDebug(DebugDraw& draw) override;

    void InitBounds();
    const Bounds& TargetBounds() const { return _targetBounds; }

private:
    void InitRenderer();

    Ref<SpriteRenderer> _target;
    glm::vec4 _gizmoColor{1.0f, 0.92f, 0.016f, 1.0f};
    Bounds _targetBounds;
};
