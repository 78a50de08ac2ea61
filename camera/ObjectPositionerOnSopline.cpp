/*
 * Rebuilds a container of decorations spaced along a spline. Each run discards the former
 * container, makes a new one and fills it spot by spot, drawing the kind, the template and the
 * sideways offset from one generator. Without a spline the new container stays empty.
 */
#include "camera/ObjectPositionerOnSopline.h"

#include "core/Maths.h"
#include "core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"

WR_REGISTER_COMPONENT(ObjectPositionerOnSopline) {
    type.Field("_splinePath", &ObjectPositionerOnSopline::_splinePath)
        .Field("_objectCount", &ObjectPositionerOnSopline::_objectCount)
        .Field("_minOffset", &ObjectPositionerOnSopline::_minOffset)
        .Field("_maxOffset", &ObjectPositionerOnSopline::_maxOffset)
        .Field("_plantingRange", &ObjectPositionerOnSopline::_plantingRange)
        .Slider(0, 1)
        .Field("_objects", &ObjectPositionerOnSopline::_objects)
        .Field("_wideObjects", &ObjectPositionerOnSopline::_wideObjects)
        .Field("_wideProbability", &ObjectPositionerOnSopline::_wideProbability)
        .Field("_shouldRotate", &ObjectPositionerOnSopline::_shouldRotate)
        .Button("Create",
                static_cast<void (ObjectPositionerOnSopline::*)()>(&ObjectPositionerOnSopline::Create));
}

void ObjectPositionerOnSopline::Create() {
    Random random;
    Create(random);
}

void ObjectPositionerOnSopline::Create(Random& random) {
    Scene& scene = GetScene();
    // Only a direct child is removed, so a repeated run replaces this object's own set instead of
    // adding to it.
    if (Transform* old = GetTransform().Find("Container"); old && old->Parent() == &GetTransform())
        scene.DestroyImmediate(old->GetGameObject());
    GameObject& container = scene.CreateObject("Container");
    container.GetTransform().SetParent(&GetTransform(), true);
    if (!_splinePath) return;
    for (int i = 0; i < _objectCount; ++i) {
        // Dividing by the count leaves the far end of the range unused: 4 objects over 0 to 1
        // stand at 0, 0.25, 0.5 and 0.75.
        const float percent = _plantingRange.Lerp(static_cast<float>(i) / static_cast<float>(_objectCount));
        const PathSample s = _splinePath->Evaluate(percent);
        // The order and number of draws decide the layout for a seeded generator; adding, dropping
        // or moving one changes the spots after it.
        const bool wide = random.Value() < _wideProbability;
        const std::vector<Prefab>& pool = wide ? _wideObjects : _objects;
        // An empty list for the kind drawn places nothing for this spot.
        if (pool.empty()) continue;
        const Prefab& chosen = pool[static_cast<size_t>(random.Range(0, static_cast<int>(pool.size())))];
        GameObject& copy = scene.Instantiate(chosen);
        copy.GetTransform().SetParent(&container.GetTransform(), true);
        // One draw serves all three axes, so offsets lie on the line from _minOffset to
        // _maxOffset, not throughout a box. Wide objects stay on the spline and skip this draw.
        const glm::vec3 offset = wide ? glm::vec3(0.0f) : Maths::Lerp(_minOffset, _maxOffset, random.Value());
        copy.GetTransform().SetPosition(s.position + offset);
        if (_shouldRotate) copy.GetTransform().SetRotation(s.rotation);
    }
}
